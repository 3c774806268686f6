// The 3D view inside the main window. The main window makes one View3dPanel
// with itself as host and calls go_no_go_3d() from its "Show data" button:
// the view then opens below the tab strip (at (10, 212), or (10, 2) in the
// full layout) with the size typed into "3D window width" and "3D window
// height", the main window takes the size for it, and the refresh clock
// (`timer1`) is switched on; a second call closes it again. A clock switched on
// runs only while a tick has work (`clock_wanted`: the first frame, a capture,
// auto-spin, the radial menu's animation, a frame asked for): an idle view
// wakes nobody. A change announced to the view draws its frame at once. The main window writes
// the returned texts back into the size boxes and shows "Hide data" (red) or
// "Show data" (lime) on the button by the returned layout's `open`.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "view3d/capture.h"
#include "view3d/enter_leave.h"
#include "view3d/frame_call.h"
#include "view3d/view_switch.h"

class QWidget;

namespace zark {

class COpenGL;
class GlViewWindow;
class UiPort;

class View3dPanel : public QObject {
    Q_OBJECT
public:
    View3dPanel(QWidget* host, UiPort* ui = nullptr);
    ~View3dPanel() override;

    // Opens the view when closed, closes it when open.
    ViewLayout go_no_go_3d(std::string_view width_text, std::string_view height_text);

    // While the view is closed: makes its window ahead, hidden, in the size
    // the next opening would give for these size boxes, with its context and
    // an unseen first frame drawn (GlViewWindow::draw_unseen_frame), so that
    // the opening only shows it. An opening in another size makes its own
    // window, as without one made ahead. Nothing is shown and no message is
    // given here: a window whose context fails is dropped (the opening then
    // tries again and reports it).
    void prepare_window(std::string_view width_text, std::string_view height_text);
    // The window made ahead and not yet shown (none: nullptr).
    GlViewWindow* prepared_window() const { return prepared_window_; }

    // Where the frame call takes its inputs (default: the shared state).
    void set_sources(std::function<FrameSources()> sources) { sources_ = std::move(sources); }
    // Text of the "opengl_polling_interval" box (default "30").
    void set_polling_interval_text(std::function<std::string()> text) { interval_text_ = std::move(text); }
    // Called when auto-spin has reached its frame count ("opengl_autospin" is unticked).
    void set_autospin_stopped(std::function<void()> stopped) { autospin_stopped_ = std::move(stopped); }

    // Called after a capture wrote its image (the save counter moved on).
    void set_image_written(std::function<void()> written) { image_written_ = std::move(written); }

    // Hides (false) or shows again (true) the main window's pages and buttons
    // around the view, for the full-window layout taken while the pointer is
    // over the view.
    void set_main_controls_shown(std::function<void(bool)> shown) { main_controls_shown_ = std::move(shown); }
    // Where a key pressed while the view has the keyboard goes (the main
    // window's key handler), as key code and modifiers of view3d/input_keys.h.
    void set_key_handler(std::function<void(int, unsigned)> handler) { key_handler_ = std::move(handler); }

    // The frame call, for handlers that changed what the view shows.
    void call_opengl_create();
    // A capture frame and its image written (view3d/capture.h); the loop's
    // capture request and the pointer leaving an armed view take it.
    ImageExportOutcome capture();
    // One tick of the refresh clock (the timer calls it; the loop may too).
    void call_3d_render_routine();
    // Switches the refresh clock on or off (the loop's passes and update
    // block); on, `timer1` runs only while a tick has work.
    void set_clock(bool on);
    // Ticks of the refresh clock so far, from the timer or a change.
    long ticks() const { return ticks_; }

    QWidget* container() const { return container_; }
    GlViewWindow* view_window() const { return window_; }
    COpenGL* renderer() const { return renderer_.get(); }
    QTimer& timer1() { return timer1_; }

signals:
    // A frame of the open view is drawn (its GL context current, the frame in
    // the back buffer, where it can be read back), then swapped onto the screen.
    void frame_drawn();
    void frame_swapped();

private:
    std::function<void(int, unsigned)> key_handler_;
    void open_window(const ViewLayout& layout);
    void close_window();
    void drop_prepared_window();
    void handle(const FrameOutcome& outcome);
    // Starts `timer1` when the clock is on and a tick has work, stops it otherwise.
    void update_clock();
    // The pointer entered or left the view: its handlers' layout applied.
    void apply(const EnterLeaveLayout& layout);

    QPointer<QWidget> host_;
    UiPort* ui_ = nullptr;
    QPointer<QWidget> container_;
    GlViewWindow* window_ = nullptr;  // owned by the container
    // The window made ahead, hidden, in its own container until an opening takes it.
    QPointer<QWidget> prepared_container_;
    GlViewWindow* prepared_window_ = nullptr;
    std::unique_ptr<COpenGL> prepared_renderer_;
    QSize prepared_size_;  // the size it was made in
    std::array<int, 3> prepared_perspective_{};  // GLpersp and its near and far when it was made
    std::unique_ptr<COpenGL> renderer_;
    QTimer timer1_;
    bool clock_on_ = false;
    QTimer tick_now_;  // one tick as soon as the event loop is free, for a change
    long ticks_ = 0;
    std::function<FrameSources()> sources_;
    std::function<std::string()> interval_text_;
    std::function<void()> autospin_stopped_;
    std::function<void()> image_written_;
    std::function<void(bool)> main_controls_shown_;
};

}  // namespace zark
