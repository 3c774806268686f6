/*
 * Allocates the start-up arrays through one helper that fills each vector with a value and turns
 * std::bad_alloc into a message and a false result. The calls are chained with &&, so the first
 * failure stops every later allocation. The live-calibration counters are reset whatever the
 * outcome.
 */
#include "app/first_allocations.h"

#include <new>
#include <vector>

#include "app/state.h"
#include "channels/state.h"
#include "import/state.h"
#include "links/state.h"

namespace zark {

std::string memory_allocation_message(std::string_view name) {
    return "Memory allocation error:  " + std::string(name);
}

namespace {

template <typename T>
bool allocate(std::vector<T>& array, std::size_t count, T value, std::string_view name, UiPort& ui,
              const std::function<bool(std::string_view)>& refuse) {
    try {
        // A refusal from the test hook takes the same path as a real allocation failure.
        if (refuse && refuse(name)) throw std::bad_alloc();
        array.assign(count, value);
        return true;
    } catch (const std::bad_alloc&) {
        // The failed vector is emptied and its capacity released, so no partial array remains.
        array.clear();
        array.shrink_to_fit();
        ui.show_message(memory_allocation_message(name));
        ui.pump_events();
        return false;
    }
}

}  // namespace

bool make_first_allocations(UiPort& ui, const std::function<bool(std::string_view name)>& refuse) {
    bool ok = allocate(fft_hist_array, 100'000, std::int32_t{0}, "fft_hist_array", ui, refuse) &&
              allocate(memblock, 512, std::uint8_t{0}, "memblock", ui, refuse) &&
              allocate(command_line, 113, std::uint8_t{0}, "command_line", ui, refuse);
    struct Ring {
        std::vector<double>* array;
        const char* name;
    };
    const Ring rings[] = {{&realtime_acc, "realtime_acc"},
                          {&realtime_spdacc, "realtime_spdacc"},
                          {&realtime_mag, "realtime_mag"},
                          {&realtime_spdmag, "realtime_spdmag"},
                          {&realtime_acc_median, "realtime_acc_median"},
                          {&realtime_mag_median, "realtime_mag_median"}};
    // Once ok is false, && skips every remaining ring.
    for (const Ring& ring : rings) ok = ok && allocate(*ring.array, 300, 0.0, ring.name, ui, refuse);
    ok = ok && allocate(realtime_calibration, 120'000, 0.0, "realtime_calibration", ui, refuse) &&
         allocate(realtime_calibration_colour, 160'000, 1.0, "realtime_calibration_colour", ui, refuse);
    realtime_average_position_counter = 0;
    realtime_calibration_running = false;
    realtime_calibration_index = 0;
    return ok;
}

}  // namespace zark
