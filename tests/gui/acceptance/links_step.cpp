// The acceptance run's links step: a listener of the test's own on
// 127.0.0.1:5555 stands where a peer would; "Send Marked Events to local
// address" is ticked before the load, so the load connects to it. With the
// Marked Event 3 under the whole window, F1 over the view animates the left
// white line towards the right one, and every pass of the animation sends
// the digit "3" and a zero byte to the listener.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "loop/state.h"
#include "platform/posix/socket_links.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"
#include "view3d/control_places.h"
#include "view3d/placement.h"

namespace zark::test {

bool AcceptanceRun::send_marked_events_ticked_before_loading() {
    const std::string step = "send_marked_events_ticked_before_loading";
    static SocketLinks links;
    std::string error;
    marked_events_listener_ = links.listen_tcp("127.0.0.1", 5555, error);
    if (!marked_events_listener_) {
        ADD_FAILURE() << step << ": the test's listener could not start: " << error;
        return false;
    }
    return set_ticked("start_network_marked_events_cb", true, step);
}

bool AcceptanceRun::marked_events_streamed_while_the_white_line_animates() {
    const std::string step = "marked_events_streamed_while_the_white_line_animates";
    if (!marked_events_listener_ || !view_ready(step)) return false;
    auto peer = marked_events_listener_->accept(5000);
    if (!peer) {
        ADD_FAILURE() << step << ": the load did not connect to 127.0.0.1:5555";
        return false;
    }
    EXPECT_EQ(slide_network_server, 1) << step;
    for (std::int64_t i = 0; i < graph_data.points(); ++i) graph_data.set(ch::marked_events, i, 3);
    GlViewWindow* w = window_->form->view_panel()->view_window();
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    QTest::mouseMove(w, window_point(box.half_width() * 0.5, 0.5));
    if (!wait_until([] { return opengl_window_enter != 0; }, "the pointer over the view", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the view did not take the pointer";
        return false;
    }
    QTest::keyClick(w, Qt::Key_F1);
    std::vector<std::uint8_t> got;
    const bool sent = wait_until(
        [&] {
            std::array<std::uint8_t, 2> pair{};
            while (peer->read_exact(pair, 20)) got.insert(got.end(), pair.begin(), pair.end());
            return got.size() >= 4 && !animate_left_white_line;
        },
        "Marked Events received while the left white line animates", std::chrono::seconds(30));
    if (!sent) {
        ADD_FAILURE() << step << ": " << got.size() << " bytes received (animating " << animate_left_white_line << ")";
        return false;
    }
    bool all_three = got.size() % 2 == 0;
    for (std::size_t k = 0; all_three && k < got.size(); k += 2) all_three = got[k] == '3' && got[k + 1] == 0;
    EXPECT_TRUE(all_three) << step << ": every message is \"3\" and a zero byte";
    screenshot("marked_events_streamed");
    return all_three;
}

}  // namespace zark::test
