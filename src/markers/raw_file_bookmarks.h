// The bookmarks an own .raw bookmark collection (an M or F file) carries.
#pragma once

namespace zark {

class ControlStore;
struct RawHeader;

// The file's bookmarks into the table, with the category names and colours in
// their boxes, the bookmark count and the export range shown. Files of other
// types carry none and change nothing.
void take_raw_file_bookmarks(ControlStore& c, const RawHeader& h);

}  // namespace zark
