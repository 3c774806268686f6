/*
 * Draws both pictures in code with QPainter, so they need no file. The splash picture is 600 by
 * 480, the same size as the splash window and its picture box.
 */
#include "app/qt/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zark {

QPixmap stored_splash_picture() {
    QPixmap picture(600, 480);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(40, 44, 52));
    sky.setColorAt(1, QColor(16, 18, 22));
    p.fillRect(picture.rect(), sky);
    // A calm acceleration-like trace across the lower half.
    QPainterPath trace;
    for (int x = 0; x <= 600; x += 4) {
        // The wave is a sine scaled by a bell centred at x = 300: there it swings ±30 px around y
        // = 330, while at x = 0 or 600 the bell is exp(-(300/180)²) ≈ 0.06, leaving about ±2 px.
        const double y = 330 + 30 * std::sin(x / 23.0) * std::exp(-std::pow((x - 300) / 180.0, 2));
        // The first point starts the path, and every later one extends it.
        if (x == 0) trace.moveTo(x, y); else trace.lineTo(x, y);
    }
    p.setPen(QPen(QColor(224, 176, 64), 2));
    p.drawPath(trace);
    QFont title("DejaVu Sans", 64, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 70, 600, 110), Qt::AlignCenter, "ZARK");
    return picture;
}

QIcon tray_icon_image() {
    QPixmap icon(32, 32);
    // A new pixmap's pixels are undefined, so it is filled before the letter is drawn.
    icon.fill(QColor(32, 48, 64));
    QPainter p(&icon);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 18, QFont::Bold));
    p.drawText(icon.rect(), Qt::AlignCenter, "Z");
    return QIcon(icon);
}

}  // namespace zark
