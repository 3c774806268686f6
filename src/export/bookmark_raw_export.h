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

#include "export/save.h"
#include "markers/split_window.h"

namespace zark {

class ControlStore;
class UiPort;

enum class BookmarkExportStatus {
    written,
    none_to_export,
    declined,
    failed,
    run_started,  // several splits: the batch run exports them split by split
};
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
// clears the exported flags. A recording held whole (a .raw file, or one
// split) is exported at once and "All done!" shown; for one of several splits
// the batch run is started, which loads the split of each bookmark due in turn
// and runs export_bookmarks_of_loaded_split after each load, one file per
// split holding bookmarks, and ends with "All done!".
BookmarkExportOutcome export_all_bookmarks_as_raw(UiPort& ui, ControlStore& c, const SplitWindow& loaded,
                                                  bool category_only);

// "Save bookmarks in range to multisession" and "... + category to
// multisession" while the bookmark multisession runs: sorts the bookmarks,
// then saves each bookmark of the list range (and of the selected category)
// as the white-line selection, so every save adds its multisession rows. A
// recording held whole is done at once ("All done!"); for one of several
// splits the batch run loads the split of each bookmark due in turn.
BookmarkExportOutcome save_bookmarks_in_range_to_multisession_actual(UiPort& ui, ControlStore& c,
                                                                     const SplitWindow& loaded, bool category_only);
// The saves of the bookmarks due in the loaded split.
BookmarkExportOutcome save_bookmarks_of_loaded_split_to_multisession(UiPort& ui, ControlStore& c,
                                                                     const SplitWindow& loaded, bool category_only);

// The batch run's export of the loaded split (in range, and in the selected
// category for the category export); true when the run is to end: the last
// bookmark of the range is written, or the file could not be written.
bool export_bookmarks_of_loaded_split(UiPort& ui, ControlStore& c, const SplitWindow& loaded);

// "Export \"in-between data\" in range": the points of the loaded split from
// the first bookmark's start to the last bookmark's start of the list range
// that no bookmark of the range covers, saved as one .raw file (Yes to the
// format question) or as text (No), with the save page's name and columns.
struct NonBookmarkedExport {
    SaveStatus status = SaveStatus::nothing_loaded;
    bool as_raw = false;
    std::int64_t first = 0, last = 0;  // the export range in the split
    std::filesystem::path path;
    std::int64_t rows = 0;
};
NonBookmarkedExport export_non_bookmarked_data(UiPort& ui, ControlStore& c, const SplitWindow& loaded);

inline constexpr const char* kExportFormatQuestion = "Export as a single raw file (YES) or as column text (NO)?";
inline constexpr const char* kNoBookmarksToExportBetweenMessage =
    "No bookmarks in the list range: there is no in-between data to export.";
inline constexpr const char* kBookmarkRawOverwriteQuestion = "Overwrite existing raw bookmark file? ";
inline constexpr const char* kAllDoneMessage = "All done!";

}  // namespace zark
