// ImageWindows on Qt: each name is a top-level window whose drawing area
// shows the picture scaled to fill it and hands left, right and middle
// presses back in the picture's own pixel places.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "platform/image_window.h"

namespace zark {

// The window of one name: the picture (a copy) and where its clicks go.
class ImageWindowWidget : public QWidget {
public:
    explicit ImageWindowWidget(const QString& name);
    void set_picture(QImage picture);
    const QImage& picture() const { return picture_; }
    void set_handler(ImageClickHandler handler) { handler_ = std::move(handler); }
    // The picture's pixel under the window's point `at` (clamped to the picture).
    ImageClick click_at(QPoint at, ClickButton button) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    ImageClickHandler handler_;
};

class QtImageWindows : public ImageWindows {
public:
    QtImageWindows() = default;
    ~QtImageWindows() override;
    QtImageWindows(const QtImageWindows&) = delete;
    QtImageWindows& operator=(const QtImageWindows&) = delete;

    bool show(const std::string& name, const BgrImage& image) override;
    bool resize(const std::string& name, int width, int height) override;
    void close(const std::string& name) override;
    bool is_open(const std::string& name) const override;
    void on_click(const std::string& name, ImageClickHandler handler) override;

    // The open window of that name, or null.
    ImageWindowWidget* window(const std::string& name) const;

private:
    std::map<std::string, QPointer<ImageWindowWidget>> windows_;
    std::map<std::string, ImageClickHandler> handlers_;
};

}  // namespace zark
