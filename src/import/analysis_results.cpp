/*
 * Snapshots the load's global analysis results when a keeper is built, and either drops the
 * snapshot on commit or moves it back on restore; settle_analysis picks which from the outcome and
 * the user's answer. A keeper must be built before the analysis writes anything, because
 * construction moves the tables out and leaves them empty. Only the first commit or restore has
 * any effect, since both reset the snapshot.
 */
#include "import/analysis_results.h"

#include <utility>

#include "channels/state.h"
#include "import/block_files.h"
#include "import/state.h"

namespace zark {

// Each member initialiser moves or copies one global in declaration order, so constructing Saved
// is itself the snapshot.
struct AnalysisResultsKeeper::Saved {
    DayCounterTable day_counter_info = std::move(zark::day_counter_info);
    std::vector<std::int16_t> day_counter_info_decimals = std::move(zark::day_counter_info_decimals);
    PagedBytes marked_events_global = std::move(zark::marked_events_global);
    std::int64_t max_number_of_events = zark::max_number_of_events;
    std::vector<std::int64_t> block_file_data_blocks = std::move(zark::block_file_data_blocks);
    ZarkHeader zark_header = zark::zark_header;
    int obx_rate_hz = zark::obx_rate_hz;
    Dps310Coefficients obx_dps310 = zark::obx_dps310;
    int global_sampling_freq = zark::global_sampling_freq;
    double g_range_coeff = zark::g_range_coeff;
    AnalysisControls analysis_controls = zark::analysis_controls;
};

AnalysisResultsKeeper::AnalysisResultsKeeper() : saved_(std::make_unique<Saved>()) {
    // The moved-from tables are empty, as an analysis expects before it sizes them.
    zark::day_counter_info.clear();
    zark::day_counter_info_decimals.clear();
    zark::marked_events_global.clear();
    zark::block_file_data_blocks.clear();
}

AnalysisResultsKeeper::~AnalysisResultsKeeper() = default;

void AnalysisResultsKeeper::commit() { saved_.reset(); }

void AnalysisResultsKeeper::restore(bool read_outs) {
    // After a commit or a first restore the snapshot is gone, and this call does nothing.
    if (!saved_) return;
    Saved& s = *saved_;
    zark::day_counter_info = std::move(s.day_counter_info);
    zark::day_counter_info_decimals = std::move(s.day_counter_info_decimals);
    zark::marked_events_global = std::move(s.marked_events_global);
    zark::max_number_of_events = s.max_number_of_events;
    zark::block_file_data_blocks = std::move(s.block_file_data_blocks);
    zark::zark_header = std::move(s.zark_header);
    zark::obx_rate_hz = s.obx_rate_hz;
    zark::obx_dps310 = s.obx_dps310;
    zark::global_sampling_freq = s.global_sampling_freq;
    zark::g_range_coeff = s.g_range_coeff;
    if (read_outs) zark::analysis_controls = std::move(s.analysis_controls);
    saved_.reset();
}

AnalysisOutcome settle_analysis(UiPort& ui, AnalysisResultsKeeper& keeper, AnalysisOutcome outcome,
                                const FileFindings& found) {
    // Only analysed and gps_recovery count as success. Any other outcome gets the tables back but
    // keeps the read-outs the failed analysis wrote.
    if (outcome != AnalysisOutcome::analysed && outcome != AnalysisOutcome::gps_recovery) {
        keeper.restore(false);
        return outcome;
    }
    if (!accept_implausible(ui, "recording", found.problems)) {
        // A declined file also rolls back the read-outs that set_read_outs filled in for it.
        keeper.restore(true);
        return AnalysisOutcome::refused;
    }
    if (found.truncated) {
        const auto n = zark::max_number_of_events;
        show_truncated_recording(ui, n, found.last);
    }
    keeper.commit();
    return outcome;
}

}  // namespace zark
