/*
 * Checks logger_command_strings, which reads a logger header of two 512-byte sectors. The first
 * sector gives the command string, and structure letters in the second sector pick a sensor
 * description. It also checks the button that shows and hides the viewer box holding both strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/logging_parameters.h"
#include "core/control_store.h"
#include "import/logger_header.h"
#include "loop/state.h"
#include "ui/control_table.h"
#include "view3d/state.h"

namespace zark {
namespace {

// Builds a zero-filled 1024-byte header. The command goes at byte 0, so the zero fill ends it. The
// letters go at byte 494 of the second sector, which is byte 1006 overall.
std::vector<std::uint8_t> header(const char* command, const char* letters) {
    std::vector<std::uint8_t> head(1024, 0);
    std::memcpy(head.data(), command, std::strlen(command));
    std::memcpy(head.data() + 512 + 494, letters, std::strlen(letters));
    return head;
}

// The command string runs to the first zero byte of the first sector; the
// structure letters of the second sector choose the description.
TEST(LoggerCommandStrings, FromTheTwoHeaderSectors) {
    struct Case {
        const char* letters;
        const char* special;
    };
    // "ZVRO" and "ZVRX" both report "ZVR" but name different sensors, so more than the first three
    // letters is read.
    const Case cases[] = {
        {"ZBO", "ZBO\r\nAccelerometer and Magnetometer only\r\nEfficient sector handling"},
        {"ZVRO", "ZVR\r\nAccelerometer, Magnetometer, Temperature, Pressure at 40:13:4:4 sampling ratio\r\n"
                 "BMP085 Bosch pressure sensor, Acc ADXL345, Mag HMC5883L"},
        {"ZVRX", "ZVR\r\nAccelerometer, Magnetometer, Temperature, Pressure at 40:13:4:4 sampling ratio\r\n"
                 "BMP180 Bosch pressure sensor, LSM303DLHC Acc/Mag"},
        {"ZVO", "ZVO\r\nAccelerometer, Magnetometer, Temperature, Pressure at 40:13:4:4 sampling ratio\r\n"
                "BMP280 Bosch pressure sensor, LSM303DLHC Acc/Mag"},
        {"VBQ", "VBQ\r\nAccelerometer, Magnetometer, Speed Mag, Temperature, Pressure at 40:13:13:4:4 sampling "
                "ratio\r\nKeller depth pressure sensor, LSM303DLHC Acc/Mag"},
        {"QQQ", ""},  // letters of no known structure
    };
    for (const Case& k : cases) {
        const LoggerCommandStrings s = logger_command_strings(header("R40 S1", k.letters));
        EXPECT_EQ(s.command, "Command string: R40 S1") << k.letters;
        EXPECT_EQ(s.special, std::string("Special characters: ") + k.special) << k.letters;
    }
    // A first sector without a zero byte ends at the sector; a file shorter
    // than the letters names no structure.
    std::vector<std::uint8_t> full(1024, 'A');
    // With no zero byte in the first sector, the command is exactly the 512 bytes of that sector
    // and never runs on into the second.
    EXPECT_EQ(logger_command_strings(full).command, "Command string: " + std::string(512, 'A'));
    // 600 bytes end before byte 1006, so no letters are read and the description is empty after
    // its prefix.
    const std::vector<std::uint8_t> short_head(600, 0);
    EXPECT_EQ(logger_command_strings(short_head).special, "Special characters: ");
    // An empty header still gives both prefixes.
    EXPECT_EQ(logger_command_strings({}).command, "Command string: ");
}

TEST(LoggingParameters, TheButtonShowsAndHidesTheStrings) {
    ControlStore c{control_table(), polled_controls()};
    // view_command_string_bool starts false, so the first click opens the viewer. The viewer joins
    // the two strings with a newline, and the button's caption flips at each click.
    command_string_actual = "Command string: R40";
    command_string_actual_special = "Special characters: ZBO";
    view_command_string_bool = false;
    view_command_string_click(c);
    EXPECT_TRUE(c.at("view_command_string_tb").visible);
    EXPECT_EQ(c.text("view_command_string_tb"), "Command string: R40\nSpecial characters: ZBO");
    EXPECT_EQ(c.text("view_command_string_button"), "Close command string viewer");
    view_command_string_click(c);
    EXPECT_FALSE(c.at("view_command_string_tb").visible);
    EXPECT_EQ(c.text("view_command_string_button"), "View command string");
    // These globals are set to fixed text so that later tests do not see this test's strings.
    command_string_actual = "Command string";
    command_string_actual_special = "Special chars";
}

}  // namespace
}  // namespace zark
