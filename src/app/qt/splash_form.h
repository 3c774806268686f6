// The splash window: a borderless 600 by 480 window centred on the screen with
// the start-up picture, the version, links to the project's web address and
// support mail, and "Close". Its timer shows the picture for about 3 seconds
// and then fades the window out (app/splash_fader.h). Run it with exec(); it
// returns when the window closes in any way.
#pragma once

#include <QDialog>
#include <functional>

#include "app/splash_fader.h"
#include "platform/url_opener.h"

class QLabel;
class QPushButton;
class QTimer;

namespace zark::ketravon {

class form2 : public QDialog {
    Q_OBJECT
public:
    // The links open through `links`.
    explicit form2(UrlOpener& links, QWidget* parent = nullptr);

    // Replaces the reading of the picture file "opening_screen3.bmp": the
    // loader puts a picture into the picture box and returns false when it cannot.
    void set_picture_loader(std::function<bool()> loader) { picture_loader_ = std::move(loader); }
    // Reads `file` into the picture box; false when it is missing or not a picture.
    bool load_picture_file(const QString& file);

    const SplashFader& fader() const { return fader_; }
    QTimer* timer1() const { return timer1_; }
    QLabel* pictureBox1() const { return pictureBox1_; }
    QPushButton* button1() const { return button1_; }

    // One tick of the splash timer (public so that tests can step it).
    void timer1_Tick();

private:
    void button1_Click();

    SplashFader fader_;
    std::function<bool()> picture_loader_;
    QTimer* timer1_ = nullptr;
    QLabel* pictureBox1_ = nullptr;
    QPushButton* button1_ = nullptr;
};

}  // namespace zark::ketravon
