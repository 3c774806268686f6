#include "view3d/frame_sources.h"

#include <string>
#include <vector>

#include "core/state.h"
#include "import/state.h"
#include "markers/bookmarks.h"
#include "markers/state.h"

namespace zark {

namespace {

// The bookmark texts are made from the table; they are made again only when
// the number of bookmarks or the split length changes, not on every frame.
const std::vector<std::string>& bookmark_texts_cached() {
    static std::vector<std::string> texts;
    static std::size_t made_for = static_cast<std::size_t>(-1);
    static std::int64_t made_with = -1;
    if (made_for != bookmark_table.size() || made_with != events_per_file) {
        texts = bookmark_list_entries(events_per_file);
        made_for = bookmark_table.size();
        made_with = events_per_file;
    }
    return texts;
}

}  // namespace

FrameSources frame_sources_from_state() {
    FrameSources s;
    const auto& texts = bookmark_texts_cached();
    s.bookmark_texts = texts;
    s.bookmark_count = static_cast<std::int32_t>(texts.size());
    s.day_counter_info = &day_counter_info;
    s.split_length = events_per_file;
    return s;
}

}  // namespace zark
