// Loading one split of the analysed recording: the one entry the load set-up
// calls, whatever record layout the analysis selected.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/split_geometry.h"
#include "import/record_decoder.h"
#include "platform/ui_port.h"

namespace zark {

// Decodes split v (counted from 1) of split length `split_length` of the
// analysed recording into graph_data, with the decoder of the layout the
// analysis selected. graph_data must hold the split's data points.
SplitLoadResult load_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                           UiPort* ui);

// The block loop of split v for a given block layout (not record mode):
// whole blocks are decoded until the split is full, the marker bytes of a
// logger sector layout change, or the file ends.
struct LayoutDescriptor;
SplitLoadResult load_layout_split(const LayoutDescriptor& d, const std::filesystem::path& file, std::int64_t v,
                                  std::int64_t split_length, UiPort* ui);

// Block geometry of the layout the analysis selected (record size, records
// per block, data start, drop, rounding).
SplitLayout loaded_recording_layout();

}  // namespace zark
