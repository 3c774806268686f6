#include "view3d/qt/view_panel.h"

#include <QWidget>
#include <array>

#include "core/display_state.h"
#include "loop/state.h"
#include "view3d/frame_sources.h"
#include "view3d/input_services.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {

View3dPanel::View3dPanel(QWidget* host, UiPort* ui) : QObject(host), host_(host), ui_(ui) {
    sources_ = [] { return frame_sources_from_state(); };
    interval_text_ = [] { return std::string("30"); };
    connect(&timer1_, &QTimer::timeout, this, &View3dPanel::call_3d_render_routine);
    tick_now_.setSingleShot(true);
    tick_now_.setInterval(0);
    connect(&tick_now_, &QTimer::timeout, this, &View3dPanel::call_3d_render_routine);
}

// A panel that goes with its view open (its main window destroyed) closes
// the view's shared state too: nothing is drawn any more, and a main window
// made later opens its view afresh instead of taking it for open.
View3dPanel::~View3dPanel() {
    if (window_) close_view();
    close_window();
    drop_prepared_window();
}

ViewLayout View3dPanel::go_no_go_3d(std::string_view width_text, std::string_view height_text) {
    const ViewLayout layout = zark::go_no_go_3d(width_text, height_text);
    if (layout.open) open_window(layout);
    else close_window();
    timer1_.setInterval(layout.timer_interval_ms);
    set_clock(layout.timer_enabled);
    if (host_) host_->window()->resize(layout.window_width, layout.window_height);
    return layout;
}

void View3dPanel::prepare_window(std::string_view width_text, std::string_view height_text) {
    if (window_ || !host_) return;
    std::int32_t width = 0, height = 0;
    view_size_at_open(width_text, height_text, width, height);
    if (prepared_window_ && prepared_size_ == QSize(width, height)) return;
    drop_prepared_window();
    auto* window = new GlViewWindow(nullptr, nullptr, QSize(width, height));
    if (!window->valid()) {
        delete window;
        return;
    }
    prepared_window_ = window;
    prepared_container_ = QWidget::createWindowContainer(window, host_);
    // The container sizes the window it holds: it takes the window's size,
    // not a widget's default one.
    prepared_container_->resize(width, height);
    prepared_container_->hide();
    prepared_size_ = QSize(width, height);
    window->draw_unseen_frame();
    // The renderer as the opening makes it (its set-up leaves the context's
    // state as on a fresh context); its draw list is filled in now too.
    prepared_renderer_ = std::make_unique<COpenGL>(*window, width, height, GLpersp, perspective_near, perspective_far);
    prepared_perspective_ = {GLpersp, perspective_near, perspective_far};
}

void View3dPanel::drop_prepared_window() {
    prepared_renderer_.reset();
    if (prepared_container_) delete prepared_container_.data();  // destroys the window with it
    prepared_container_ = nullptr;
    prepared_window_ = nullptr;
    prepared_size_ = QSize();
}

void View3dPanel::open_window(const ViewLayout& layout) {
    close_window();  // the previous window goes first
    const QSize size(layout.view_width, layout.view_height);
    const std::array<int, 3> perspective{GLpersp, perspective_near, perspective_far};
    if (prepared_window_ && prepared_container_ && prepared_renderer_ && prepared_size_ == size &&
        prepared_perspective_ == perspective) {
        window_ = prepared_window_;
        container_ = prepared_container_;
        renderer_ = std::move(prepared_renderer_);
        prepared_window_ = nullptr;
        prepared_container_ = nullptr;
        container_->setGeometry(layout.view_x, layout.view_y, layout.view_width, layout.view_height);
        container_->show();
    } else {
        drop_prepared_window();
        window_ = new GlViewWindow(ui_, nullptr, size);
        container_ = QWidget::createWindowContainer(window_, host_);
        container_->setGeometry(layout.view_x, layout.view_y, layout.view_width, layout.view_height);
        container_->show();
        renderer_ = std::make_unique<COpenGL>(*window_, layout.view_width, layout.view_height, GLpersp,
                                              perspective_near, perspective_far);
    }
    connect(window_, &GlViewWindow::needs_frame, this, [this] {
        opengl_state_change = true;
        call_opengl_create();
    });
    connect(window_, &GlViewWindow::about_to_swap, this, &View3dPanel::frame_drawn);
    connect(window_, &GlViewWindow::swapped, this, &View3dPanel::frame_swapped);
    connect(window_, &GlViewWindow::key_pressed, this, [this](int key, unsigned modifiers) {
        if (key_handler_ && key != 0) key_handler_(key, modifiers);
    });
    connect(window_, &GlViewWindow::pointer_entered, this, [this] { apply(panel1_MouseEnter()); });
    connect(window_, &GlViewWindow::pointer_left, this, [this] { apply(panel1_MouseLeave()); });
    // The full-window layout toggled from the view's button.
    full_window_layout_sink() = [this](const EnterLeaveLayout& l) { apply(l); };
    // Frames asked for by the input handlers and the instance animations.
    vis_frame_requester() = [this] {
        opengl_state_change = true;
        call_opengl_create();
    };
    // A change announced to the view: one tick as soon as the event loop is
    // free (several announcements, one tick).
    view_frame_wanted() = [this] {
        if (clock_on_) tick_now_.start();
    };
}

void View3dPanel::apply(const EnterLeaveLayout& l) {
    if (!container_ || !window_) return;
    if (l.main_controls != 0 && main_controls_shown_) main_controls_shown_(l.main_controls > 0);
    // The drawing surface only changes size: the window and its GL context stay.
    if (l.place_view) container_->setGeometry(l.view_x, l.view_y, l.view_width, l.view_height);
    if (l.resize_window && host_) {
        QWidget* top = host_->window();
        top->resize(l.window_width > 0 ? l.window_width : top->width(), l.window_height);
    }
    // The system's cursor is hidden over the view while the view draws its own;
    // otherwise it stays, so that the pointer is never lost.
    if (l.hide_cursor) window_->setCursor(show_3d_cursor ? Qt::BlankCursor : Qt::ArrowCursor);
    if (l.take_focus) window_->requestActivate();
    if (l.frame) {
        opengl_state_change = true;
        call_opengl_create();
    }
    if (l.capture) capture();
}

ImageExportOutcome View3dPanel::capture() {
    ControlStore* controls = input_services().controls;
    if (!window_ || !renderer_ || ui_ == nullptr || controls == nullptr) return {};
    const ImageExportOutcome outcome = capture_3d_actual_function(sources_(), renderer_.get(), *ui_, *controls);
    if (outcome.status == ImageExportStatus::written && image_written_) image_written_();
    update_clock();
    return outcome;
}

void View3dPanel::close_window() {
    if (window_) {
        vis_frame_requester() = nullptr;
        view_frame_wanted() = nullptr;
        full_window_layout_sink() = nullptr;
    }
    tick_now_.stop();
    renderer_.reset();
    if (container_) delete container_.data();  // destroys the window with it
    container_ = nullptr;
    window_ = nullptr;
}

void View3dPanel::handle(const FrameOutcome& outcome) {
    if (outcome.untick_autospin && autospin_stopped_) autospin_stopped_();
}

void View3dPanel::call_opengl_create() {
    // The view draws its own cursor when asked to; the system's is hidden over it.
    if (window_) window_->setCursor(show_3d_cursor ? Qt::BlankCursor : Qt::ArrowCursor);
    handle(zark::call_opengl_create(sources_(), renderer_.get()));
    update_clock();
}

void View3dPanel::call_3d_render_routine() {
    FrameOutcome outcome;
    const std::int32_t interval =
        zark::call_3d_render_routine(interval_text_(), sources_(), renderer_.get(), &outcome);
    ++ticks_;
    if (timer1_.interval() != interval) timer1_.setInterval(interval);
    handle(outcome);
    update_clock();
}

void View3dPanel::set_clock(bool on) {
    clock_on_ = on;
    if (!on) tick_now_.stop();
    update_clock();
}

void View3dPanel::update_clock() {
    const bool can_draw = renderer_ && renderer_->usable();
    const bool run = clock_on_ && clock_wanted(sources_().autospin_ticked, can_draw);
    if (run && !timer1_.isActive()) timer1_.start();
    else if (!run && timer1_.isActive()) timer1_.stop();
}

}  // namespace zark
