// Set-up shared by the benchmarks that run the analysis loop over a recording
// of their own: the recording written to a fresh folder (removed at the end)
// and the loop's ports with the view's steps and arrays, as the program wires
// them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/per_load_parts.h"
#include "app/resync.h"
#include "core/control_store.h"
#include "loop/analysis_loop.h"
#include "platform/ui_port.h"
#include "recording_writer.h"
#include "view3d/view_switch.h"

namespace zark::bench {

// A record-mode recording of `points` points in a temporary folder named
// after `name`; the program ends when it cannot be written.
struct TempRecording {
    std::filesystem::path dir, file;
    TempRecording(const std::string& name, std::int64_t points) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("zark-" + name + "-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        file = dir / "recording.txt";
        if (!write_record_mode_recording(file, points)) {
            std::perror((name + " bench recording").c_str());
            std::exit(1);
        }
    }
    TempRecording(const TempRecording&) = delete;
    TempRecording& operator=(const TempRecording&) = delete;
    ~TempRecording() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The loop's ports with the view's load steps, `resync` and the view's arrays.
inline LoopPorts view_loop_ports(UiPort& ui, ControlStore& controls) {
    LoopPorts p{ui, controls, {}, {}, {}, {}};
    p.enable_3d_system = enable_3d_system_at_load;
    p.prepare_view_traces = prepare_view_traces_for_split;
    p.resync = [](ControlStore& c) { resync(c); };
    p.view_arrays = view_per_load_parts();
    return p;
}

}  // namespace zark::bench
