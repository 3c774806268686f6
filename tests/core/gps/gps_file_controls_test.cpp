// The several-file GPS controls: choosing a file shows its plain colour and
// state; "File shown" changes the chosen file's state only.
#include <gtest/gtest.h>

#include "core/control_store.h"
#include "gps/controls_checks.h"
#include "gps/fixes.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Each test gets a table of six fixes in three files, each file a slab of two (3 × 2 = 6), with a
// colour and a shown flag per file; TearDown clears that table so no test sees another's fixes.
class GpsFileControls : public ::testing::Test {
protected:
    void SetUp() override {
        GpsFixes f;
        f.resize(6);
        f.slab = 2;
        f.file_counts = {2, 2, 2};
        f.file_colour = {{{10, 20, 30}}, {{40, 50, 60}}, {{70, 80, 90}}};
        // File 1 starts hidden; combo index 0 is "Enabled" and 1 is "Disabled", so choosing file 1
        // should show 1 and files 0 and 2 should show 0.
        f.file_enabled = {1, 0, 1};
        install_gps_fixes(std::move(f));
        c.at("multi_gps_file_select_combo").items = {"1: a.bab", "2: b.bab", "3: c.bab"};
        c.at("multi_gps_file_enable_combo").items = {"Enabled", "Disabled"};
    }
    void TearDown() override { clear_gps_fixes(); }
    ControlStore c{control_table(), polled_controls()};
};

TEST_F(GpsFileControls, ChoosingAFileShowsItsColourAndState) {
    struct Case {
        int file;
        const char *red, *green, *blue;
        int shown;
    };
    // Files are chosen in the order 1, 2, 0, so each case moves the selection away from the one
    // before.
    for (const Case& k : {Case{1, "40", "50", "60", 1}, Case{2, "70", "80", "90", 0}, Case{0, "10", "20", "30", 0}}) {
        SCOPED_TRACE(k.file);
        c.set_value("multi_gps_file_select_combo", k.file);
        gps_file_selected(c);
        EXPECT_EQ(c.text("gps_multi_plain_colour_red_tb"), k.red);
        EXPECT_EQ(c.text("gps_multi_plain_colour_green_tb"), k.green);
        EXPECT_EQ(c.text("gps_multi_plain_colour_blue_tb"), k.blue);
        EXPECT_EQ(c.value("multi_gps_file_enable_combo"), k.shown);
        // Shown, not chosen: the pass sees no change of "File shown".
        EXPECT_FALSE(c.changed("multi_gps_file_enable_combo"));
    }
    // Choosing files only reads: every shown flag stays as installed.
    EXPECT_EQ(gps_fixes().file_enabled, (std::vector<std::uint8_t>{1, 0, 1}));
}

TEST_F(GpsFileControls, FileShownChangesOnlyTheChosenFile) {
    c.set_value("multi_gps_file_select_combo", 2);
    c.set_value("multi_gps_file_enable_combo", 1);
    // File 2 with "Disabled" (index 1) clears file_enabled[2] and leaves files 0 and 1 as they
    // were.
    gps_file_shown_changed(c);
    EXPECT_EQ(gps_fixes().file_enabled, (std::vector<std::uint8_t>{1, 0, 0}));
    c.set_value("multi_gps_file_select_combo", 1);
    c.set_value("multi_gps_file_enable_combo", 0);
    // File 1 with "Enabled" (index 0) sets file_enabled[1] to 1.
    gps_file_shown_changed(c);
    EXPECT_EQ(gps_fixes().file_enabled, (std::vector<std::uint8_t>{1, 1, 0}));
    // A selection past the files held changes nothing.
    c.at("multi_gps_file_select_combo").items.push_back("4: gone.bab");
    // The fourth item lets the combo hold index 3 though only files 0 to 2 exist; both handlers
    // then run with that index.
    c.set_value("multi_gps_file_select_combo", 3);
    c.set_value("multi_gps_file_enable_combo", 1);
    gps_file_shown_changed(c);
    gps_file_selected(c);
    EXPECT_EQ(gps_fixes().file_enabled, (std::vector<std::uint8_t>{1, 1, 0}));
}

}  // namespace
}  // namespace zark
