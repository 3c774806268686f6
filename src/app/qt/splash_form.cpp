/*
 * Builds the splash dialog by hand at fixed pixel positions. Each timer tick hands the picture
 * loader to SplashFader::tick, and the Step it returns says whether to close, change the interval,
 * set the window's opacity, or service pending events. Pressing "Close" ends the fader and the
 * timer the same way a closing step does. Links do not open by themselves but go through the
 * UrlOpener.
 */
#include "app/qt/splash_form.h"

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/contact.h"
#include "app/picture_files.h"
#include "app/qt/pictures.h"

namespace zark::ketravon {

namespace {

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y, int points, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->move(x, y);
    // The label is sized to its text so that callers can read its width right away.
    label->adjustSize();
    return label;
}

QLabel* make_link(QWidget* parent, UrlOpener& links, const char* name, const QString& text, const QString& url,
                  int x, int y) {
    // Empty text gives an empty label with no anchor. The text is HTML-escaped before it goes
    // inside the anchor.
    const QString html = text.isEmpty() ? QString() : QString("<a href=\"%1\" style=\"color:#3399ff\">%2</a>")
                                                          .arg(url, text.toHtmlEscaped());
    QLabel* link = make_label(parent, name, html, x, y, 12, false);
    link->setTextFormat(Qt::RichText);
    link->setAttribute(Qt::WA_TranslucentBackground);
    link->setStyleSheet("background: transparent;");
    // Qt does not open the link itself; linkActivated hands the url to `links`. The lambda holds a
    // reference to `links`, so `links` must outlive the label.
    link->setOpenExternalLinks(false);
    QObject::connect(link, &QLabel::linkActivated, [&links, url] { links.open(url.toStdString()); });
    return link;
}

}  // namespace

form2::form2(UrlOpener& links, QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName("ketravon.form2");
    setWindowTitle("  ");
    setFixedSize(600, 480);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(palette);

    pictureBox1_ = new QLabel(this);
    pictureBox1_->setObjectName("pictureBox1");
    pictureBox1_->setGeometry(0, 0, 600, 480);
    pictureBox1_->setScaledContents(true);
    pictureBox1_->setFrameShape(QFrame::Box);
    pictureBox1_->setStyleSheet("background-color: yellow;");
    pictureBox1_->setPixmap(stored_splash_picture());

    make_link(this, links, "linkLabel2", kProjectWebAddress, kProjectWebAddress, 18, 422);
    make_link(this, links, "linkLabel3", "Report software issue / request assistance", kSupportMailLink, 12, 451);
    make_link(this, links, "linkLabel1", QString(), kProjectWebAddress, 209, 455);
    make_label(this, "label1", QString(), 367, 4, 9, false);
    make_label(this, "label2", QString(), 420, 35, 9, false);
    QLabel* label3 = make_label(this, "label3", "Ver: 11 Feb 2025", 460, 8, 12, true);
    label3->setStyleSheet("color: white; background-color: black;");
    // The label is sized again after the style sheet is set, so its width includes the new style.
    label3->adjustSize();
    // Kept whole inside the window when the font is wider than the space right of it.
    label3->move(std::min(460, width() - label3->width() - 4), 8);

    button1_ = new QPushButton("Close", this);
    button1_->setObjectName("button1");
    button1_->setGeometry(541, 451, 56, 26);
    QFont button_font = button1_->font();
    button_font.setPointSizeF(9.75);
    button_font.setBold(true);
    button1_->setFont(button_font);
    button1_->setStyleSheet("QPushButton { background-color: black; color: #fff8dc; border: 1px solid #808080; }");
    connect(button1_, &QPushButton::clicked, this, &form2::button1_Click);

    // This default loader reads the picture file. set_picture_loader may replace it before the
    // first tick.
    picture_loader_ = [this] {
        return load_picture_file(QString::fromStdString(picture_file("opening_screen3.bmp").string()));
    };

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Moves the window's 600 by 480 rectangle so its centre is on the centre of the primary
        // screen.
        move(area.center() - QPoint(300, 240));
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName("timer1");
    // The timer starts at the fader's standing interval, and later steps may change it.
    timer1_->setInterval(SplashFader::kStandInterval);
    connect(timer1_, &QTimer::timeout, this, &form2::timer1_Tick);
    timer1_->start();
}

bool form2::load_picture_file(const QString& file) {
    QPixmap picture;
    // When the file is missing or cannot be read, the box keeps the picture it already shows.
    if (!QFile::exists(file) || !picture.load(file)) return false;
    pictureBox1_->setPixmap(picture);
    return true;
}

void form2::timer1_Tick() {
    const SplashFader::Step step = fader_.tick(picture_loader_);
    if (step.close) {
        // The timer is stopped before accept, so no tick runs after the window has closed.
        timer1_->stop();
        accept();
        return;
    }
    // The interval is set only when the step asks for one that differs from the current interval.
    if (step.interval_ms && timer1_->interval() != *step.interval_ms) timer1_->setInterval(*step.interval_ms);
    if (step.opacity) setWindowOpacity(*step.opacity);
    // Lets pending events, such as the repaint at the new opacity, run inside this tick.
    if (step.pump_events) QCoreApplication::processEvents();
}

void form2::button1_Click() {
    // The fader is told first, so its state records the close before the timer stops and the
    // dialog returns.
    fader_.close_now();
    timer1_->stop();
    accept();
}

}  // namespace zark::ketravon
