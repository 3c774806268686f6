/*
 * Fills and steps the 3D view's control record: the fixed texts of the bookmark choosers, the
 * reset to start values, copying the bookmark list only when it changed, and the wheel and click
 * steps of panel scale and dimming. The list builders are called by the reset, and each function
 * takes the record it changes as an argument.
 */
#include "core/controls_record.h"

#include <algorithm>
#include <cmath>

namespace zark {

// Built once on the first call and returned by reference; callers that assign it to a record field
// get their own copy.
const std::vector<std::string>& bookmark_action_texts() {
    static const std::vector<std::string> texts{
        "Delete Bookmarks < size (datapoints)",
        "Delete Bookmarks in range and selected category",
        "Delete Bookmarks in range",
        "Delete ALL Bookmarks",
        "Delete current selected Bookmark",
    };
    return texts;
}

const std::vector<std::string>& bookmark_file_action_texts() {
    static const std::vector<std::string> texts{
        "Load Bookmarks (*.bmk) / Behaviour Ethogram (*.csv)",
        "Save Bookmarks (*.bmk)",
        "Export Bookmarked in range (*.raw format)",
        "Export Bookmarked data in range + category (*.raw format)",
    };
    return texts;
}

std::vector<std::string> default_bookmark_categories() {
    std::vector<std::string> labels;
    labels.reserve(14);
    // Fourteen labels, "Category A" through "Category N", since 'A' to 'N' are contiguous in
    // ASCII.
    for (char c = 'A'; c <= 'N'; ++c) labels.push_back(std::string("Category ") + c);
    return labels;
}

void reset_controls_record(CONTROLS& record) {
    // Assigning a fresh record clears every field first, including the bookmark list and its
    // selection.
    record = CONTROLS{};
    // The lists are assigned, not appended to, so a second reset still
    // offers exactly five and four actions.
    record.bookmark_actions_items = bookmark_action_texts();
    record.bookmark_file_actions_items = bookmark_file_action_texts();
    record.bookmark_category_list = default_bookmark_categories();
}

bool refresh_bookmark_list(CONTROLS& record, const std::vector<std::string>& items,
                           std::int32_t count) {
    // The selection is raised before the comparison, so it is corrected even when the list is
    // unchanged.
    if (record.bookmark_list_selection < 0) record.bookmark_list_selection = 0;
    // The count is kept within the items given: for example, a count of 12 with 10 items gives 10,
    // and a negative count gives 0.
    const std::int32_t n = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(items.size()));
    // The size test comes before std::equal, so it never reads past the end of the record's list.
    const bool same = record.bookmark_list_count == n &&
                      record.bookmark_list_items.size() == static_cast<std::size_t>(n) &&
                      std::equal(items.begin(), items.begin() + n, record.bookmark_list_items.begin());
    if (same) return false;
    record.bookmark_list_items.assign(items.begin(), items.begin() + n);
    record.bookmark_list_count = n;
    return true;
}

void step_panel_scale(CONTROLS& record, int notches, float sensitivity) {
    // For example, 3 notches at sensitivity 10 from 1.0 give 1.6, which is clamped to 1.0; -2
    // notches at sensitivity 5 give 0.8.
    float next = record.panel_scale + static_cast<float>(notches) * sensitivity / 50.0f;
    // A non-finite step, such as from an infinite sensitivity, keeps the old scale instead of
    // passing NaN to the clamp.
    if (!std::isfinite(next)) next = record.panel_scale;
    record.panel_scale = std::clamp(next, 0.1f, 1.0f);
}

void step_view_dim_mode(CONTROLS& record) {
    // Any value outside 0..1, including 2 and stray values, wraps to 0.
    record.view_dim_mode = (record.view_dim_mode >= 0 && record.view_dim_mode < 2)
                               ? record.view_dim_mode + 1
                               : 0;
}

// Only mode 2 hides the visualisations; any other value shows them.
bool visualisations_shown(const CONTROLS& record) { return record.view_dim_mode != 2; }

}  // namespace zark
