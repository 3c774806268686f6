// Shared set-up of the import tests: every test starts from the same globals.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/channel_matrix.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/block_files.h"
#include "import/logger_header.h"
#include "import/state.h"

namespace zark::test {

inline void reset_import_globals() {
    reset_logger_flags();
    analysis_controls = AnalysisControls{};
    pressure_string = "Pressure hbar";
    gps_data_preloaded = 0;
    skip_gps_sync = false;
    keller_sensor_range = 30;
    audio_triggers.clear();
    audio_triggers_present = false;
    day_counter_info.clear();
    marked_events_global.clear();
    gps_array.clear();
    GPS_coords = 0;
    gps_accum_time.clear();
    gps_dist.clear();
    gps_time_diff.clear();
    gps_coord_counter = 0;
    gps_timer_value_previous = -1;
    max_number_of_events = 0;
    ctr_1000000 = 0;
    target_events = 0;
    graph_data.release();
    // Kinds of file of their own and what their analysis found.
    cap_file = cat_file = qev_file = obx_file = zark_file = 0;
    ombrel2 = ombrel_magwheel = ombrel_remag = ombrel20_865Hz = ombrel20_acc_1000Hz = 0;
    block_file_data_blocks.clear();
    zark_header = ZarkHeader{};
    zark_file_codes.clear();
    cyph_fail = cyph_tested = 0;
}

// A split change clears only the rows the matrix counts as written: a decoder
// must mark every row it fills, and should mark no more than its layout's
// rows. Checks that every row holding a value over the first n points is
// marked, and that at most `most_rows` rows are.
inline void expect_decoded_rows_marked(const ChannelMatrix& m, std::int64_t n, int most_rows) {
    int marked = 0;
    std::string unmarked;
    for (int c = 0; c < m.channels(); ++c) {
        if (m.row_written(c)) {
            ++marked;
            continue;
        }
        for (std::int64_t i = 0; i < n; ++i)
            if (m.at(c, i) != 0) {
                unmarked += " " + std::to_string(c);
                break;
            }
    }
    EXPECT_EQ(unmarked, "") << "rows holding values but not counted as written";
    EXPECT_LE(marked, most_rows) << "rows counted as written";
}

}  // namespace zark::test
