/*
 * Tests the cytometry models. A synthetic library of model files is written into a temporary
 * folder for each test, loaded into CytoModels and exported to Cyto_model_data.csv. The loaded
 * samples, the six features per model and the CSV are then compared with values worked out
 * independently here. Further cases cover missing, short, unreadable and non-numeric files, and
 * overwrite questions answered through ScriptedUi. The last cases cover the small parsers: model
 * text, the sweep slider, snippet deletion and whole-number text boxes.
 */
#include "analyses/cyto_models.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/binary_io.h"
#include "support/scripted_ui.h"

namespace zark::cytometry {
namespace {
using test::ScriptedUi;

// Sample k of model m in the synthetic library: distinct shapes per model so
// that every feature and maximum comes from a known model.
double sample(int m, int k) { return std::sin(0.37 * m + 0.11 * k * k) * (10 + m % 13) + 0.25 * (k == 15) * m; }

class CytoLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the test name and the process id, so different tests and parallel
        // runs use different folders. remove_all first clears anything an earlier aborted run left
        // behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("zark_cyto_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "out");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write_model(int m, int lines) {
        // Models are grouped by 31: model m lives at group m / 31, position m % 31, so model 33 is
        // file (1, 2).
        const auto p = model_file(dir_ / "lib", m / 31, m % 31);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        char buf[64];
        for (int k = 0; k < lines; ++k) {
            // %.17g prints enough digits for each double to read back exactly, which lets the
            // loaded samples be compared with EXPECT_EQ. Each line ends in CRLF.
            std::snprintf(buf, sizeof buf, "%.17g\r\n", sample(m, k));
            f << buf;
        }
    }
    void write_library() {
        for (int m = 0; m < kModels; ++m) write_model(m, 31);
    }
    std::filesystem::path dir_;
};

// The features written out independently of the implementation.
struct Expected {
    double f[kModels][6] = {};
};
// Models 0 … 147 get the minimum, the first sample, the centre sample 15, the two ratios over
// |first − minimum| (0 when that divisor is 0), and |centre − minimum| scaled by its largest value
// among them. Models 148 … 185 get |minimum − first| and the first sample, and feature 5 is
// feature 0 over the largest |f0 − f1|. All their other features, and those of any model from 186
// on, stay 0.
Expected expected_features(const std::vector<double>& s_all) {
    Expected e;
    auto s = [&](int m, int k) { return s_all[std::size_t(m) * 31 + k]; };
    auto mn = [&](int m) {
        double v = s(m, 0);
        for (int k = 1; k < 31; ++k) v = std::min(v, s(m, k));
        return v;
    };
    double max4 = 0;
    for (int m = 0; m < 148; ++m) {
        const double lo = mn(m);
        const double den = std::fabs(s(m, 0) - lo);
        e.f[m][0] = lo;
        e.f[m][1] = s(m, 0);
        e.f[m][2] = s(m, 15);
        // For example, first 4, centre 1 and minimum 0 give f3 = 3 / 4 = 0.75 and f5 = 1 / 4 =
        // 0.25.
        e.f[m][3] = den == 0 ? 0 : std::fabs(s(m, 15) - s(m, 0)) / den;
        e.f[m][4] = std::fabs(s(m, 15) - lo);
        e.f[m][5] = den == 0 ? 0 : std::fabs(s(m, 15) - lo) / den;
        if (e.f[m][4] > max4) max4 = e.f[m][4];
    }
    for (int m = 0; m < 148; ++m) e.f[m][4] = max4 == 0 ? 0 : e.f[m][4] / max4;
    double single = 0;
    for (int m = 148; m < 186; ++m) {
        e.f[m][0] = std::fabs(mn(m) - s(m, 0));
        e.f[m][1] = s(m, 0);
        single = std::max(single, std::fabs(e.f[m][0] - e.f[m][1]));
    }
    for (int m = 148; m < 186; ++m) e.f[m][5] = single == 0 ? 0 : e.f[m][0] / single;
    return e;
}

std::vector<double> synthetic_samples() {
    std::vector<double> v(std::size_t(kModels) * 31);
    for (int m = 0; m < kModels; ++m)
        for (int k = 0; k < 31; ++k) v[std::size_t(m) * 31 + k] = sample(m, k);
    return v;
}

std::string expected_csv(const Expected& e) {
    std::string out =
        "Row,Lateral position,first peak or dip,baseline,central peak,ratio of central to side dip or dip to central "
        "max,(peak-dip) / max triple,triple peak or dip / max peak_minus_base\r\n";
    char buf[64];
    for (int m = 0; m < kModels; ++m) {
        // Each row starts with "z" plus the group m / 31 and the position m % 31, then the six
        // features at %.8g.
        out += "z" + std::to_string(m / 31) + "," + std::to_string(m % 31);
        for (int k = 0; k < 6; ++k) {
            std::snprintf(buf, sizeof buf, ",%.8g", e.f[m][k]);
            out += buf;
        }
        out += "\r\n";
    }
    return out;
}

std::string read_text(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST_F(CytoLibrary, FullLibraryGivesTheFeaturesAndTheCsvByteForByte) {
    write_library();
    CytoModels models;
    ScriptedUi ui;
    ASSERT_TRUE(load_models_and_export(ui, models, dir_ / "lib", dir_ / "out", true));
    EXPECT_TRUE(models.loaded);
    // A complete library raises no message; its only notice is the single balloon checked at the
    // end.
    EXPECT_TRUE(ui.of_kind("message").empty());
    const std::vector<double> s = synthetic_samples();
    EXPECT_EQ(models.data, s);
    const Expected e = expected_features(s);
    for (int m = 0; m < kModels; ++m)
        for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(models.feature(m, k), e.f[m][k]) << m << " f" << k;
    // This is the largest signed centre-minus-first difference over models 0 … 147, which the
    // loader keeps truncated to int32.
    double pmb = s[15] - s[0];
    for (int m = 1; m < 148; ++m) pmb = std::max(pmb, s[std::size_t(m) * 31 + 15] - s[std::size_t(m) * 31]);
    EXPECT_EQ(models.max_peak_minus_base, std::int32_t(pmb));
    EXPECT_EQ(read_text(dir_ / "out" / "Cyto_model_data.csv"), expected_csv(e));
    EXPECT_EQ(ui.of_kind("balloon").size(), 1u);
}

TEST_F(CytoLibrary, MissingAndShortFilesAreReportedAndLeaveZerosOrOldSamples) {
    write_library();
    CytoModels models;
    // The first load fills every model from the full library, so the second load shows what stays
    // behind.
    load_models(models, dir_ / "lib");
    // A second library where model 3 is missing and model 150 has 10 lines of other values.
    std::filesystem::remove(model_file(dir_ / "lib", 0, 3));
    {
        std::ofstream f(model_file(dir_ / "lib", 150 / 31, 150 % 31), std::ios::binary);
        // The file uses plain LF and integer text, so its values 100 … 109 are easy to tell apart
        // from the synthetic ones.
        for (int k = 0; k < 10; ++k) f << (100 + k) << "\n";
    }
    const LoadReport r = load_models(models, dir_ / "lib");
    EXPECT_EQ(r.files_read, kModels - 1);
    ASSERT_EQ(r.missing.size(), 1u);
    // A missing file zeroes its model rather than keeping the samples from the first load.
    for (int k = 0; k < 31; ++k) EXPECT_EQ(models.model(3)[k], 0.0);
    // A short file overwrites only its first 10 samples; samples 10 … 30 keep their first-load
    // values.
    for (int k = 0; k < 31; ++k) EXPECT_EQ(models.model(150)[k], k < 10 ? 100.0 + k : sample(150, k)) << k;
    // The missing triple model is flat: its ratios have a zero divisor and are 0.
    EXPECT_EQ(models.feature(3, 3), 0.0);
    EXPECT_EQ(models.feature(3, 5), 0.0);
    const std::string csv = model_csv(models);
    EXPECT_EQ(csv.find("nan"), std::string::npos);
    // Model 3 is row z0,3, and all six of its features print as plain 0.
    EXPECT_NE(csv.find("\r\nz0,3,0,0,0,0,0,0\r\n"), std::string::npos);
}

// A folder or a pipe under a model's name is not read (and never blocks); a
// line that is not a number ends its file; the message names both kinds.
TEST_F(CytoLibrary, FilesThatAreNotModelTextAreReportedNotRead) {
    write_library();
    const auto folder_model = model_file(dir_ / "lib", 1, 2);
    std::filesystem::remove(folder_model);
    std::filesystem::create_directories(folder_model);
    const auto pipe_model = model_file(dir_ / "lib", 2, 3);
    std::filesystem::remove(pipe_model);
    // Opening a FIFO for reading blocks until a writer appears, so this test would hang if the
    // loader opened it.
    ASSERT_EQ(::mkfifo(pipe_model.c_str(), 0600), 0);
    {
        std::ofstream f(model_file(dir_ / "lib", 3, 4), std::ios::binary);
        // This is model (3, 4), that is model 97; reading stops at its third line.
        f << "1\n2\nabc\n4\n";
    }
    CytoModels models;
    ScriptedUi ui;
    ASSERT_TRUE(load_models_and_export(ui, models, dir_ / "lib", dir_ / "out", true));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    const std::string text = ui.of_kind("message")[0].text;
    EXPECT_NE(text.find("2 model file(s) could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("1 model file(s) hold a line that is not a number"), std::string::npos) << text;
    for (int k = 0; k < 31; ++k) {
        // The folder and the pipe leave models 33 and 65 at zero.
        EXPECT_EQ(models.model(33)[k], 0.0);
        EXPECT_EQ(models.model(65)[k], 0.0);
    }
    EXPECT_EQ(models.model(97)[0], 1.0);
    EXPECT_EQ(models.model(97)[1], 2.0);
    // Samples from the bad line on stay 0, and the 4 after it is never read.
    EXPECT_EQ(models.model(97)[2], 0.0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "Cyto_model_data.csv"));
}

TEST_F(CytoLibrary, AFlatOrAbsentLibraryWritesZerosNotNonNumbers) {
    CytoModels models;
    ScriptedUi ui;
    std::filesystem::create_directories(dir_ / "lib");
    // An existing but empty folder still counts as success and writes a CSV.
    ASSERT_TRUE(load_models_and_export(ui, models, dir_ / "lib", dir_ / "out", true));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("No model files"), std::string::npos);
    const std::string csv = read_text(dir_ / "out" / "Cyto_model_data.csv");
    EXPECT_EQ(csv.find("nan"), std::string::npos);
    // Row z6,30 is model 6 × 31 + 30 = 216, written with all features 0.
    EXPECT_NE(csv.find("\r\nz6,30,0,0,0,0,0,0\r\n"), std::string::npos);
    EXPECT_EQ(models.max_triple_ratio, 0.0);
    EXPECT_EQ(models.single_dip_max, 0.0);
}

TEST_F(CytoLibrary, ExistingCsvIsReplacedOnlyOnYes) {
    write_library();
    const auto csv = dir_ / "out" / "Cyto_model_data.csv";
    // The temporary ofstream closes at the end of this statement, so "old" is on disk before the
    // load starts.
    std::ofstream(csv) << "old";
    CytoModels models;
    ScriptedUi ui;
    // The scripted answer No makes the export leave the existing file untouched.
    ui.yes_no_answers = {false};
    ASSERT_TRUE(load_models_and_export(ui, models, dir_ / "lib", dir_ / "out", true));
    EXPECT_EQ(read_text(csv), "old");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing output file? (/Cyto_model_data.csv, txt)");
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite?");
    ui.yes_no_answers = {true};
    ASSERT_TRUE(load_models_and_export(ui, models, dir_ / "lib", dir_ / "out", true));
    // rfind with position 0 can only match at the start, so this checks that the file now begins
    // with the CSV header.
    EXPECT_EQ(read_text(csv).rfind("Row,Lateral position,", 0), 0u);
}

TEST_F(CytoLibrary, AFolderThatIsNotThereLoadsNothing) {
    CytoModels models;
    ScriptedUi ui;
    EXPECT_FALSE(load_models_and_export(ui, models, dir_ / "nowhere", dir_ / "out", true));
    EXPECT_FALSE(models.loaded);
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Cyto_model_data.csv"));
}

TEST(CytoModelFile, LinesAreReadUpToThirtyOneNumbers) {
    struct Case {
        const char* text;
        int read;
        int bad_line;
        std::vector<double> first;  // the first samples afterwards (the rest start at -1)
    } cases[] = {
        {"1\n2\n3", 3, 0, {1, 2, 3, -1}},
        {"1.5\r\n-2e3\r\n", 2, 0, {1.5, -2000, -1}},
        {" 4 \n\n5\n", 1, 2, {4, -1}},
        {"x\n", 0, 1, {-1}},
        {"", 0, 0, {-1}},
        {"1e999\n", 0, 1, {-1}},
        {"7 8\n", 0, 1, {-1}},
    };
    for (const Case& c : cases) {
        std::vector<double> model(31, -1.0);
        int bad = -5;
        EXPECT_EQ(read_model_text(c.text, model, &bad), c.read) << c.text;
        EXPECT_EQ(bad, c.bad_line) << c.text;
        for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(model[k], c.first[k]) << c.text << " " << k;
    }
    std::string long_text;
    for (int k = 0; k < 40; ++k) long_text += std::to_string(k) + "\n";
    std::vector<double> model(31, -1.0);
    // Only the first 31 of the 40 lines are read, and the bad-line pointer may be left out.
    EXPECT_EQ(read_model_text(long_text, model), 31);
    EXPECT_EQ(model[30], 30.0);
}

TEST(CytoSweep, SliderIsEnabledOnlyAboveTwoThousandPoints) {
    struct Case {
        const char* start;
        const char* stop;
        const char* slide;
        bool enabled;
        int maximum;
    } cases[] = {
        {"0", "2000", "200", false, 300},
        {"0", "2001", "200", true, 400},
        {"1000", "3001", "50", true, 100},
        {"abc", "2001", "200", true, 400},
        {"3000", "100", "200", false, 300},
        {"0", "5000", "x", true, 1},
    };
    for (const Case& c : cases) {
        XcorrSlider slider;
        EXPECT_EQ(sweep(slider, c.start, c.stop, c.slide), c.enabled) << c.stop;
        EXPECT_EQ(slider.enabled, c.enabled);
        EXPECT_EQ(slider.maximum, c.maximum);
        // The value is set to 1 when the slider is enabled and 0 when it is not.
        EXPECT_EQ(slider.value, c.enabled ? 1 : 0);
    }
}

TEST(CytoSnippets, DeleteMovesLaterEntriesUpAndKeepsASelection) {
    auto make = [] {
        SnippetList l;
        l.items = {"a", "b", "c"};
        // Each item has two pair entries, start and stop, and one channel.
        l.pairs = {10, 20, 30, 40, 50, 60};
        l.channels = {0, 1, 3};
        return l;
    };
    SnippetList l = make();
    l.selected = 1;
    // Deleting "b" removes its pair 30, 40 and its channel 1, and selection index 1 now points at
    // "c".
    ASSERT_TRUE(delete_selected_snippet(l));
    EXPECT_EQ(l.items, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(l.pairs, (std::vector<std::int32_t>{10, 20, 50, 60}));
    EXPECT_EQ(l.channels, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(l.selected, 1);
    auto r = selected_snippet_range(l);
    ASSERT_TRUE(r);
    // The range reports the stored channel plus 125 (3 gives 128 here, 0 gives 125 below) together
    // with the item's start and stop.
    EXPECT_EQ(r->channel, 128);
    EXPECT_EQ(r->start, 50);
    EXPECT_EQ(r->stop, 60);

    // Deleting the last entry selects the previous one.
    ASSERT_TRUE(delete_selected_snippet(l));
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(selected_snippet_range(l)->channel, 125);
    // Deleting the only entry leaves nothing selected and no chart source.
    ASSERT_TRUE(delete_selected_snippet(l));
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.selected, -1);
    EXPECT_TRUE(l.pairs.empty());
    EXPECT_FALSE(selected_snippet_range(l));
    EXPECT_FALSE(delete_selected_snippet(l));
}

TEST(CytoTextBoxes, WholeNumbersOrZero) {
    // Only whole numbers that fit an int are accepted, after trimming spaces and a leading plus.
    // Decimals, empty text, letters and values too large give 0.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"12", 12}, {"-7", -7}, {" 5 ", 5}, {"+3", 3},
                                                 {"1.5", 0}, {"", 0}, {"abc", 0}, {"99999999999", 0}};
    for (const auto& [text, v] : cases) EXPECT_EQ(whole_number_or_zero(text), v) << text;
}

}  // namespace
}  // namespace zark::cytometry
