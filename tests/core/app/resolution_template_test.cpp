// The resolution template: reading (missing, zero width, capped, short or
// unreadable, LF and CRLF) and storing.
#include <gtest/gtest.h>

#include <fstream>

#include "app/resolution_template.h"
#include "app/state.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// The five values a resolution template carries: four box texts and the debug console tick. The
// defaulted equality lets a single EXPECT_EQ compare all five, with the case label naming any
// mismatch.
struct Boxes {
    std::string width, height, second_width, second_height;
    bool console;
    bool operator==(const Boxes&) const = default;
};

// Reads the boxes in the same order as the template's lines: width, height, second width, second
// height, then the console tick.
Boxes boxes(const ControlStore& c) {
    return {c.text("width_textbox"), c.text("height_textbox"), c.text("main_form_max_width_tb"),
            c.text("main_form_max_height_tb"), c.checked("debug_console")};
}

// Each case starts from a fresh folder and a fresh store primed with the start boxes, then runs
// check_for_resolution_file with caps of 1900 by 990. A missing file or a short file keeps the
// start texts but unticks the console. A zero first line, an unreadable width or a negative height
// leaves every box as it was, tick included. Values over a cap are cut to it: 5000 and 6000 both
// become "1900", and 4000 becomes "990".
TEST(ResolutionTemplate, ReadingCases) {
    struct Case {
        const char* label;
        const char* content;  // nullptr: no file
        Boxes expected;
    };
    // The start texts differ from every value written in any template, so a box that was not
    // overwritten is visible in the result.
    const Boxes start{"10", "20", "30", "40", true};
    const Case cases[] = {
        {"missing", nullptr, {"10", "20", "30", "40", false}},
        {"first line 0", "0\n700\n800\n900\n1\n", {"10", "20", "30", "40", true}},
        {"LF", "1200\n700\n1300\n800\n0\n", {"1200", "700", "1300", "800", false}},
        {"CRLF", "1200\r\n700\r\n1300\r\n800\r\n1\r\n", {"1200", "700", "1300", "800", true}},
        {"oversized width capped", "5000\n700\n6000\n800\n0\n", {"1900", "700", "1900", "800", false}},
        {"oversized height capped", "1200\n4000\n1300\n4000\n0\n", {"1200", "990", "1300", "990", false}},
        {"short file", "1200\n700\n", {"10", "20", "30", "40", false}},
        {"unreadable width", "abc\n700\n800\n900\n1\n", {"10", "20", "30", "40", true}},
        {"negative height", "1200\n-5\n1300\n800\n1\n", {"10", "20", "30", "40", true}},
        {"no final line end", "1200\n700\n1300\n800\n1", {"1200", "700", "1300", "800", true}},
    };
    // A new TempFolder per case keeps one case's file from reaching the next.
    for (const Case& c : cases) {
        test::TempFolder folder("zark_resolution");
        // Binary mode writes the bytes exactly as given, so the CRLF case really hands "\r\n" line
        // ends to the reader.
        if (c.content != nullptr) std::ofstream(folder.path() / "resolution.ini", std::ios::binary) << c.content;
        ControlStore controls{control_table(), polled_controls()};
        controls.set_text("width_textbox", start.width);
        controls.set_text("height_textbox", start.height);
        controls.set_text("main_form_max_width_tb", start.second_width);
        controls.set_text("main_form_max_height_tb", start.second_height);
        controls.set_checked("debug_console", start.console);
        check_for_resolution_file(controls, folder.path(), 1900, 990);
        EXPECT_EQ(boxes(controls), c.expected) << c.label;
        // The found flag follows only whether a file exists. It is also raised when the file's
        // values are rejected, as in the zero, short, unreadable and negative cases.
        EXPECT_EQ(check_for_resolution_file_found, c.content != nullptr) << c.label;
    }
}

// A folder, or a file longer than a template may be, is no template: it is
// not read and the boxes keep their sizes. Spaces after the values are kept
// within that size and read.
TEST(ResolutionTemplate, WhatIsNotATemplateIsNotRead) {
    {
        test::TempFolder folder("zark_resolution");
        std::ofstream(folder.path() / "resolution.ini", std::ios::binary)
            << "1200\r\n700\r\n1300\r\n800\r\n1\r\n" + std::string(200, ' ');
        // The reader returns an empty optional when there is no template. Otherwise it holds the
        // parsed lines by position: index 0 is the width (1200) and index 4 is the console flag
        // (1), even with 200 trailing spaces.
        const auto read = read_resolution_template(folder.path() / "resolution.ini");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ((*read)[0], 1200);
        EXPECT_EQ((*read)[4], 1);
    }
    // Five lines followed by kResolutionMaxBytes spaces, so the file is larger than the limit by
    // the length of the lines.
    const std::string padded = "1200\n700\n1300\n800\n1\n" + std::string(kResolutionMaxBytes, ' ');
    // A folder named resolution.ini and an over-long file must both be refused the same way.
    for (const bool folder_in_place : {true, false}) {
        SCOPED_TRACE(folder_in_place ? "folder" : "longer than a template");
        test::TempFolder folder("zark_resolution");
        if (folder_in_place) std::filesystem::create_directory(folder.path() / "resolution.ini");
        else std::ofstream(folder.path() / "resolution.ini", std::ios::binary) << padded;
        EXPECT_FALSE(read_resolution_template(folder.path() / "resolution.ini").has_value());
        ControlStore controls{control_table(), polled_controls()};
        controls.set_text("width_textbox", "10");
        check_for_resolution_file(controls, folder.path(), 1900, 990);
        // Unlike a readable file with bad values, a non-template does not raise the found flag,
        // and the width box keeps "10".
        EXPECT_FALSE(check_for_resolution_file_found);
        EXPECT_EQ(controls.text("width_textbox"), "10");
    }
}

// Storing writes each value on its own LF-terminated line, the tick as 1, with no CR. A second
// store with fresh boxes then reads the file back to the same five values, which shows that save
// and check agree on the format.
TEST(ResolutionTemplate, StoreWritesFiveLinesAndReadsBack) {
    test::TempFolder folder("zark_resolution");
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
    controls.set_text("width_textbox", "1500");
    controls.set_text("height_textbox", "820");
    controls.set_text("main_form_max_width_tb", "1600");
    controls.set_text("main_form_max_height_tb", "900");
    controls.set_checked("debug_console", true);
    ASSERT_TRUE(save_resolution_template(controls, folder.path(), ui));
    std::ifstream in(folder.path() / "resolution.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1500\n820\n1600\n900\n1\n");

    // This store starts with its default boxes, so every matching value must come from the file.
    // 1500, 820, 1600 and 900 are all under the 1900 by 990 caps, so none is cut.
    ControlStore other{control_table(), polled_controls()};
    check_for_resolution_file(other, folder.path(), 1900, 990);
    EXPECT_EQ(boxes(other), (Boxes{"1500", "820", "1600", "900", true}));
}

// A disk that fills while the template is stored keeps the one stored
// before and leaves no partial file.
TEST(ResolutionTemplate, ADiskThatFillsKeepsTheTemplateStoredBefore) {
    test::TempFolder folder("zark_resolution");
    ControlStore controls{control_table(), polled_controls()};
    controls.set_text("width_textbox", "1500");
    controls.set_text("height_textbox", "820");
    controls.set_text("main_form_max_width_tb", "1600");
    controls.set_text("main_form_max_height_tb", "900");
    test::ScriptedUi ui;
    // The first save runs without a size limit and leaves a good template, whose bytes serve as
    // the reference for the failed saves.
    ASSERT_TRUE(save_resolution_template(controls, folder.path(), ui));
    const auto old = test::bytes_of_file(folder.path() / "resolution.ini");
    controls.set_text("width_textbox", "1700");
    // Room for 0, 3 and 10 bytes. Each is less than the five lines need, since
    // "1700\n820\n1600\n900\n" alone is 18 bytes.
    for (const std::int64_t room : {0, 3, 10}) {
        SCOPED_TRACE(room);
        test::ScriptedUi full;
        {
            // The limit holds only inside this scope, so the checks below run on a normal disk.
            test::FullDisk disk(room);
            EXPECT_FALSE(save_resolution_template(controls, folder.path(), full));
        }
        // Each failed save shows exactly one message: a fixed sentence, then the system's error
        // text on its own line.
        ASSERT_EQ(full.of_kind("message").size(), 1u);
        EXPECT_EQ(full.of_kind("message")[0].text,
                  "The resolution template could not be written.\nNo space left on device");
        // The earlier template must survive byte for byte, and the folder must hold no name but
        // resolution.ini, so no partial or temporary file is left behind.
        EXPECT_EQ(test::bytes_of_file(folder.path() / "resolution.ini"), old);
        EXPECT_EQ(test::names_in(folder.path()), std::set<std::string>{"resolution.ini"});
    }
}

// The height box holds no whole number, so the save returns false, creates no file, and shows one
// message.
TEST(ResolutionTemplate, StoreRefusesABoxWithoutAWholeNumber) {
    test::TempFolder folder("zark_resolution");
    test::ScriptedUi ui;
    ControlStore controls{control_table(), polled_controls()};
    controls.set_text("width_textbox", "1500");
    controls.set_text("height_textbox", "wide");
    controls.set_text("main_form_max_width_tb", "1600");
    controls.set_text("main_form_max_height_tb", "900");
    EXPECT_FALSE(save_resolution_template(controls, folder.path(), ui));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "resolution.ini"));
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
}

}  // namespace
}  // namespace zark
