// The recording fuzzer's corpus as a quick regression: every kept input, and
// every input that once broke the import (fuzz/regressions, named after what
// it broke), goes through the fuzzer's own entry (analysis, one split of the
// selected layout, interpolation, and for small recordings "Load data" with
// its post-load chain). Under the sanitizers of the CI build any
// out-of-range access or undefined arithmetic fails the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../../fuzz/recording_entry.h"
#include "import_test_support.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

std::filesystem::path fuzz_folder() { return std::filesystem::path(ZARK_SOURCE_DIR) / "fuzz"; }

std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint8_t> read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public ::testing::Test {
protected:
    void TearDown() override { test::reset_import_globals(); }
    test::TempFolder dir{"zark_fuzz_corpus"};
};

TEST_F(FuzzCorpus, EveryKeptInputRunsCleanly) {
    const auto corpus = files_in(fuzz_folder() / "corpus");
    ASSERT_FALSE(corpus.empty()) << "no corpus in " << fuzz_folder();
    int seeds = 0, loaded = 0;
    for (const auto& f : corpus) {
        SCOPED_TRACE(f.filename().string());
        const auto data = read_all(f);
        const auto r = fuzzing::run_recording(data, dir / "input.bin");
        // The generator's seeds are sound recordings of every layout: each
        // analyses and decodes a non-empty split.
        if (f.filename().string().rfind("seed_", 0) == 0) {
            ++seeds;
            EXPECT_EQ(r.outcome, AnalysisOutcome::analysed);
            EXPECT_GT(r.split.points, 0);
            EXPECT_LE(r.split.points, r.split_length);
            loaded += r.loaded ? 1 : 0;
        }
    }
    EXPECT_GE(seeds, 15);
    // The small seeds also go through "Load data" and its post-load chain.
    EXPECT_EQ(loaded, seeds);
}

TEST_F(FuzzCorpus, FixedFindingsStayFixed) {
    for (const auto& f : files_in(fuzz_folder() / "regressions")) {
        SCOPED_TRACE(f.filename().string());
        const auto r = fuzzing::run_recording(read_all(f), dir / "input.bin");
        EXPECT_LE(r.split.points, std::max<std::int64_t>(0, r.split_length));
    }
}

}  // namespace
}  // namespace zark
