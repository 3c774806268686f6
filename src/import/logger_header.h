// The two header sectors of a logger recording: the command sector (sensor
// letters, rate code, range, GPS and duty-cycle settings, as ASCII) and the
// header sector (calibration constants and the structure code that selects a
// sector layout). Both write the import globals of import/state.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui_port.h"

namespace zark {

inline constexpr int kSectorBytes = 512;

// Clears every flag the two header sectors set, and sets byte_length to 5.
void reset_logger_flags();

// Origin of the sensor letters: 8 when the sector begins "man", 2 when byte 1
// is ",", else 0.
int sensor_letter_origin(std::span<const std::uint8_t> sector);

// g per count for a two-digit range code ("02", "04", "08", "16"); the second
// table serves the structure codes ZBO and CVO. 0 for an unknown code.
double range_coefficient(std::string_view digits, bool second_table);

// Evaluates the command sector (sector 0, 512 bytes): sensor letters,
// byte_length, rate code and freq_det_val, range, GPS, duty cycle.
// Returns the range code's digits ("" when none) for the structure codes that
// read it from the second table.
std::string evaluate_command_sector(std::span<const std::uint8_t> sector);
// Nothing when the command sector's rate code (bytes 9-10) is one the header
// defines or bytes 108-111 give the rate ("A" and three digits); else a phrase
// saying the rate is not known and that `kept_rate` Hz, the rate box's value
// from before, would be used.
std::optional<std::string> rate_code_problem(std::span<const std::uint8_t> sector, std::string_view kept_rate);

// Evaluates the structure code and cut mark of the header sector (sector 1).
// ZBO and ZVO ask "Kobbin Vantalog?" through `ui`.
void evaluate_structure_code(std::span<const std::uint8_t> sector, const std::string& range_digits, UiPort& ui);

// Reads the calibration sets named by the structure flags from the header sector.
void read_calibration_sets(std::span<const std::uint8_t> sector);

// True when a sector layout (decoded block by block) was selected.
bool sector_mode_selected();
// Records per sector of the selected sector layout (the decoder's dispatch
// order); 1 in record mode.
int sector_records_per_block();

// The logging parameters a logger file's two header sectors (its first 1024
// bytes; a shorter file gives what it holds) describe: "Command string: " and
// the first sector's characters up to its first zero byte; "Special
// characters: " and the structure the three letters at bytes 494 to 496 of
// the second sector name (byte 497 tells the two ZVR builds apart).
struct LoggerCommandStrings {
    std::string command;
    std::string special;
};
LoggerCommandStrings logger_command_strings(std::span<const std::uint8_t> head);

}  // namespace zark
