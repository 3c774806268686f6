/*
 * Builds the fixed caption tables of the axes as glyph numbers. Each reconstruct function takes
 * the 48 shared channel names, shortens "smoothed" for the histogram lists, appends its own extra
 * names, and then fill lays every caption into slots + 1 cells that prepare_caption writes. All
 * the tables live in the one AxisCaptions that axis_captions creates on its first call. Until a
 * reconstruct call fills a table, it has slots 0 and count 0, and every caption is empty.
 */
#include "view3d/axis_captions.h"

#include "view3d/stroke_font.h"

namespace zark {

namespace {

// Glyph slots per caption; each caption takes one more cell for its length.
constexpr int kHistogramSlots = 39;
constexpr int kShortSlots = 24;
constexpr int kColourSlots = 33;

// "smoothed" written "smooth", as the histogram axes have less room.
std::string shortened(std::string name) {
    const std::string word = "smoothed";
    // Only the first occurrence changes, e.g. "Geomag vectorial sum smoothed" becomes "Geomag
    // vectorial sum smooth".
    if (const auto at = name.find(word); at != std::string::npos) name.replace(at, word.size(), "smooth");
    return name;
}

// Caption k is entry k: the common names take 0 … 47, and the extra names follow and are never
// shortened.
std::vector<std::string> common_with(std::initializer_list<const char*> more, bool short_smooth = false) {
    std::vector<std::string> list;
    for (const std::string& name : common_channel_captions()) list.push_back(short_smooth ? shortened(name) : name);
    for (const char* name : more) list.emplace_back(name);
    return list;
}

void fill(CaptionTable& table, int slots, const std::vector<std::string>& texts) {
    table.slots = slots;
    // The cells are zeroed first, so any cell prepare_caption does not write reads 0; e.g. 52
    // texts at 39 slots give 52 × 40 = 2080 cells.
    table.cells.assign(texts.size() * static_cast<std::size_t>(slots + 1), 0);
    for (std::size_t k = 0; k < texts.size(); ++k)
        prepare_caption(texts[k], std::span<std::int32_t>(table.cells).subspan(k * static_cast<std::size_t>(slots + 1),
                                                                                 static_cast<std::size_t>(slots + 1)));
}

}  // namespace

std::span<const std::int32_t> CaptionTable::caption(int k) const {
    // Any index outside 0 … count() − 1 gives an empty span.
    if (k < 0 || k >= count()) return {};
    return std::span<const std::int32_t>(cells).subspan(static_cast<std::size_t>(k) * static_cast<std::size_t>(slots + 1),
                                                        static_cast<std::size_t>(slots + 1));
}

AxisCaptions& axis_captions() {
    static AxisCaptions captions;
    return captions;
}

const std::vector<std::string>& common_channel_captions() {
    static const std::vector<std::string> names = {
        "Accel vectorial sum", "Accel sm vectorial sum", "Geomag vectorial sum", "Geomag sm vectorial sum",
        "Accel X", "Accel X smoothed", "Accel Y", "Accel Y smoothed", "Accel Z", "Accel Z smoothed",
        "Geomag X", "Geomag X smoothed", "Geomag X Normalised", "Geomag X Median",
        "Geomag Y", "Geomag Y smoothed", "Geomag Y Normalised", "Geomag Y Median",
        "Geomag Z", "Geomag Z smoothed", "Geomag Z Normalised", "Geomag Z Median",
        "Temperature", "Pressure", "Pressure smoothed", "VeDBA", "VeDBA smoothed", "ODBA", "ODBA smoothed",
        "VeSBA", "VeSBA smoothed", "VeSBA+", "VeSBA+ smoothed", "Angular velocity", "Analog", "Analog smoothed",
        "Geomag vectorial sum", "Geomag vectorial sum smoothed", "Pitch", "Pitch smoothed", "Roll", "Roll smoothed",
        "Heading", "Heading smoothed", "Longitude GPS", "Latitude GPS", "Altitude GPS", "Light level"};
    return names;
}

void reconstruct_1d2d_hist_Axes_labels_new_vis() {
    // Entries 50 and 51 follow the 48 channels and the two PPAM rows.
    fill(axis_captions().hist_1d2d, kHistogramSlots,
         common_with({"PPAM", "PPAM Smoothed", "Time", "Consecutiveness of nodes"}, true));
}

// 48 captions at 24 slots; the orientation tables below use their own names instead of the common
// ones.
void reconstruct_3d_hist_Axes_labels_new_vis() { fill(axis_captions().hist_3d, kShortSlots, common_with({}, true)); }

void reconstruct_3d_dotplot_colour_Axes_labels_new_vis() {
    // 51 captions at 33 slots, with the names not shortened.
    fill(axis_captions().dotplot_colour_3d, kColourSlots, common_with({"Climb rate", "Marked Events", "Time"}));
}

void reconstruct_1d2d_dotplot_colour_Axes_labels_new_vis() {
    fill(axis_captions().dotplot_colour_1d2d, kColourSlots, common_with({"Marked Events", "Time"}));
}

void reconstruct_3d_ball_colour_Axes_labels_new_vis() {
    fill(axis_captions().ball_colour, kColourSlots, common_with({"Time"}));
}

void reconstruct_orientation_Axes_labels_new_vis() {
    fill(axis_captions().orientation_axes, kShortSlots, {"X", "- X", "Y", "- Y", "Z", "- Z"});
    fill(axis_captions().orientation_housings, kShortSlots, {"Varnok VL", "Drelvin V1", "Kobbin", "Ombrel"});
}

}  // namespace zark
