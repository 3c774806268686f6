/*
 * Keeps one top-level Qt window per name that shows a copied BGR picture stretched over the window
 * and turns left, right and middle presses into clicks at picture pixels for that name's handler.
 * QtImageWindows holds the windows through QPointer, so one the user closed reads as null and show
 * makes a new one. Handlers are stored by name apart from the windows, so they outlive a closed
 * window and attach to the next window of that name.
 */
#include "platform/qt/qt_image_windows.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zark {

ImageWindowWidget::ImageWindowWidget(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    setWindowTitle(name);
    // A window the user closes goes away; its owner sees it through QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent covers every pixel, with black or with the picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageWindowWidget::set_picture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

// With a window 200 wide over a picture 100 wide, x 150 maps to 150 × 100 / 200 = 75. The product
// is taken in long long before dividing, and the clamp pulls edge points into the picture. A null
// picture or an empty window returns the click with default coordinates.
ImageClick ImageWindowWidget::click_at(QPoint at, ClickButton button) const {
    ImageClick click;
    click.button = button;
    if (picture_.isNull() || width() <= 0 || height() <= 0) return click;
    // The picture fills the whole drawing area, so a window pixel maps to the
    // picture pixel covering it.
    const long long x = (long long)at.x() * picture_.width() / width();
    const long long y = (long long)at.y() * picture_.height() / height();
    click.x = int(std::clamp<long long>(x, 0, picture_.width() - 1));
    click.y = int(std::clamp<long long>(y, 0, picture_.height() - 1));
    return click;
}

void ImageWindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Without smoothing, each picture pixel scales up as a sharp block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

void ImageWindowWidget::mousePressEvent(QMouseEvent* event) {
    ClickButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = ClickButton::left; break;
    case Qt::RightButton: button = ClickButton::right; break;
    case Qt::MiddleButton: button = ClickButton::middle; break;
    // Other buttons go to QWidget's default handling and are not accepted.
    default: QWidget::mousePressEvent(event); return;
    }
    event->accept();
    if (!handler_) return;
    // The handler may close this window: keep a copy of it while it runs.
    const ImageClickHandler handler = handler_;
    ImageClick click = click_at(event->position().toPoint(), button);
    // The modifier keys are read as they were at this press.
    const Qt::KeyboardModifiers held = event->modifiers();
    click.ctrl = held.testFlag(Qt::ControlModifier);
    click.shift = held.testFlag(Qt::ShiftModifier);
    click.alt = held.testFlag(Qt::AltModifier);
    handler(click);
}

QtImageWindows::~QtImageWindows() {
    // Windows the user already closed give a null pointer here, and deleting null does nothing.
    for (auto& [name, window] : windows_) delete window.data();
}

bool QtImageWindows::show(const std::string& name, const BgrImage& image) {
    // An invalid image leaves any existing window as it was.
    if (!image.valid()) return false;
    // A deep copy: the caller's pixels may change or go once this returns.
    QImage picture(image.pixels, image.width, image.height, qsizetype(image.stride), QImage::Format_BGR888);
    picture = picture.copy();
    ImageWindowWidget* window = this->window(name);
    if (window == nullptr) {
        window = new ImageWindowWidget(QString::fromStdString(name));
        if (auto handler = handlers_.find(name); handler != handlers_.end()) window->set_handler(handler->second);
        windows_[name] = window;
        // Sized to the image only when the window is created; later shows keep whatever size it
        // has.
        window->resize(image.width, image.height);
    }
    window->set_picture(std::move(picture));
    window->show();
    return true;
}

bool QtImageWindows::resize(const std::string& name, int width, int height) {
    ImageWindowWidget* window = this->window(name);
    // Unknown names and sizes of zero or less are refused.
    if (window == nullptr || width <= 0 || height <= 0) return false;
    window->resize(width, height);
    return true;
}

void QtImageWindows::close(const std::string& name) {
    auto found = windows_.find(name);
    if (found == windows_.end()) return;
    if (found->second) found->second->close();  // deletes itself
    // The entry goes whether or not its window still existed; the name's handler stays in
    // handlers_.
    windows_.erase(found);
}

bool QtImageWindows::is_open(const std::string& name) const {
    return window(name) != nullptr;
}

void QtImageWindows::on_click(const std::string& name, ImageClickHandler handler) {
    // An empty handler removes the stored one and also clears it on the open window.
    if (handler) handlers_[name] = handler;
    else handlers_.erase(name);
    if (ImageWindowWidget* window = this->window(name)) window->set_handler(std::move(handler));
}

ImageWindowWidget* QtImageWindows::window(const std::string& name) const {
    auto found = windows_.find(name);
    // An entry whose window the user closed yields null, so is_open reports false for it.
    return found == windows_.end() ? nullptr : found->second.data();
}

}  // namespace zark
