// The mouse pad on its page of the main window, driven by real Qt mouse events:
// what each event notes for the interactive loop, and where the focus goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/hist_passthru.h"
#include "gui/app/gui_fixture.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "view3d/state.h"

namespace zark::ketravon {
namespace {

// SetUp builds and shows the window, so each test starts with the pad's page reachable.
class MousePadWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.folder = std::filesystem::temp_directory_path() / ("zark_pad_settings_" + std::to_string(::getpid()));
        form_ = std::make_unique<Form1>(
            Services{ui_, display_, serial_ports_, settings_, view3d_, links_, store_, {}, {}});
        form_->show();
        // Lets the window finish showing before any test looks at visibility or focus.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window is destroyed before the 3D placeholder is released and the settings folder
        // removed.
        form_.reset();
        release_view3d_placeholder();
        std::filesystem::remove_all(settings_.folder);
    }

    test::ScriptedUi ui_;
    FixedDisplay display_{{1920, 1080}};
    test::FakeSerialPorts serial_ports_;
    test::FakeSettingsLocation settings_;
    test::FakeView3dFactory view3d_;
    test::RecordingLinks links_;
    ControlStore store_{control_table(), polled_controls()};
    std::unique_ptr<Form1> form_;
};

TEST_F(MousePadWidgetTest, PadOnItsPageNotesMovesPressesEnterAndLeave) {
    auto* page = form_->findChild<QWidget*>("tab_box_postcode");
    ASSERT_NE(page, nullptr);
    // A page's grandparent is its tab widget, since the tab widget holds its pages in an internal
    // stack.
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), "Mouse pad");
    auto* panel = page->findChild<QWidget*>("opengl_mouse_panel_actual");
    ASSERT_NE(panel, nullptr);
    auto* pad = panel->findChild<QWidget*>("mouse_pad_surface");
    ASSERT_NE(pad, nullptr);
    // Bring the pad on screen: its page current in every tab control around it.
    for (QWidget* w = page; w && w != form_.get(); w = w->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            t->setCurrentWidget(w);
    QApplication::processEvents();
    ASSERT_TRUE(pad->isVisible());

    // These globals are reset so each check below sees only the pad's own effect. The "3d_first"
    // flag is set to 1 so that the left press can be seen to clear it.
    panel_x = panel_y = 0;
    mouse_down_set_left = mouse_down_set_right = 0;
    update_2d_hist_after_passthru = 0;
    update_2d_hist_after_passthru_3d_first = 1;

    // Entering: the change is noted and a text field loses the keyboard.
    auto* field = form_->findChild<QLineEdit*>("eventsperfile");
    ASSERT_NE(field, nullptr);
    form_->activateWindow();
    field->setFocus();
    ASSERT_TRUE(test::wait_for([&] { return QApplication::focusWidget() == field; }));
    opengl_panel_change = 0;
    // The enter event carries the same point, (5, 5) on the pad, in the pad's, the window's and
    // the screen's coordinates.
    QEnterEvent enter(QPointF(5, 5), pad->mapTo(form_.get(), QPointF(5, 5)), pad->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(pad, &enter);
    EXPECT_EQ(opengl_panel_change, 1);
    EXPECT_TRUE(test::wait_for([&] { return QApplication::focusWidget() == pad; }))
        << "keys typed over the pad are not the field's";

    opengl_panel_change = 0;
    QTest::mouseMove(pad, QPoint(31, 22));
    // The move is awaited with wait_for; it must record pad coordinates (31, 22), note one change
    // and set no button flag.
    EXPECT_TRUE(test::wait_for([&] { return panel_x == 31 && panel_y == 22; }));
    EXPECT_EQ(opengl_panel_change, 1);
    EXPECT_EQ(mouse_down_set_left, 0);

    // A left press records its position (40, 12), sets the left flag, sets
    // update_2d_hist_after_passthru and clears the "3d_first" flag.
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_EQ(panel_x, 40);
    EXPECT_EQ(panel_y, 12);
    EXPECT_EQ(mouse_down_set_left, 1);
    EXPECT_EQ(mouse_down_set_right, 0);
    EXPECT_EQ(update_2d_hist_after_passthru, 1);
    EXPECT_EQ(update_2d_hist_after_passthru_3d_first, 0);
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));

    QTest::mousePress(pad, Qt::RightButton, Qt::NoModifier, QPoint(8, 9));
    EXPECT_EQ(mouse_down_set_right, 1);
    QTest::mouseRelease(pad, Qt::RightButton, Qt::NoModifier, QPoint(8, 9));

    opengl_panel_change = 0;
    // Leaving the pad clears both button flags and notes one more change.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pad, &leave);
    EXPECT_EQ(mouse_down_set_left, 0);
    EXPECT_EQ(mouse_down_set_right, 0);
    EXPECT_EQ(opengl_panel_change, 1);
}

}  // namespace
}  // namespace zark::ketravon
