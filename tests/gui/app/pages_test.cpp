// The main window's pages as a user sees them at the start size: every page
// holds its controls without scrolling. With $ZARK_SCREENSHOT_DIR set, each
// page is saved as a picture there.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdlib>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/display_state.h"
#include "gui/app/gui_fixture.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"

namespace zark::ketravon {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.folder = std::filesystem::temp_directory_path() / ("zark_pages_settings_" + std::to_string(::getpid()));
        form_ = std::make_unique<Form1>(
            Services{ui_, display_, serial_ports_, settings_, view3d_, links_, store_, {}, {}});
        form_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form_.reset();
        release_view3d_placeholder();
        std::filesystem::remove_all(settings_.folder);
    }

    // Makes the page current in its tab control and in every tab control around it.
    void show_page(QWidget* page) {
        for (QWidget* w = page; w && w != form_.get(); w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentWidget(page);
            if (w->parentWidget() && qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) page = w;
        }
        QApplication::processEvents();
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

// Pages that hold more than a 208-pixel-high tab area can show at a readable
// text size; they scroll, and say why here. Every other page must fit.
const std::map<std::string_view, std::string_view> kPagesThatScroll = {
    {"tabPage13", "46 column check boxes of the extended list"},
    {"tab_save", "option captions as long as the page is wide, beside the range panel"},
    {"tabPage26", "the bookmark chooser, colour boxes and seven action buttons"},
    {"tab_mag_calibration", "offsets, ellipsoid ratios, median filter and the centroids with their intervals"},
    {"tabPage31", "the start point's seven fields wrap to two rows in the narrow tab beside the colour bars"},
    {"tab_2d_sliders", "the 2D track bars, then the FFT histogram, the FFT scrape settings and slider limits, VeDBA histogram, sampling estimate and both fly-wire offset groups"},
    {"tab_marked_events", "the Marked Event clearing, merging and marking rows, then the bitwise channel's copy, clear and file buttons"},
    {"tab_gps", "the loads, syncs, exports, point-to-point stepping and speed rows, the resampling button, then the manipulation box with its size and the map buttons"},
    {"gps_elevation", "the grid's extent, spans and divisions, the four elevation-file buttons and the terrain's sea, water level, ground offset and light rows"},
    {"gps_environ_behav_tab", "the search's two rules with their values and buttons above the multi-line list of searches"},
    {"tab_differentials_entry", "the processed list beside the colour and coefficient, then the range, smoothing, offset and amplitude rows of the chosen channel"},
    {"wireless_tab", "the port, buffer, filter, correction and read-out rows above the six live bars"},
};

TEST_F(PagesTest, EveryPageFitsWithoutScrolling) {
    const char* shots = std::getenv("ZARK_SCREENSHOT_DIR");
    int pages = 0;
    for (const ControlRow& row : control_table()) {
        if (row.kind != ControlKind::tab_page) continue;
        QWidget* page = form_->findChild<QWidget*>(qs(row.name));
        ASSERT_NE(page, nullptr) << row.name;
        show_page(page);
        ASSERT_TRUE(page->isVisible()) << row.name;
        ++pages;
        if (shots) form_->grab().save(QString("%1/page_%2.png").arg(shots, qs(row.name)));
        auto* scroll = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        if (!scroll || !scroll->isVisible()) continue;
        if (kPagesThatScroll.count(row.name)) continue;
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << row.name << " (\"" << row.caption << "\") needs scrolling: its controls take "
            << scroll->widget()->height() << " px of " << scroll->viewport()->height();
    }
    EXPECT_GT(pages, 10);
}

// A box's label sits beside it, on the same line, and reads the row's label;
// a control whose work is not built is disabled and says so.
TEST_F(PagesTest, LabelsSitBesideTheirBoxes) {
    int labelled = 0;
    for (const ControlRow& row : control_table()) {
        if (row.label.empty()) continue;
        QWidget* box = form_->controls().widget(row.name);
        ASSERT_NE(box, nullptr) << row.name;
        QWidget* page = box;
        while (page && !qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
            page = page->parentWidget();
        if (!page) continue;
        show_page(page);
        if (!box->isVisible()) continue;
        QLabel* beside = nullptr;
        for (auto* label : box->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->text() == qs(row.label)) beside = label;
        ASSERT_NE(beside, nullptr) << row.name << " has no label \"" << row.label << "\" beside it";
        EXPECT_TRUE(beside->isVisible()) << row.name;
        // A check box reads its label on its right, a box on its left.
        if (qobject_cast<QAbstractButton*>(box))
            EXPECT_GE(beside->x(), box->geometry().right()) << row.name << ": the label is not on the right";
        else
            EXPECT_LE(beside->geometry().right(), box->x()) << row.name << ": the label is not on the left";
        EXPECT_GT(beside->geometry().bottom(), box->y()) << row.name << ": not on the box's line";
        EXPECT_LT(beside->y(), box->geometry().bottom()) << row.name << ": not on the box's line";
        ++labelled;
    }
    EXPECT_GE(labelled, 100);
    auto* elevation = form_->controls().widget("preload_elevation_data");
    ASSERT_NE(elevation, nullptr);
    // The elevation preload is built: enabled, with no "Not available yet" note.
    EXPECT_TRUE(elevation->isEnabled());
    EXPECT_TRUE(elevation->toolTip().isEmpty());
    // The GPS preload button is built: enabled, with its own tool tip.
    auto* gps = form_->controls().widget("load_gps_raw_file");
    ASSERT_NE(gps, nullptr);
    EXPECT_TRUE(gps->isEnabled());
    EXPECT_EQ(gps->toolTip(), "Pre-load a csv file of GPS data");
    EXPECT_TRUE(form_->controls().widget("convertnow")->toolTip().isEmpty());
}

// The page a control sits on (the widget directly inside a tab control).
QWidget* page_of(QWidget* w) {
    while (w && !qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
        w = w->parentWidget();
    return w;
}

// Whether two widgets share a line of their page (their vertical spans overlap).
bool on_one_line(QWidget* a, QWidget* b) {
    const QRect ra(a->mapTo(a->window(), QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint(0, 0)), b->size());
    return ra.top() < rb.bottom() && rb.top() < ra.bottom() && ra.right() <= rb.left();
}

// A "Set" stays beside the box it sets, and the boxes of an X, Y, Z triple on
// one line, however the page wraps.
TEST_F(PagesTest, ControlsStayBesideWhatTheyBelongTo) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"gps_mean_velocity_window_tb", "gps_mean_velocity_window_button"},
        {"gps_vel_stepping_tb", "gps_vel_stepping_set_button"},
        {"pressure_subtract_tb", "pressure_subtract_set_button"},
        {"geomag_offset_x_tb", "geomag_offset_y_tb"},
        {"geomag_offset_y_tb", "geomag_offset_z_tb"},
        {"centroid_x_tb", "centroid_y_tb"},
        {"centroid_y_tb", "centroid_z_tb"},
    };
    for (const auto& [first, second] : pairs) {
        QWidget* a = form_->controls().widget(first);
        QWidget* b = form_->controls().widget(second);
        ASSERT_TRUE(a && b) << first << ", " << second;
        show_page(page_of(a));
        ASSERT_TRUE(a->isVisible() && b->isVisible()) << first;
        EXPECT_TRUE(on_one_line(a, b)) << second << " is not beside " << first;
    }
    // Every "Set" right after a box of its page, on every page.
    int sets = 0;
    const ControlRow* previous = nullptr;
    for (const ControlRow& row : control_table()) {
        const bool after_box = previous && previous->page == row.page &&
                               (previous->kind == ControlKind::text_box || previous->kind == ControlKind::track_bar);
        if (row.kind == ControlKind::button && row.caption == "Set" && after_box) {
            QWidget* box = form_->controls().widget(previous->name);
            QWidget* set = form_->controls().widget(row.name);
            QWidget* page = box ? page_of(box) : nullptr;
            if (page) show_page(page);
            if (page && box->isVisible() && set->isVisible()) {
                EXPECT_TRUE(on_one_line(box, set)) << row.name << " wrapped away from " << previous->name;
                ++sets;
            }
        }
        if (!row.page.empty()) previous = &row;
    }
    EXPECT_GE(sets, 5);
}

// Lets the layouts take what changed (their requests are posted events).
void settle_layouts() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// A box is as wide as the value it shows; captions that change leave the
// other controls of their page where they were.
TEST_F(PagesTest, BoxesFitTheirValuesAndCaptionsDoNotMoveThePage) {
    auto* latitude = form_->controls().as<QLineEdit>("gps_ptp_latitude");
    ASSERT_NE(latitude, nullptr);
    QWidget* gps = page_of(latitude);
    show_page(gps);
    store_.set_text("gps_ptp_latitude", "51.600018");
    store_.set_text("gps_ptp_longitude", "-120.123456");
    form_->controls().sync_from_store();
    settle_layouts();
    for (auto* box : {latitude, form_->controls().as<QLineEdit>("gps_ptp_longitude")}) {
        const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4;
        EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->text()))
            << box->objectName().toStdString() << " cuts "" << box->text().toStdString() << """;
    }
    // The page's controls as they stand, then captions that change in use.
    std::map<QWidget*, QRect> before;
    for (auto* w : gps->findChildren<QAbstractButton*>()) before[w] = QRect(w->mapTo(gps, QPoint(0, 0)), w->size());
    ASSERT_GT(before.size(), 5u);
    store_.set_text("gps_perform_full_sync", "Please Wait");
    store_.set_text("gps_sync_label", "Sync");
    form_->controls().sync_from_store();
    settle_layouts();
    for (const auto& [w, at] : before) {
        if (w->objectName() == "gps_perform_full_sync") continue;
        EXPECT_EQ(QRect(w->mapTo(gps, QPoint(0, 0)), w->size()), at) << w->objectName().toStdString() << " moved";
    }
}

// "Show GPS map" makes room for the map (the window grows to the view's
// height + 270, 1150 wide) and "Hide GPS map" takes the window back (here,
// with no recording, to the start screen's size); the GPS page carries the
// manipulation box with its size.
TEST_F(PagesTest, GpsMapButtonsResizeTheWindow) {
    QWidget* page = form_->findChild<QWidget*>("tab_gps");
    ASSERT_NE(page, nullptr);
    show_page(page);
    auto* box = form_->findChild<QAbstractButton*>("gps_table");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "GPS manipulation box");
    auto* width = form_->findChild<QLineEdit*>("gps_width_textbox");
    auto* height = form_->findChild<QLineEdit*>("gps_height_textbox");
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width->text(), "1040");
    EXPECT_EQ(height->text(), "560");
    auto* show = form_->findChild<QPushButton*>("gps_map_button");
    auto* hide = form_->findChild<QPushButton*>("gps_hide_button");
    ASSERT_TRUE(show && hide);
    EXPECT_EQ(show->text(), "Show GPS map");
    EXPECT_EQ(hide->text(), "Hide GPS map");
    EXPECT_EQ(form_->findChild<QPushButton*>("list_gps_3d_data_button")->text(), "Spill the beans");
    show->click();
    QApplication::processEvents();
    EXPECT_EQ(form_->size(), QSize(1150, opengl_3d_height_val + 270));
    hide->click();
    QApplication::processEvents();
    EXPECT_EQ(form_->size(), QSize(1135, 212));
}

}  // namespace
}  // namespace zark::ketravon
