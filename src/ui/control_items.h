// Item lists shared by the main window's control rows (see control_table.h).
// Internal to the control table's own files.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "audio/sound_channels.h"
#include "channels/activity_inputs.h"
#include "channels/differentials.h"
#include "core/control_store.h"
#include "display2d/colour_scheme.h"
#include "ui/control_table.h"

namespace zark::control_items {

using K = ControlKind;
using T = SnapshotTransform;

// Combo boxes whose items are filled at load from the channel lists start empty.

// Items of the marker pages' combo boxes.
inline constexpr std::string_view kMinutes[] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15",
    "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45",
    "46", "47", "48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "60"};
inline constexpr std::string_view kColourEntries[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                               "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};

// Items of the logger orientation page's combo boxes.
inline constexpr std::string_view kFlySensors[] = {"Fly1", "Fly2"};
inline constexpr std::string_view kRotateZ[] = {"Rotate Z 0", "Rotate Z 90", "Rotate Z 180", "Rotate Z 270"};
inline constexpr std::string_view kMagAxes[] = {"Mag X", "Mag Y", "Mag Z"};
inline constexpr std::string_view kAccAxes[] = {"Acc X", "Acc Y", "Acc Z"};
// Items of the urchin's combo boxes.
inline constexpr std::string_view kUrchinSources[] = {"Acceleration (g)", "VeDBA", "ODBA", "VeSBA", "VeSBA+"};
inline constexpr std::string_view kUrchinDifferences[] = {"Urchin 1 - Urchin 2", "Urchin 2 - Urchin 1"};
inline constexpr std::string_view kFacetPresets[] = {"33", "102", "183", "293", "516", "938", "6569"};
inline constexpr std::string_view kCytoChannels[] = {"Cyto 1", "Cyto 2", "Cyto 3", "Cyto 4"};
// Source of the normalised magnetometer channels.
inline constexpr std::string_view kMagNormSources[] = {"Norm raw mag", "Norm smoothed mag", "Norm median mag"};
inline constexpr std::string_view kMagFindMethods[] = {"Use white lines to define mag sphere",
                                                "Use selected bookmarks to define mag sphere"};

// Items of the 3D view settings: the animal pictures, each with a side, front and back view.
inline constexpr std::string_view kAnimals[] = {"Turtle", "Badger", "Vulture", "Vulture flying", "Face",
                                         "Penguin", "Baboon", "Cormorant 1", "Cormorant 2", "BLT"};
inline constexpr std::string_view kAnimalViews[] = {"Side", "Front", "Back"};
// Items of the save page's "I want to:" chooser and of the two-vector angles' chooser.
inline constexpr std::string_view kTypeOfSave[] = {"Save data in current split", "Save all data from one event to another",
                                            "Save data as per split list"};
inline constexpr std::string_view kTwoVectors[] = {"Vector 1", "Vector 2"};

// The colour-map lists start with the built-in maps or with "Jet" alone;
// stored maps are appended to all of them.
inline constexpr std::string_view kMapsBuiltIn[] = {"Jet", "Gray", "Rev-Gray"};
inline constexpr std::string_view kMapsJet[] = {"Jet"};

// "Sonify channel:": the names of the sound list, in its order.
inline constexpr auto kSoundChannels = [] {
    std::array<std::string_view, 48> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSoundChannelList[i].name;
    return names;
}();

inline constexpr auto kPpamNames = activity_input_names(kPpamInputs);
inline constexpr auto kVarianceNames = activity_input_names(kVarianceInputs);

}  // namespace zark::control_items

namespace zark {

// The rows of each group, in the order the window creates them.
std::span<const ControlRow> control_rows_start_2d();
std::span<const ControlRow> control_rows_3d_markers();
std::span<const ControlRow> control_rows_io();
std::span<const ControlRow> control_rows_loop();
std::span<const ControlRow> control_rows_channels();

}  // namespace zark
