// File names and row ranges of the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/save.h"

namespace zark {
namespace {

// Each case starts from base() and changes one or two fields; with no tags set, save_file_path
// gives the folder, the name, "_split#" and the split number, "_" and the counter, then ".txt".
TEST(SaveNaming, FileNameTable) {
    const std::string long_folder(200, 'f');
    const std::string long_part(50, 'p');
    struct Case {
        const char* what;
        SaveNameInput in;
        std::string path;
    };
    auto base = [] {
        SaveNameInput in;
        in.folder = "out";
        in.partial_name = "seal";
        in.counter = "7";
        in.split_number = "3";
        return in;
    };
    std::vector<Case> cases;
    cases.push_back({"full split", base(), "out/seal_split#3_7.txt"});
    {
        auto in = base();
        in.range = SaveRange::extremes;
        cases.push_back({"extremes", in, "out/seal_extremes_split#3_7.txt"});
    }
    {
        auto in = base();
        in.range = SaveRange::selection;
        cases.push_back({"selection", in, "out/seal_selection_split#3_7.txt"});
    }
    {
        auto in = base();
        in.range = SaveRange::selection;
        in.alternating_export = true;
        // The alternating export's "_continuous_export" tag takes the place of "_selection";
        // adding exclude_split_tag then drops both the tag and the split part, leaving only name
        // and counter.
        cases.push_back({"alternating export replaces the range tag", in, "out/seal_continuous_export_split#3_7.txt"});
        in.exclude_split_tag = true;
        cases.push_back({"alternating export without split tag", in, "out/seal_7.txt"});
    }
    {
        auto in = base();
        in.undersampled = true;
        // Undersampled and half-sampled names carry the split tag twice, once on each side of the
        // sampling tag.
        cases.push_back({"undersampled", in, "out/seal_split#3__undersampled_split#3_7.txt"});
    }
    {
        auto in = base();
        in.halfsampled = true;
        cases.push_back({"half sampled", in, "out/seal_split#3__halfsampled_split#3_7.txt"});
    }
    {
        auto in = base();
        in.by_day = true;
        in.day = 4;
        in.month = 11;
        in.year = 2023;
        // By-day names put "_Dated_<day>_<month>_<year>_Suffix" between the split tag and the
        // counter.
        cases.push_back({"by day", in, "out/seal_split#3_Dated_4_11_2023_Suffix_7.txt"});
    }
    {
        auto in = base();
        in.folder = long_folder;
        // A folder of 200 characters is dropped and the file name stands alone, while 199
        // characters are kept.
        cases.push_back({"folder of 200 characters ignored", in, "seal_split#3_7.txt"});
        in.folder = long_folder.substr(1);
        cases.push_back({"folder of 199 characters kept", in, long_folder.substr(1) + "/seal_split#3_7.txt"});
    }
    {
        auto in = base();
        in.partial_name = long_part;
        in.counter = long_part;
        // Name and counter of 50 characters are both dropped, so only "_split#3_" and the
        // extension remain.
        cases.push_back({"name and suffix of 50 characters ignored", in, "out/_split#3_.txt"});
        in.partial_name = long_part.substr(1);
        cases.push_back({"name of 49 characters kept", in, "out/" + long_part.substr(1) + "_split#3_.txt"});
    }
    {
        auto in = base();
        in.folder = "c:\\data\\run";
        in.extension = ".raw";
        // Backslashes in the folder become forward slashes, and the given extension replaces
        // ".txt".
        cases.push_back({"backslash folder, binary extension", in, "c:/data/run/seal_split#3_7.raw"});
    }
    for (const auto& c : cases) EXPECT_EQ(save_file_path(c.in).string(), c.path) << c.what;
}

TEST(SaveNaming, RangeTable) {
    struct Case {
        const char* what;
        SaveRange range;
        bool undersampled, halfsampled;
        int step;
        std::int64_t min, max, stepping;
    };
    // Split of 1000 points; extremes 100 .. 599; white lines at 150 and 200.
    const std::vector<Case> cases = {
        {"full split", SaveRange::full_split, false, false, 1, 0, 1000, 1},
        {"full split undersampled step 3", SaveRange::full_split, true, false, 3, 0, 997, 3},
        {"full split half sampled", SaveRange::full_split, false, true, 1, 0, 1000, 2},
        {"extremes", SaveRange::extremes, false, false, 1, 100, 600, 1},
        {"extremes undersampled step 2", SaveRange::extremes, true, false, 2, 100, 598, 2},
        {"selection", SaveRange::selection, false, false, 1, 150, 201, 1},
        {"selection undersampled step 1", SaveRange::selection, true, false, 1, 150, 200, 1},
        {"undersampling wins over half sampling", SaveRange::selection, true, true, 4, 150, 197, 4},
    };
    for (const auto& c : cases) {
        SaveRangeInput in;
        in.range = c.range;
        in.undersampled = c.undersampled;
        in.halfsampled = c.halfsampled;
        in.step = c.step;
        in.target_events = 1000;
        in.left_extreme = 100;
        in.right_extreme = 599;
        in.values_slider = 100;
        in.values2_slider = 50;
        const SaveRangeResult r = save_range(in);
        EXPECT_EQ(r.min_value, c.min) << c.what;
        EXPECT_EQ(r.max_value, c.max) << c.what;
        EXPECT_EQ(r.stepping_value, c.stepping) << c.what;
        EXPECT_FALSE(r.empty()) << c.what;
    }
    // Extremes past the split are held inside it; reversed extremes are empty.
    SaveRangeInput past;
    past.range = SaveRange::extremes;
    past.target_events = 1000;
    past.left_extreme = -5;
    past.right_extreme = 5000;
    // Extremes are clamped to 0 and the split length, so a right extreme of 5000 gives 1000 rather
    // than 5001.
    EXPECT_EQ(save_range(past).min_value, 0);
    EXPECT_EQ(save_range(past).max_value, 1000);
    past.left_extreme = 600;
    past.right_extreme = 100;
    EXPECT_TRUE(save_range(past).empty());
}

// At 800 Hz, steps 1, 2, 3, 4 and 6 give 80, 160, 400, 800 and 2400 points, that is 0.1, 0.2, 0.5,
// 1 and 3 seconds. At 25 Hz, 2.5 points becomes 2 and 12.5 becomes 12, and at 5 Hz a step-1
// interval of 0.5 points comes out as 1.
TEST(SaveNaming, UndersampleCountTable) {
    struct Case {
        int step;
        double rate;
        std::int64_t k;
    };
    const std::vector<Case> cases = {{1, 800, 80}, {2, 800, 160}, {3, 800, 400}, {4, 800, 800},
                                     {6, 800, 2400}, {1, 25, 2},  {3, 25, 12},   {1, 5, 1}};
    // The failure message names the step and the rate of the case.
    for (const auto& c : cases)
        EXPECT_EQ(undersample_count(c.step, c.rate), c.k) << "step " << c.step << " at " << c.rate << " Hz";
}

}  // namespace
}  // namespace zark
