// The entry of the display-size template fuzzer and of its corpus regression
// test: the bytes are the template file; what it sets in the size boxes is
// stored by the program's own "Store as default resolution" and read back,
// and must come back the same.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "app/resolution_template.h"
#include "app/state.h"
#include "core/control_store.h"
#include "core/text_number.h"
#include "format_entries.h"
#include "platform/silent_ui.h"
#include "ui/control_table.h"

namespace zark::fuzzing {

inline RoundTrip run_resolution(std::span<const std::uint8_t> data, const std::filesystem::path& folder) {
    RoundTrip r;
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / kResolutionFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    static ControlStore controls{control_table(), polled_controls()};
    controls.reset_to_start();
    check_for_resolution_file(controls, folder, 1'000'000, 1'000'000);
    r.accepted = check_for_resolution_file_found;
    SilentUi ui;
    if (!save_resolution_template(controls, folder, ui)) return r;  // boxes that cannot be stored
    const auto again = read_resolution_template(folder / kResolutionFileName);
    constexpr const char* kBoxes[4] = {"width_textbox", "height_textbox", "main_form_max_width_tb",
                                       "main_form_max_height_tb"};
    if (!again) {
        r.same = false;
        r.what = "the stored template was not read";
        return r;
    }
    for (int i = 0; i < 4; ++i) {
        if (std::to_string((*again)[static_cast<std::size_t>(i)]) != controls.text(kBoxes[i])) {
            r.same = false;
            r.what = std::string(kBoxes[i]) + " \"" + controls.text(kBoxes[i]) + "\" came back as " +
                     std::to_string((*again)[static_cast<std::size_t>(i)]);
        }
    }
    if (((*again)[4] > 0) != controls.checked("debug_console")) {
        r.same = false;
        r.what = "the debug console switch did not come back";
    }
    return r;
}

}  // namespace zark::fuzzing
