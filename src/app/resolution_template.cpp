/*
 * Reads and writes the five-line resolution template. read_resolution_template splits the file
 * into lines at LF and turns each line into a number with whole_number_or_zero.
 * check_for_resolution_file puts the first four numbers into the size boxes, capped at the screen
 * limits, and the fifth into the console checkbox. save_resolution_template does the reverse: it
 * checks the boxes, then writes them in the same order. The only state shared outside the file is
 * the global check_for_resolution_file_found.
 */
#include "app/resolution_template.h"

#include <string>
#include <string_view>

#include "app/state.h"
#include "core/binary_io.h"
#include "loop/trace.h"
#include "core/text_number.h"
#include "core/control_store.h"

namespace zark {
namespace {

// The index into this table is the line of the template, so reading and saving both depend on this
// order.
constexpr const char* kSizeBoxes[4] = {"width_textbox", "height_textbox", "main_form_max_width_tb",
                                       "main_form_max_height_tb"};

// Trailing CR and LF are dropped so CRLF files parse too, for example "1920\r" gives 1920. Values
// beyond ±1,000,000,000 give 0, which keeps the cast to int in range: "3000000000" gives 0.
int whole_number_or_zero(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::optional<std::int64_t> value = parse_integer(line);
    if (!value || *value > 1'000'000'000 || *value < -1'000'000'000) return 0;
    return static_cast<int>(*value);
}

}  // namespace

std::optional<std::array<int, 5>> read_resolution_template(const std::filesystem::path& file) {
    const FileBytes read = read_file(file, kResolutionMaxBytes);
    if (!read) return std::nullopt;
    // A view over the read bytes, so the substrings below copy only one line each.
    const std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    std::array<int, 5> values{};
    std::size_t at = 0;
    // Fills at most five values and stops once the text runs out, so the rest stay 0. For
    // "800\n600\n" (8 bytes): at=0 gives 800 and at=4, then 600 and at=8, then at>=8 breaks,
    // giving [800,600,0,0,0].
    for (int& value : values) {
        if (at >= text.size()) break;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        value = whole_number_or_zero(std::string(text.substr(at, end - at)));
        // Without a final newline, end is text.size() and at passes the end; the check at the top
        // of the next pass then ends the loop.
        at = end + 1;
    }
    return values;
}

void check_for_resolution_file(ControlStore& controls, const std::filesystem::path& folder, int max_width,
                               int max_height) {
    trace_step("check_for_resolution_file");
    const std::optional<std::array<int, 5>> read = read_resolution_template(folder / kResolutionFileName);
    // Records that the file was read, even when its sizes are not usable below.
    check_for_resolution_file_found = read.has_value();
    // A missing file counts as all zeros, so the sizes are left alone and the console box is
    // cleared.
    const std::array<int, 5> values = read.value_or(std::array<int, 5>{});
    // A size of 0 or less would make empty images later: such a template is not used.
    const bool usable = values[0] > 0 && values[1] > 0 && values[2] > 0 && values[3] > 0;
    if (usable) {
        // Each size is capped separately; for example, a width of 2500 with max_width 1900 becomes
        // 1900.
        const int width = values[0] > max_width ? max_width : values[0];
        const int height = values[1] > max_height ? max_height : values[1];
        const int second_width = values[2] > max_width ? max_width : values[2];
        const int second_height = values[3] > max_height ? max_height : values[3];
        controls.set_text(kSizeBoxes[0], std::to_string(width));
        controls.set_text(kSizeBoxes[1], std::to_string(height));
        controls.set_text(kSizeBoxes[2], std::to_string(second_width));
        controls.set_text(kSizeBoxes[3], std::to_string(second_height));
    }
    // Runs whether or not the sizes were usable.
    controls.set_checked("debug_console", values[4] > 0);
}

bool save_resolution_template(ControlStore& controls, const std::filesystem::path& folder, UiPort& ui) {
    trace_step("save_resolution_template_button_Click");
    std::array<std::int64_t, 4> sizes{};
    // All four boxes are checked before anything is written, so a bad box leaves the old file as
    // it was.
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::int64_t> value = parse_integer(controls.text(kSizeBoxes[i]));
        if (!value || *value <= 0 || *value > 1'000'000) {
            ui.show_message("The resolution template was not stored: the width and height boxes must hold whole "
                            "numbers above 0.",
                            "Resolution", MessageIcon::warning);
            return false;
        }
        sizes[static_cast<std::size_t>(i)] = *value;
    }
    std::error_code error;
    // The error_code overload does not throw; if the folder could not be made, the write below
    // fails and its reason is shown.
    std::filesystem::create_directories(folder, error);
    std::string text;
    // Each value is written on its own LF-ended line, followed by 1 or 0 for the console, which is
    // the layout read_resolution_template reads.
    for (std::int64_t size : sizes) text += std::to_string(size) + '\n';
    text += controls.checked("debug_console") ? "1\n" : "0\n";
    std::string why;
    if (!write_text_file(folder / kResolutionFileName, text, &why)) {
        ui.show_message("The resolution template could not be written.\n" + why, "Resolution", MessageIcon::error);
        return false;
    }
    return true;
}

}  // namespace zark
