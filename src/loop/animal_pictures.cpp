/*
 * Maps an animal index, a view and an axis to a colour picture file and a failure message through
 * fixed tables. It then reads each axis's colour picture and its alpha twin into the six shared
 * matrices declared in the header. load_animal_pictures calls animal_picture_file for each axis,
 * derives the alpha name with alpha_picture_file and, on failure, asks animal_picture_message for
 * the text to show. Each call overwrites all six matrices, so a failed axis is left with empty
 * matrices rather than the previous animal's pictures.
 */
#include "loop/animal_pictures.h"

#include <array>
#include <iostream>

#include <opencv2/imgcodecs.hpp>

#include "platform/ui_port.h"
#include "core/control_store.h"

namespace zark {
namespace {

// One row of kAnimals gives a file name for each view index; a null name means that view has no
// picture, and a null message falls back to the generic text.
struct AnimalFiles {
    const char* view0;
    const char* view1;
    const char* view2;
    const char* message;  // one message for every axis and view
};

// Indexed by the animal number passed to the functions below, 0 to 9; only row 9 has a third view.
constexpr std::array<AnimalFiles, 10> kAnimals = {{
    {"turtle_side.png", "turtle_front.png", nullptr, "Could not open or find turtle image"},
    {"badger_side.png", "badger_front.png", nullptr, "Could not open or find badger image"},
    {"vulture_side.png", "vulture_front.png", nullptr, "Could not open or find vulture image"},
    {"vulture_flying_side.png", "vulture_flying_front.png", nullptr, "Could not open or find vulture image"},
    {"face.png", "face.png", nullptr, "Could not open or find face image"},
    {"penguin_side.png", "penguin_front.png", nullptr, "Could not open or find penguin image"},
    {"baboon_side.png", "baboon_front.png", nullptr, nullptr},
    {"Corm1.png", "Corm1.png", nullptr, nullptr},
    {"Corm2.png", "Corm2.png", nullptr, "Could not open or find corm image"},
    {"BLT_side.png", "BLT_front.png", "BLT_back.png", "Could not open or find BLT image"},
}};

// The baboon and the first cormorant tell each axis and view apart:
// x view 0, x view 1, y view 0, y view 1, z view 0, z view 1.
constexpr std::array<const char*, 6> kBaboonMessages = {
    "Could not open or find baboon imagea", "Could not open or find baboon imageb",
    "Could not open or find baboon imagec", "Could not open or find baboon imaged",
    "Could not open or find baboon imagee", "Could not open or find baboon imagef"};
constexpr std::array<const char*, 6> kCormorantMessages = {
    "Could not open or find baboon imageq", "Could not open or find baboon imagew",
    "Could not open or find baboon imager", "Could not open or find baboon imaget",
    "Could not open or find baboon imagey", "Could not open or find corm1 imageu"};

}  // namespace

std::string animal_picture_file(int animal, int view, int axis) {
    // An index outside 0..9 yields an empty name, which load_animal_pictures treats as an
    // unreadable pair.
    if (animal < 0 || animal >= static_cast<int>(kAnimals.size())) return {};
    const AnimalFiles& a = kAnimals[static_cast<std::size_t>(animal)];
    // The turtle's first view is its front on the x axis.
    if (animal == 0 && view == 0 && axis == 0) return "turtle_front.png";
    // Any view other than 0, 1 or 2 gives null. For example, animal 1 view 2 hits a null view2 and
    // returns an empty string, while animal 9 view 2 gives "BLT_back.png".
    const char* file = view == 0 ? a.view0 : view == 1 ? a.view1 : view == 2 ? a.view2 : nullptr;
    return file ? file : "";
}

std::string animal_picture_message(int animal, int view, int axis) {
    // View 0 takes the even slot and any other view takes the odd one, so axis 2 with view 1 gives
    // 2*2+1 = 5. A negative axis wraps to a huge unsigned slot and so skips both per-slot tables.
    const auto slot = static_cast<std::size_t>(axis * 2 + (view == 0 ? 0 : 1));
    if (animal == 6 && slot < 6) return kBaboonMessages[slot];
    if (animal == 7 && slot < 6) return kCormorantMessages[slot];
    // Animals 6 and 7 only reach this point for an axis of 3 or more; their table rows carry null
    // messages and so get the generic text.
    if (animal < 0 || animal >= static_cast<int>(kAnimals.size())) return "Could not open or find animal image";
    const char* m = kAnimals[static_cast<std::size_t>(animal)].message;
    return m ? m : "Could not open or find animal image";
}

std::string alpha_picture_file(const std::string& file) {
    // rfind picks the last ".png", so "a.png" becomes "a_alpha.png"; a name without ".png" just
    // gains "_alpha" at its end.
    const auto dot = file.rfind(".png");
    return dot == std::string::npos ? file + "_alpha" : file.substr(0, dot) + "_alpha.png";
}

bool load_animal_pictures(ControlStore& controls, UiPort& ui, const std::filesystem::path& folder, int animal,
                          int view_x, int view_y, int view_z) {
    std::cerr << "Animal selected --> " << animal << '\n';
    // One row per axis, holding the colour picture's matrix and then its alpha's.
    cv::Mat* pairs[3][2] = {{&imagex_ptr, &imagex_a_ptr}, {&imagey_ptr, &imagey_a_ptr}, {&imagez_ptr, &imagez_a_ptr}};
    const int views[3] = {view_x, view_y, view_z};
    bool all = true;
    for (int axis = 0; axis < 3; ++axis) {
        const std::string file = animal_picture_file(animal, views[axis], axis);
        cv::Mat picture, alpha;
        // Passing ec makes the file checks report errors instead of throwing; an error reads as
        // not a regular file.
        std::error_code ec;
        const std::filesystem::path colour_path = folder / file;
        const std::filesystem::path alpha_path = folder / alpha_picture_file(file);
        // Both files must exist before either is read, and an empty name skips the checks
        // altogether.
        if (!file.empty() && std::filesystem::is_regular_file(colour_path, ec) &&
            std::filesystem::is_regular_file(alpha_path, ec)) {
            picture = cv::imread(colour_path.string(), cv::IMREAD_COLOR);
            // IMREAD_UNCHANGED keeps the alpha file's own channels, where IMREAD_COLOR always
            // gives three.
            alpha = cv::imread(alpha_path.string(), cv::IMREAD_UNCHANGED);
        }
        *pairs[axis][0] = picture;
        *pairs[axis][1] = alpha;
        // imread also yields an empty matrix when a file exists but cannot be decoded, so this
        // test catches that case too.
        if (picture.empty() || alpha.empty()) {
            ui.show_message(animal_picture_message(animal, views[axis], axis));
            if (controls.has("display_axis_shapes_cb")) {
                controls.set_checked("display_axis_shapes_cb", false);
                controls.set_enabled("display_axis_shapes_cb", false);
            }
            // The loop goes on so the other axes still load; the result stays true only when all
            // three pairs were read.
            all = false;
        }
    }
    return all;
}

}  // namespace zark
