// Bookmarked data exported as .raw bookmark collections ("RM", or "RF" with
// fly-wire data): the bookmarks of the list range (and, for the category
// export, of the selected category) that lie wholly inside the loaded split
// and were not exported yet go into one file
// <folder>/<partial name>_multi_raw_from_bookmarks_<suffix>.raw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "markers/split_window.h"

namespace zark {

class ControlStore;
class UiPort;

enum class BookmarkExportStatus { written, none_to_export, declined, failed };
struct BookmarkExportOutcome {
    BookmarkExportStatus status = BookmarkExportStatus::none_to_export;
    std::filesystem::path path;
    std::vector<std::size_t> exported;  // table positions written
};

// Table positions of the bookmarks to export from the loaded split: list
// positions first .. last (1-based, held to the table), wholly inside
// [window first point, first point + points), not flagged in `done` (the
// per-bookmark exported flags; missing entries count as not exported), and of
// `category` when it is not negative.
std::vector<std::size_t> bookmarks_to_export(const SplitWindow& loaded, std::int64_t first, std::int64_t last,
                                             int category, std::span<const bool> done);

// One run over the loaded split (`graph_data`): writes the file, asks before
// replacing one, flags the bookmarks written, raises the suffix.
BookmarkExportOutcome export_all_bookmarks_all_splits_function(UiPort& ui, ControlStore& c, const SplitWindow& loaded,
                                                               bool category_only);

// "Export bookmarked data in range (*.raw format)" and its category variant:
// clears the exported flags, runs the export over the loaded split and says
// "All done!". A recording of several splits exports the bookmarks its loaded
// split holds; loading every split in turn for the others is the batch run's.
BookmarkExportOutcome export_all_bookmarks_as_raw(UiPort& ui, ControlStore& c, const SplitWindow& loaded,
                                                  bool category_only);

inline constexpr const char* kBookmarkRawOverwriteQuestion = "Overwrite existing raw bookmark file? ";
inline constexpr const char* kAllDoneMessage = "All done!";

}  // namespace zark
