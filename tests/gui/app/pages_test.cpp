// The main window's pages as a user sees them at the start size: every page
// holds its controls without scrolling. With $ZARK_SCREENSHOT_DIR set, each
// page is saved as a picture there.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdlib>

#include "app/qt/main_form.h"
#include "app/reset.h"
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
    EXPECT_FALSE(elevation->isEnabled());
    EXPECT_EQ(elevation->toolTip(), "Not available yet: GPS elevation and IMASEN files are not built");
    // The GPS preload button is built: enabled, with its own tool tip.
    auto* gps = form_->controls().widget("load_gps_raw_file");
    ASSERT_NE(gps, nullptr);
    EXPECT_TRUE(gps->isEnabled());
    EXPECT_EQ(gps->toolTip(), "Pre-load a csv file of GPS data");
    EXPECT_TRUE(form_->controls().widget("convertnow")->toolTip().isEmpty());
}

}  // namespace
}  // namespace zark::ketravon
