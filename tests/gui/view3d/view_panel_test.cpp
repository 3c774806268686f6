// The 3D view inside a host window: opening below the tabs, the timer, the
// window sizes, and a context that cannot be made. On the offscreen platform
// there is no OpenGL, so the failure path runs; under a display server
// (QT_QPA_PLATFORM=xcb, e.g. xvfb-run) frames are drawn, and with
// ZARK_SCREENSHOT_DIR set the screen is saved as view3d_open.png there.
#include <GL/gl.h>

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "core/display_state.h"
#include "core/notifications.h"
#include "gui/support/x_display.h"
#include "support/scripted_ui.h"
#include "view3d/frame_call.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

namespace zark {
namespace {

class View3dPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        render3d = false;
        opengl_started = false;
        full_opengl = false;
        opengl_new_system_enable = false;
        big_loop = false;
    }
    void TearDown() override {
        render3d = false;
        opengl_started = false;
        opengl_new_system_enable = false;
        which_3d_bkgd_enabled = 0;
    }
    test::ScriptedUi ui;
};

// A panel that goes with its view open (its main window closed without
// hiding the view) leaves the view closed: a panel made afterwards opens its
// view instead of taking it for open and closing it.
TEST_F(View3dPanelTest, APanelGoneWithItsViewOpenLeavesTheViewClosed) {
    QWidget host;
    host.resize(1150, 248);
    host.show();
    {
        View3dPanel panel(&host, &ui);
        ASSERT_TRUE(panel.go_no_go_3d("640", "320").open);
        ASSERT_TRUE(render3d);
    }
    EXPECT_FALSE(render3d);
    View3dPanel next(&host, &ui);
    EXPECT_TRUE(next.go_no_go_3d("640", "320").open);
    EXPECT_NE(next.container(), nullptr);
}

TEST_F(View3dPanelTest, OpensBelowTheTabsAndClosesAgain) {
    QWidget host;
    QTabWidget tabs(&host);
    tabs.setGeometry(0, 0, 1150, 208);
    tabs.addTab(new QWidget, "Load a data file");
    host.resize(1150, 248);
    host.show();

    View3dPanel panel(&host, &ui);
    const ViewLayout open = panel.go_no_go_3d("640", "320");
    ASSERT_TRUE(open.open);
    ASSERT_NE(panel.container(), nullptr);
    EXPECT_EQ(panel.container()->geometry(), QRect(10, 212, 640, 320));
    EXPECT_GE(panel.container()->y(), tabs.geometry().bottom());
    EXPECT_EQ(host.size(), QSize(1150, 320 + 260));
    EXPECT_TRUE(panel.timer1().isActive());
    EXPECT_EQ(panel.timer1().interval(), 30);
    EXPECT_EQ(open.width_text, "640");

    if (panel.view_window()->valid()) {
        EXPECT_TRUE(ui.of_kind("message").empty());
        QApplication::processEvents();
        panel.call_3d_render_routine();  // the first timer frame
        EXPECT_TRUE(big_loop);
        // A white background (instance system on, mode 3) shows on screen
        // where the view sits.
        opengl_new_system_enable = true;
        which_3d_bkgd_enabled = 3;
        // Frames reach the screen once the view's window is mapped and exposed.
        ASSERT_TRUE(test::wait_until([&] { return panel.view_window()->isExposed(); }, "the view exposed"));
        const QPoint centre = panel.container()->mapToGlobal(QPoint(320, 160));
        QPixmap shot;
        auto frame_shows_white = [&] {
            opengl_state_change = true;
            panel.call_opengl_create();
            shot = QGuiApplication::primaryScreen()->grabWindow(0);
            return shot.toImage().pixelColor(centre) == QColor(255, 255, 255);
        };
        test::wait_until(frame_shows_white, "a white frame on screen");
        EXPECT_EQ(shot.toImage().pixelColor(centre), QColor(255, 255, 255));
        if (const char* dir = std::getenv("ZARK_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shot.save(QString::fromUtf8(dir) + "/view3d_open.png"));
        }
    } else {
        // No context: one clear message, and frames make no GL calls.
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(ui.of_kind("message")[0].text, panel.view_window()->failure());
        EXPECT_FALSE(panel.renderer()->usable());
        panel.call_3d_render_routine();
        opengl_state_change = true;
        panel.call_opengl_create();
    }

    const ViewLayout closed = panel.go_no_go_3d("", "");
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(panel.container(), nullptr);
    EXPECT_FALSE(panel.timer1().isActive());
    EXPECT_EQ(panel.timer1().interval(), 20);
    EXPECT_EQ(host.size(), QSize(1150, 248));
}

// The refresh clock runs only while a tick has work: after the first frame an
// idle view stops its timer; an announced change gets its tick at once without
// the timer, and auto-spin keeps the timer while it is ticked.
TEST_F(View3dPanelTest, TheClockSleepsWhileNothingIsDueAndWakesForAChange) {
    QWidget host;
    host.resize(1150, 248);
    host.show();
    const auto view = subscribe_view(notifications());
    View3dPanel panel(&host, &ui);
    bool spinning = false;
    panel.set_sources([&] {
        FrameSources s;
        s.autospin_ticked = spinning;
        return s;
    });
    ASSERT_TRUE(panel.go_no_go_3d("640", "320").open);
    ASSERT_TRUE(panel.timer1().isActive());  // the first frame is due
    ASSERT_TRUE(test::wait_until([&] { return !panel.timer1().isActive(); }, "the clock asleep after the first frame"));
    EXPECT_EQ(panel.ticks(), 1);
    EXPECT_TRUE(big_loop);
    panel.set_clock(true);  // a pass of the loop switches it on: nothing is due
    EXPECT_FALSE(panel.timer1().isActive());

    notifications().announce({Notice::redraw_wanted});
    EXPECT_FALSE(panel.timer1().isActive());  // the change's tick comes without the timer
    ASSERT_TRUE(test::wait_until([&] { return panel.ticks() == 2; }, "a tick for the change"));
    EXPECT_FALSE(panel.timer1().isActive());
    if (!panel.view_window()->valid()) {
        // Without a context nothing is drawn; the standing request keeps no clock.
        EXPECT_TRUE(opengl_state_change);
        opengl_state_change = false;
        return;
    }
    EXPECT_FALSE(opengl_state_change);  // drawn

    spinning = true;
    panel.set_clock(true);
    EXPECT_TRUE(panel.timer1().isActive());
    const long spun = panel.ticks();
    EXPECT_TRUE(test::wait_until([&] { return panel.ticks() >= spun + 3; }, "ticks while it spins"));
    spinning = false;
    EXPECT_TRUE(test::wait_until([&] { return !panel.timer1().isActive(); }, "the clock asleep after the spin"));

    // Switched off (the loop's update block), the clock stays off whatever is due.
    _3d_menu_anim = true;
    panel.set_clock(false);
    EXPECT_FALSE(panel.timer1().isActive());
    panel.set_clock(true);
    EXPECT_TRUE(panel.timer1().isActive());
    _3d_menu_anim = false;
    panel.go_no_go_3d("", "");
    EXPECT_FALSE(panel.timer1().isActive());
}

// The view opened in a window already on screen: no frame is drawn while its
// own window is not on screen yet (it would be thrown away), and the first
// frame it swaps fills the whole window, not a corner of the size the window
// had before it was placed. The OpenGL driver set up ahead (as the main window
// does after its first paint) makes a context wherever the view makes one.
TEST_F(View3dPanelTest, TheFirstFrameWaitsForTheScreenAndFillsTheWindow) {
    QWidget host;
    host.resize(1150, 248);
    host.show();
    ASSERT_TRUE(test::wait_until([&] { return host.windowHandle() && host.windowHandle()->isExposed(); },
                                 "the host on screen"));
    const bool warmed = warm_up_view_opengl();
    // White background: every pixel of a frame that fills the window is white.
    opengl_new_system_enable = true;
    which_3d_bkgd_enabled = 3;
    View3dPanel panel(&host, &ui);
    std::vector<QImage> drawn;
    QObject::connect(&panel, &View3dPanel::frame_drawn, [&] {
        GlViewWindow* w = panel.view_window();
        QImage frame(w->width(), w->height(), QImage::Format_RGBA8888);
        frame.fill(Qt::black);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w->width(), w->height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
        drawn.push_back(frame.mirrored());
    });
    ASSERT_TRUE(panel.go_no_go_3d("640", "320").open);
    EXPECT_EQ(warmed, panel.view_window()->valid());
    if (!panel.view_window()->valid()) GTEST_SKIP() << "no OpenGL context on this platform";
    EXPECT_FALSE(panel.view_window()->isExposed());
    EXPECT_FALSE(big_loop) << "a frame was drawn for a window not on screen";
    ASSERT_TRUE(test::wait_until([&] { return !drawn.empty(); }, "the first frame swapped"));
    const QImage& first = drawn.front();
    ASSERT_EQ(first.size(), QSize(640, 320));
    int white = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) white += first.pixelColor(x, y) == QColor(255, 255, 255) ? 1 : 0;
    // The view's own buttons and bars are drawn over the background; most of it is white.
    EXPECT_GT(white, first.width() * first.height() / 2) << "of " << first.width() * first.height();
    for (const QPoint corner : {QPoint(639, 0), QPoint(320, 10), QPoint(600, 160)})
        EXPECT_EQ(first.pixelColor(corner), QColor(255, 255, 255)) << corner.x() << "," << corner.y();
}

// A window made ahead while the view is closed shows nothing and changes no
// size; the opening in its size takes it (no second window) and draws the
// same first frame, pixel for pixel, as a view opened without one. An
// opening in another size makes its own window.
TEST_F(View3dPanelTest, AWindowMadeAheadIsTheOneTheViewOpensInWithTheSameFirstFrame) {
    // A frame of lines, fills and text: the date and time panel and the split navigator.
    opengl_new_system_enable = true;
    which_3d_show_date_time_controls = 1;
    _3d_2d_split_navigate_enabled = true;
    // The first frame of a view opened in "640" x "320" on a host of its own,
    // with or without a window made ahead.
    const auto first_frame = [&](bool ahead) {
        QWidget host;
        host.resize(1150, 248);
        host.show();
        EXPECT_TRUE(test::wait_until([&] { return host.windowHandle() && host.windowHandle()->isExposed(); },
                                     "the host on screen"));
        opengl_started = false;
        View3dPanel panel(&host, &ui);
        GlViewWindow* made = nullptr;
        if (ahead) {
            panel.prepare_window("640", "320");
            made = panel.prepared_window();
            if (made == nullptr) return QImage();  // no OpenGL here
            EXPECT_EQ(made->size(), QSize(640, 320));
            EXPECT_FALSE(made->isExposed());
            EXPECT_FALSE(render3d);
            EXPECT_EQ(host.size(), QSize(1150, 248));
            EXPECT_EQ(panel.container(), nullptr);
            panel.prepare_window("640", "320");  // asked again: the same window
            EXPECT_EQ(panel.prepared_window(), made);
            // The events handled while the user chooses leave it as made:
            // its hidden container does not size it to its own default.
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            EXPECT_EQ(made->size(), QSize(640, 320));
            EXPECT_EQ(panel.prepared_window(), made);
        }
        QImage first;
        QObject::connect(&panel, &View3dPanel::frame_drawn, [&] {
            if (!first.isNull()) return;
            GlViewWindow* w = panel.view_window();
            first = QImage(w->width(), w->height(), QImage::Format_RGBA8888);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, w->width(), w->height(), GL_RGBA, GL_UNSIGNED_BYTE, first.bits());
        });
        EXPECT_TRUE(panel.go_no_go_3d("640", "320").open);
        if (!panel.view_window()->valid()) return QImage();
        if (ahead) {
            EXPECT_EQ(panel.view_window(), made);
            EXPECT_EQ(panel.prepared_window(), nullptr);
        }
        EXPECT_TRUE(test::wait_until([&] { return !first.isNull(); }, "the first frame drawn"));
        panel.go_no_go_3d("", "");
        return first;
    };
    const QImage plain = first_frame(false);
    if (plain.isNull()) GTEST_SKIP() << "no OpenGL context on this platform";
    const QImage ahead = first_frame(true);
    ASSERT_EQ(ahead.size(), plain.size());
    EXPECT_TRUE(ahead == plain) << "the first frames differ";

    // Made ahead in one size, opened in another: a window of its own size.
    QWidget host;
    host.resize(1150, 248);
    host.show();
    opengl_started = false;
    View3dPanel panel(&host, &ui);
    panel.prepare_window("640", "320");
    const GlViewWindow* made = panel.prepared_window();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(panel.go_no_go_3d("700", "300").open);
    EXPECT_NE(panel.view_window(), made);
    EXPECT_EQ(panel.view_window()->size(), QSize(700, 300));
    EXPECT_EQ(panel.prepared_window(), nullptr);
    EXPECT_TRUE(ui.of_kind("message").empty());
    which_3d_show_date_time_controls = 0;
    _3d_2d_split_navigate_enabled = false;
}

// The unseen frame drawn into a window made ahead leaves its context as it
// found it: whatever state the view had set (depth test, blending, widths,
// colour, arrays) is there again afterwards, and nothing is drawn on screen.
TEST_F(View3dPanelTest, TheUnseenFrameLeavesTheContextsStateAsItWas) {
    GlViewWindow window(nullptr, nullptr, QSize(320, 200));
    if (!window.valid()) GTEST_SKIP() << "no OpenGL context on this platform";
    ASSERT_TRUE(window.make_current());
    const std::vector<float> xy{0, 0, 1, 1};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(5);
    glPointSize(4);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy.data());
    glDisableClientState(GL_COLOR_ARRAY);
    const auto integer = [](GLenum name) {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    };
    const auto real = [](GLenum name) {
        GLfloat v[4] = {};
        glGetFloatv(name, v);
        return std::vector<float>(v, v + 4);
    };
    const std::vector<GLenum> integers{GL_DEPTH_TEST,   GL_DEPTH_FUNC,         GL_BLEND,
                                       GL_BLEND_SRC,    GL_BLEND_DST,          GL_VERTEX_ARRAY,
                                       GL_COLOR_ARRAY,  GL_VERTEX_ARRAY_SIZE,  GL_MATRIX_MODE,
                                       GL_COLOR_ARRAY_SIZE};
    const std::vector<GLenum> reals{GL_LINE_WIDTH, GL_POINT_SIZE, GL_CURRENT_COLOR};
    std::vector<GLint> before_i;
    std::vector<std::vector<float>> before_r;
    for (GLenum n : integers) before_i.push_back(integer(n));
    for (GLenum n : reals) before_r.push_back(real(n));
    GLvoid* pointer_before = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer_before);

    window.draw_unseen_frame();
    EXPECT_FALSE(window.isExposed());
    ASSERT_TRUE(window.make_current());
    for (std::size_t i = 0; i < integers.size(); ++i)
        EXPECT_EQ(integer(integers[i]), before_i[i]) << "state 0x" << std::hex << integers[i];
    for (std::size_t i = 0; i < reals.size(); ++i)
        EXPECT_EQ(real(reals[i]), before_r[i]) << "state 0x" << std::hex << reals[i];
    GLvoid* pointer_after = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer_after);
    EXPECT_EQ(pointer_after, pointer_before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace zark
