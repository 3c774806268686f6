/*
 * Tests the main window, Form1, built on fake services. make_form builds the window on a scripted
 * UI, a fixed display size, fake serial ports, a temporary settings folder, a fake 3D view
 * factory, recording links and a ControlStore made from the control table. Building it runs the
 * start-up defaults, so most tests check widgets, the store or global values right after
 * make_form. Other tests drive the window with Qt key, click and tray events, then check what
 * reaches the store, the console window or the help windows. Each test's settings folder is
 * removed in TearDown, after the 3D placeholder is released.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>

#include "app/qt/console_window.h"
#include "app/qt/help_forms.h"
#include "core/console_sink.h"
#include "core/noted_key.h"
#include "app/qt/main_form.h"
#include "app/reset.h"
#include "app/state.h"
#include "gui/app/gui_fixture.h"
#include "import/state.h"
#include "links/state.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "ui/control_status.h"

namespace zark::ketravon {
namespace {

// Each test gets fresh fakes and a fresh store, so nothing a window writes carries over to the
// next test.
class MainFormTest : public ::testing::Test {
protected:
    // refuse gets the name of each start-up allocation, and returning true makes that allocation
    // fail; an empty function refuses nothing. The display lives in display_, and the window gets
    // *display_ through Services.
    std::unique_ptr<Form1> make_form(DisplaySize display = {1920, 1080},
                                     std::function<bool(std::string_view)> refuse = {}) {
        display_ = std::make_unique<FixedDisplay>(display);
        return std::make_unique<Form1>(Services{ui_, *display_, serial_ports_, settings_, view3d_, links_, store_,
                                                {}, std::move(refuse)});
    }

    void SetUp() override {
        // The folder name carries the process id, so separate test processes never share a
        // settings folder; start-up then creates its ZARK subfolder inside it.
        settings_.folder = std::filesystem::temp_directory_path() / ("zark_gui_settings_" + std::to_string(::getpid()));
    }
    void TearDown() override {
        // The defaults keep the last 3D placeholder; it belongs to this test's factory.
        release_view3d_placeholder();
        // Removing the folder means the next run starts without a ZARK subfolder, so
        // StartUpRunsTheDefaults really sees start-up create it.
        std::filesystem::remove_all(settings_.folder);
    }

    test::ScriptedUi ui_;
    std::unique_ptr<FixedDisplay> display_;
    test::FakeSerialPorts serial_ports_;
    test::FakeSettingsLocation settings_;
    test::FakeView3dFactory view3d_;
    test::RecordingLinks links_;
    // The store holds the state the widgets mirror; the window is built on this same object, so
    // tests read and write it directly.
    ControlStore store_{control_table(), polled_controls()};
};

TEST_F(MainFormTest, WindowHasItsTitleSizeAndStaysOnTop) {
    auto form = make_form();
    EXPECT_FALSE(form->exit_requested());
    EXPECT_EQ(form->windowTitle(), "ZARK, 2025 (Ver: 11/Feb/2025)");
    EXPECT_EQ(form->size(), QSize(1135, 212));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(form->pressure_string, "Pressure hbar");
    // A plain start-up raises no message through the scripted UI.
    EXPECT_TRUE(ui_.of_kind("message").empty());
    // on_top is the scripted UI's record that the defaults asked for the window to stay on top.
    EXPECT_TRUE(ui_.on_top);
}

// Building the window runs the start-up defaults with the window's own seams.
TEST_F(MainFormTest, StartUpRunsTheDefaults) {
    auto form = make_form();
    // Start-up lists the serial ports exactly once.
    EXPECT_EQ(serial_ports_.calls, 1);
    // Exactly one 3D view from the fake factory is alive after start-up.
    EXPECT_EQ(view3d_.alive, 1);
    EXPECT_TRUE(std::filesystem::is_directory(settings_.folder / "ZARK"));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "the defaults hide the control box";
    // The indicator rectangles the defaults hide are hidden in the window too.
    form->show();
    // This is an ASSERT so that the widget check below only runs when the store really says the
    // rectangle is hidden.
    ASSERT_FALSE(store_.at("rect_nw").visible);
    EXPECT_FALSE(form->findChild<QWidget*>("rect_nw")->isVisible());
}

TEST_F(MainFormTest, EveryTabPageSitsInItsTabControlWithItsTitle) {
    auto form = make_form();
    int pages = 0;
    // Walks every tab_page row; row.page names the tab control that must hold it, and row.caption
    // is its tab title.
    for (const ControlRow& row : control_table()) {
        if (row.kind != ControlKind::tab_page) continue;
        ++pages;
        const QString name = QString::fromUtf8(row.name.data(), row.name.size());
        QWidget* page = form->findChild<QWidget*>(name);
        ASSERT_NE(page, nullptr) << row.name;
        auto* tabs = form->findChild<QTabWidget*>(QString::fromUtf8(row.page.data(), row.page.size()));
        ASSERT_NE(tabs, nullptr) << row.page;
        // indexOf returns -1 for a widget that is not a page of this tab control, which the ASSERT
        // rejects.
        const int index = tabs->indexOf(page);
        ASSERT_GE(index, 0) << row.name << " is not a page of " << row.page;
        EXPECT_EQ(tabs->tabText(index).toStdString(), row.caption) << row.name;
    }
    EXPECT_GT(pages, 0);
    // The start screen is the first page shown.
    auto* start = form->findChild<QWidget*>("load_datafile_tab");
    ASSERT_NE(start, nullptr);
    // A page's parent is the tab widget's internal stack, so the tab widget itself is the page's
    // grandparent.
    auto* top = qobject_cast<QTabWidget*>(start->parentWidget()->parentWidget());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->currentWidget(), start);
    EXPECT_EQ(top->tabText(0), "Load a data file");
}

// Every control of the table exists as a widget of its kind holding its start
// value, as built from the table before start-up sets its defaults.
TEST_F(MainFormTest, EveryControlExistsWithItsStartValue) {
    // ControlWidgets is built on a bare QWidget with no Form1, so no start-up defaults run and
    // each widget holds the table's own start value.
    QWidget window;
    ControlWidgets widgets(store_);
    widgets.build(&window);
    QWidget* form = &window;
    for (const ControlRow& row : control_table()) {
        const QString name = QString::fromUtf8(row.name.data(), row.name.size());
        const QString caption = QString::fromUtf8(row.caption.data(), row.caption.size());
        const QString start_text = QString::fromUtf8(row.start_text.data(), row.start_text.size());
        QWidget* w = form->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << row.name;
        EXPECT_EQ(widgets.widget(row.name), w) << row.name;
        // A control whose work is not built carries its note's reason as its tool tip instead of
        // the row's tip.
        const ControlNote* unbuilt = find_unbuilt(row.name);
        const std::string_view expected_tip = unbuilt ? unbuilt->reason : row.tool_tip;
        EXPECT_EQ(w->toolTip().toStdString(), expected_tip) << row.name;
        // Names the row in every failure of the switch below.
        SCOPED_TRACE(std::string(row.name));
        switch (row.kind) {
            case ControlKind::check_box: {
                auto* c = qobject_cast<QCheckBox*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->isChecked(), row.start_value != 0);
                EXPECT_EQ(c->text(), caption);
                break;
            }
            case ControlKind::radio_button: {
                auto* c = qobject_cast<QRadioButton*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->isChecked(), row.start_value != 0);
                break;
            }
            case ControlKind::track_bar: {
                auto* c = qobject_cast<QSlider*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->value(), row.start_value);
                EXPECT_EQ(c->minimum(), row.minimum);
                EXPECT_EQ(c->maximum(), row.maximum);
                break;
            }
            case ControlKind::combo_box: {
                auto* c = qobject_cast<QComboBox*>(w);
                ASSERT_NE(c, nullptr);
                // An ASSERT, so the loop never indexes past row.items when the counts differ.
                ASSERT_EQ(c->count(), static_cast<int>(row.items.size()));
                for (int i = 0; i < c->count(); ++i) EXPECT_EQ(c->itemText(i).toStdString(), row.items[i]);
                // Combo boxes filled at load start empty; their index waits in the store.
                if (c->count() > row.start_value) {
                    EXPECT_EQ(c->currentIndex(), row.start_value);
                }
                EXPECT_EQ(store_.value(row.name), row.start_value);
                break;
            }
            case ControlKind::text_box: {
                auto* c = qobject_cast<QLineEdit*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->text(), start_text);
                break;
            }
            case ControlKind::multiline_text_box: {
                auto* c = qobject_cast<QPlainTextEdit*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->toPlainText(), start_text);
                break;
            }
            case ControlKind::button: {
                auto* c = qobject_cast<QPushButton*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->text(), caption);
                break;
            }
            case ControlKind::label: {
                auto* c = qobject_cast<QLabel*>(w);
                ASSERT_NE(c, nullptr);
                // linkLabelx is left out of the text comparison here and in the store comparison
                // below.
                if (row.name != "linkLabelx") {
                    EXPECT_EQ(c->text(), start_text);
                }
                break;
            }
            case ControlKind::list_box:
            case ControlKind::checked_list_box: {
                auto* c = qobject_cast<QListWidget*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->count(), static_cast<int>(row.items.size()));
                break;
            }
            case ControlKind::group_box: {
                auto* c = qobject_cast<QGroupBox*>(w);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->title(), caption);
                break;
            }
            case ControlKind::tab_control:
                EXPECT_NE(qobject_cast<QTabWidget*>(w), nullptr);
                break;
            // Panels and tab pages are checked only for existence, by the findChild above.
            case ControlKind::panel:
            case ControlKind::tab_page:
                break;
        }
    }
}

// After start-up the window shows the values the defaults put into the store.
TEST_F(MainFormTest, WindowShowsTheStoreAfterStartUp) {
    auto form = make_form();
    int compared = 0;
    for (const ControlRow& row : control_table()) {
        const ControlState& state = store_.at(row.name);
        QWidget* w = form->controls().widget(row.name);
        ASSERT_NE(w, nullptr) << row.name;
        // Only line edits, check boxes, sliders and labels are compared; every other kind hits
        // continue and is not counted.
        if (auto* c = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(c->text().toStdString(), state.text) << row.name;
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(c->isChecked(), state.value != 0) << row.name;
        } else if (auto* c = qobject_cast<QSlider*>(w)) {
            EXPECT_EQ(c->value(), state.value) << row.name;
        } else if (auto* c = qobject_cast<QLabel*>(w); c && row.name != "linkLabelx") {
            EXPECT_EQ(c->text().toStdString(), state.text) << row.name;
        } else {
            continue;
        }
        // A control whose work is not built yet stays disabled whatever the store holds.
        EXPECT_EQ(w->isEnabled(), state.enabled && !find_unbuilt(row.name)) << row.name;
        ++compared;
    }
    // The lower bound makes sure the loop really compared widgets rather than skipping them all.
    EXPECT_GT(compared, 20);
}

TEST_F(MainFormTest, StartScreenHoldsItsControlsVisibly) {
    auto form = make_form();
    form->show();
    auto* start = form->findChild<QWidget*>("load_datafile_tab");
    ASSERT_NE(start, nullptr);
    // Each of these must sit somewhere inside the start page, at any depth, and be visible once
    // the window is shown.
    for (const char* name : {"eventsperfile", "numvisualisations", "stay_on_top", "interpolate_cb",
                             "accept_manual_frequency_button", "opengl_3d_width"}) {
        QWidget* w = form->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(start->isAncestorOf(w)) << name;
        EXPECT_TRUE(w->isVisible()) << name;
    }
    // Group boxes hold their controls.
    EXPECT_TRUE(form->findChild<QWidget*>("finger_set_frequency_groupbox")
                    ->isAncestorOf(form->findChild<QWidget*>("enter_frequency_tb")));
    EXPECT_TRUE(form->findChild<QWidget*>("window_dims")->isAncestorOf(form->findChild<QWidget*>("opengl_3d_height")));
}

TEST_F(MainFormTest, UserChangesReachTheStoreAndStoreChangesAreShown) {
    auto form = make_form();
    auto* box = form->findChild<QLineEdit*>("eventsperfile");
    auto* top = form->findChild<QCheckBox*>("stay_on_top");
    auto* slider = form->findChild<QSlider*>("vedba_slider");
    ASSERT_TRUE(box && top && slider);
    // Setting the widgets from code fires their change signals, and the store follows with no
    // explicit sync call.
    box->setText("5000");
    top->setChecked(false);
    slider->setValue(120);
    EXPECT_EQ(store_.text("eventsperfile"), "5000");
    EXPECT_FALSE(store_.checked("stay_on_top"));
    EXPECT_EQ(store_.value("vedba_slider"), 120);

    store_.set_text("eventsperfile", "250");
    store_.set_checked("stay_on_top", true);
    store_.set_value("vedba_slider", 9);
    store_.set_enabled("eventsperfile", false);
    // sync_from_store pushes text, checked state, value and enabled state from the store into the
    // widgets.
    form->controls().sync_from_store();
    EXPECT_EQ(box->text(), "250");
    EXPECT_TRUE(top->isChecked());
    EXPECT_EQ(slider->value(), 9);
    EXPECT_FALSE(box->isEnabled());
    // Showing the store's values writes nothing back into it.
    EXPECT_EQ(store_.text("eventsperfile"), "250");
}

TEST_F(MainFormTest, ScreenLimitsComeFromTheDisplay) {
    auto form = make_form({1280, 720});
    // The horizontal limit is the display width less 20 in both cases, 1280 to 1260 and 1920 to
    // 1900; the vertical limits are checked as given.
    EXPECT_EQ(windows_max_horiz_res, 1260);
    EXPECT_EQ(windows_max_vert_res, 2100);
    // Building a second window runs start-up again, and it overwrites the global limits.
    form = make_form({1920, 1080});
    EXPECT_EQ(windows_max_horiz_res, 1900);
    EXPECT_EQ(windows_max_vert_res, 990);
}

TEST_F(MainFormTest, FirstArraysAreMadeAndAFailureEndsStartUp) {
    auto form = make_form();
    // memblock and realtime_calibration_colour are global arrays that start-up sizes to these
    // counts.
    EXPECT_EQ(memblock.size(), 512u);
    EXPECT_EQ(realtime_calibration_colour.size(), 160'000u);

    // Refusing only "memblock" makes start-up fail on that array. The window then asks to exit and
    // shows exactly one message, with two spaces before the name.
    auto failing = make_form({1920, 1080}, [](std::string_view name) { return name == "memblock"; });
    EXPECT_TRUE(failing->exit_requested());
    ASSERT_EQ(ui_.of_kind("message").size(), 1u);
    EXPECT_EQ(ui_.of_kind("message")[0].text, "Memory allocation error:  memblock");
}

// The window sees every key before its controls; a key it does not consume
// still reaches the control with the focus.
TEST_F(MainFormTest, KeyPreviewSeesKeysBeforeTheControls) {
    auto form = make_form();
    form->show();
    // The window is activated so that the line edit can really take the focus; wait_for polls
    // until it does.
    form->activateWindow();
    auto* box = form->findChild<QLineEdit*>("eventsperfile");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    ASSERT_TRUE(test::wait_for([&] { return QApplication::focusWidget() == box; })) << "the box has the focus";
    box->clear();
    std::vector<std::pair<int, QString>> seen;  // key, and the box's text when previewed
    // The preview returns true to consume a key; here only X is consumed.
    form->set_key_preview([&](const QKeyEvent& key) {
        seen.emplace_back(key.key(), box->text());
        return key.key() == Qt::Key_X;  // consumes X only
    });
    // Each press goes straight to the box: 7 and X carry text, and F1 carries none.
    for (auto [key, text] : {std::pair{Qt::Key_7, "7"}, std::pair{Qt::Key_X, "x"}, std::pair{Qt::Key_F1, ""}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
    // The line edit ignores F1, so F1 goes up to the window. Even so, the preview must record it
    // only once.
    ASSERT_EQ(seen.size(), 3u) << "each key previewed exactly once, though F1 travels up to the window";
    // The first preview sees an empty box, so the preview runs before the box takes the key.
    EXPECT_EQ(seen[0], std::make_pair(int(Qt::Key_7), QString()));
    // By the time X is previewed the box holds "7", so the unconsumed 7 did reach the box.
    EXPECT_EQ(seen[1], std::make_pair(int(Qt::Key_X), QString("7")));
    EXPECT_EQ(seen[2].first, int(Qt::Key_F1));
    EXPECT_EQ(box->text(), "7") << "the consumed X never reached the box";

    // Keys of other windows are not previewed.
    QLineEdit other;
    other.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&other, &press);
    EXPECT_EQ(seen.size(), 3u);
}

// A key typed into a text field of the pages is the field's alone: it is not
// noted for the view, where a digit would be a command once the view has the
// pointer. Typed anywhere else in the window it is noted.
TEST_F(MainFormTest, KeysTypedIntoAFieldAreNotNotedForTheView) {
    auto form = make_form();
    form->show();
    // controls().as looks the widget up by its control name and casts it to a QLineEdit.
    auto* box = form->controls().as<QLineEdit>("textBox3");
    ASSERT_NE(box, nullptr);
    box->setText("");
    box->setFocus();
    ASSERT_TRUE(test::wait_for([&] { return QApplication::focusWidget() == box; }));
    // keypressed and keypressed_value are globals read by the view, so they are reset before the
    // check and again at the end.
    keypressed = 0;
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QApplication::sendEvent(box, &two);
    EXPECT_EQ(box->text(), "2") << "the field takes what is typed";
    EXPECT_EQ(keypressed, 0) << "a digit typed into a field is not noted for the view";
    box->clearFocus();
    ASSERT_TRUE(test::wait_for([&] { return QApplication::focusWidget() != box; }));
    // Sent to the window itself, with no field focused, the digit is noted and its value is 2.
    QApplication::sendEvent(form.get(), &two);
    EXPECT_EQ(keypressed, 1) << "typed with no field in focus, the digit is noted";
    EXPECT_EQ(keypressed_value, 2);
    // These resets keep the globals from leaking into later tests.
    keypressed = 0;
    keypressed_value = 0;
}

// F5 anywhere in the window opens the console window with the lines written
// so far, and later lines follow; the "Console" box opens the same window.
TEST_F(MainFormTest, F5OpensTheConsoleWindow) {
    // This test builds its own Form1 because it needs the console callback in Services; written
    // collects every line that callback gets.
    std::vector<std::string> written;
    display_ = std::make_unique<FixedDisplay>(DisplaySize{1920, 1080});
    auto form = std::make_unique<Form1>(Services{ui_, *display_, serial_ports_, settings_, view3d_, links_, store_,
                                                 [&](std::string_view line) { written.emplace_back(line); }});
    form->show();
    // A line written before any console window exists must still show up once the window opens.
    console_sink()("first line");
    ASSERT_EQ(form->console_window(), nullptr);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &f5);
    // wait_for polls because the window may show after the key event has returned.
    ASSERT_TRUE(test::wait_for([&] { return form->console_window() && form->console_window()->isVisible(); }))
        << "F5 opened no console window";
    ConsoleWindow* console = form->console_window();
    EXPECT_EQ(console->windowTitle(), "Console");
    EXPECT_TRUE(console->text().endsWith("first line")) << console->text().toStdString();
    console_sink()("second line");
    // Lines written while the window is open are appended after the earlier ones, one per line.
    EXPECT_TRUE(console->text().endsWith("first line\nsecond line")) << console->text().toStdString();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.back(), "second line") << "the console still gets its lines";
    // Closing it unticks "Console"; ticking the box opens it again.
    form->controls().as<QCheckBox>("debug_console")->setChecked(true);
    console->close();
    ASSERT_TRUE(test::wait_for([&] { return form->console_window() == nullptr; }));
    EXPECT_FALSE(store_.checked("debug_console"));
    // A click turns the box back on, which opens a new console window that still holds the earlier
    // lines.
    form->controls().as<QCheckBox>("debug_console")->click();
    ASSERT_TRUE(test::wait_for([&] { return form->console_window() && form->console_window()->isVisible(); }))
        << "the Console box opened no window";
    EXPECT_TRUE(form->console_window()->text().endsWith("first line\nsecond line"));
}

TEST_F(MainFormTest, TrayIconHasItsTipAndAnEmptyMenu) {
    auto form = make_form();
    ASSERT_NE(form->notifyIcon1(), nullptr);
    EXPECT_EQ(form->notifyIcon1()->toolTip(), "ZARK");
    // The tray icon's context menu is the window's own menu object, and the menu has no actions.
    EXPECT_EQ(form->notifyIcon1()->contextMenu(), form->contextMenuStrip1());
    ASSERT_NE(form->contextMenuStrip1(), nullptr);
    EXPECT_TRUE(form->contextMenuStrip1()->actions().isEmpty());
    // The icon must be non-null; a null icon would leave nothing to show in the tray.
    EXPECT_FALSE(form->notifyIcon1()->icon().isNull());
}

TEST_F(MainFormTest, DoubleClickOnTheTrayShowsTheWindow) {
    auto form = make_form();
    form->hide();
    // The tray signal is emitted directly: a single Trigger leaves the window hidden, and only
    // DoubleClick shows it.
    emit form->notifyIcon1()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form->isVisible());
    emit form->notifyIcon1()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
}

// Help windows: each click opens a new window; pictures sit at their places in
// their own sizes; a missing picture is reported once and the window still opens.
TEST_F(MainFormTest, HelpWindowsOpenAsNewWindowsWithTheirPictures) {
    test::WorkingFolder folder("help");
    // The pictures are given the sizes that the picture boxes are then expected to take.
    folder.picture("capture.bmp", 904, 174);
    folder.picture("capture2.bmp", 904, 235);
    auto form = make_form();
    // on_top is set first so that opening help can be seen to clear it.
    ui_.on_top = true;
    Form3* first = form->open_expression_builder_help();
    // A second call opens a second window instead of reusing the first.
    Form3* second = form->open_expression_builder_help();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(ui_.on_top) << "the main window stops being kept on top";
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->windowTitle(), "Expression builder help page");
    EXPECT_EQ(first->size(), QSize(1115, 575));
    ASSERT_EQ(first->picture_boxes().size(), 2);
    // The boxes sit at x 21, at y 12 and y 1392, each exactly its picture's size.
    EXPECT_EQ(first->picture_boxes()[0]->geometry(), QRect(21, 12, 904, 174));
    EXPECT_EQ(first->picture_boxes()[1]->geometry(), QRect(21, 1392, 904, 235));
    EXPECT_TRUE(first->missing_pictures().isEmpty());
    EXPECT_TRUE(ui_.of_kind("message").empty());
    first->close();
    EXPECT_TRUE(second->isVisible()) << "help windows are independent";
    second->close();
}

// Pictures 2 and 4 of five are absent; missing_pictures lists both, but only one message is shown.
TEST_F(MainFormTest, MissingHelpPicturesAreReportedOnceAndTheWindowStillOpens) {
    test::WorkingFolder folder("help_missing");
    folder.picture("bookmark_help1.bmp", 771, 164);
    folder.picture("bookmark_help3.bmp", 771, 722);
    folder.picture("bookmark_help5.bmp", 771, 50);
    // The assets folder exists but is empty, so the missing pictures are not found there either.
    std::filesystem::create_directories(folder.path() / "assets");
    auto form = make_form();
    Form4* help = form->open_bookmarking_help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Bookmarking help page");
    EXPECT_EQ(help->size(), QSize(874, 673));
    EXPECT_EQ(help->missing_pictures(), (QStringList{"bookmark_help2.bmp", "bookmark_help4.bmp"}));
    ASSERT_EQ(ui_.of_kind("message").size(), 1u);
    EXPECT_EQ(ui_.of_kind("message")[0].text,
              "Please copy across all ZARK files to the folder, or uninstall and reinstall ZARK");
    const QList<QLabel*>& boxes = help->picture_boxes();
    // All five boxes are still made; the boxes of the present pictures keep their places and sizes
    // at x 27.
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes[0]->geometry(), QRect(27, 36, 771, 164));
    EXPECT_EQ(boxes[2]->geometry(), QRect(27, 1410, 771, 722));
    EXPECT_EQ(boxes[4]->geometry(), QRect(27, 2578, 771, 50));
    // Missing help pictures do not end the program.
    EXPECT_FALSE(form->exit_requested());
    help->close();
}

}  // namespace
}  // namespace zark::ketravon
