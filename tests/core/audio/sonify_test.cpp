// Sonification: the list's values, the tone steps and sample counts, the
// playback rate, the read-outs, the sample file against the test's own
// synthesis, and the page's "Sonify" and "Stop playback" with a fake output.
#include "audio/sonify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include "app/sound_page.h"
#include "app/sound_player.h"
#include "audio/state.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The test's own synthesis of the points, straight from the formulas.
std::vector<std::int16_t> synthesise(const std::vector<double>& values, SoundBars bars) {
    // The lowest value in the selection plays at the base step and every other value rises by (v −
    // v_min) × range; values must not be empty, or min_element returns end and the dereference is
    // invalid.
    const double v_min = *std::min_element(values.begin(), values.end());
    std::vector<std::int16_t> out;
    for (double v : values) {
        const double f = (v - v_min) * bars.range + bars.base;
        // One burst of 1 + trunc(360 × expansion / f) samples per point; for example, f = 1 with
        // expansion 1 gives 361, and f = 2 gives 181.
        const int n = 1 + static_cast<int>(360.0 * bars.expansion / f);
        for (int k = 0; k < n; ++k)
            out.push_back(static_cast<std::int16_t>(std::trunc(std::sin(k * f * M_PI / 180.0) * 32767.0)));
    }
    return out;
}

class SonifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with a 1000-point graph_data, and TearDown releases it, so no test
        // sees another test's points.
        ASSERT_TRUE(graph_data.allocate(1000));
        Left_extreme_value = 0;
        // These globals are shared across tests; the white lines are offsets from
        // Left_extreme_value.
        values_slider_value = values2_slider_value = 0;
    }
    void TearDown() override { graph_data.release(); }
    // Accel X (entry 4) = raw / 4096.
    void fill_accel_x(const std::vector<int>& raw, std::int64_t at = 0) {
        for (std::size_t i = 0; i < raw.size(); ++i) graph_data.set(ch::acc_x, at + std::int64_t(i), raw[i]);
    }
};

TEST_F(SonifyTest, ListValuesUseTheirDivisors) {
    // Point 5 holds 3 and 4 after the 4096 divisor in raw channels 0 and 1, with channel 2 left at
    // 0, which gives the vector sum of 5.
    graph_data.set(0, 5, 3 * 4096);
    graph_data.set(1, 5, 4 * 4096);
    graph_data.set(5, 5, 2500);
    graph_data.set(ch::heading, 5, 90 * 4096);
    struct Case {
        int entry;
        double expected;
    } cases[] = {
        {0, 5.0},   // "Accel vectorial sum": |(3, 4, 0)|
        {4, 3.0},   // "Accel X"
        {6, 4.0},   // "Accel Y"
        {18, 2.5},  // "Geomag Z" is in thousandths
        {42, 90 * 4096 / channel_info(ch::heading).scale},  // "Heading": the catalogue's scale, never 0
        {48, 0.0},  // outside the list
        {-1, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(return_sound_channel_result(graph_data, c.entry, 5), c.expected) << c.entry;
    // The entry index comes from the pointer difference; every entry must give a finite value,
    // even entries whose channels are 0 at this point, so no divisor of 0 is used.
    for (const SoundChannelEntry& e : sound_channel_list()) EXPECT_TRUE(std::isfinite(return_sound_channel_result(graph_data, int(&e - sound_channel_list().data()), 5)));
    EXPECT_EQ(sound_channel_list().size(), 48u);
    EXPECT_EQ(sound_channel_list()[18].name, "Geomag Z");
}

TEST_F(SonifyTest, EqualValuesPlayEveryPointAtTheBaseStep) {
    fill_accel_x(std::vector<int>(10, 777));
    SonifyPlan plan;
    std::string why;
    // All ten values are equal, so every point plays at the base step 1 with expansion 1: 1 + 360
    // / 1 = 361 samples each.
    ASSERT_TRUE(plan_sonification(graph_data, 4, 0, 10, {1, 1, 1}, 40, plan, why)) << why;
    EXPECT_EQ(plan.total_samples, 10 * 361);  // one burst of 360 samples + 1 per point
    // rate = total samples × sampling rate / points = 3610 × 40 / 10 = 14440, so the sound lasts
    // as long as the 10 points did.
    EXPECT_EQ(plan.rate, 10 * 361 * 40 / 10);
}

TEST_F(SonifyTest, PlaybackRateKeepsTheDataDuration) {
    // 400 points at 40 Hz (10 s): 200 at the base step 2 (181 samples) and
    // 200 a little higher (179 samples): 72,000 samples last 10 s at 7200.
    std::vector<int> raw(400, 0);
    // For the higher points f = 2 + 61 / 4096 ≈ 2.0149, and 1 + trunc(360 / 2.0149) = 1 + 178 =
    // 179; so 200 × 181 + 200 × 179 = 72000, and 72000 × 40 / 400 = 7200.
    for (int i = 200; i < 400; ++i) raw[i] = 61;  // 61 / 4096 above the minimum
    fill_accel_x(raw);
    SonifyPlan plan;
    std::string why;
    ASSERT_TRUE(plan_sonification(graph_data, 4, 0, 400, {2, 1, 1}, 40, plan, why)) << why;
    EXPECT_EQ(plan.total_samples, 72000);
    EXPECT_EQ(plan.rate, 7200);
}

TEST_F(SonifyTest, NothingToPlayIsRefused) {
    SonifyPlan plan;
    std::string why;
    EXPECT_FALSE(plan_sonification(graph_data, 4, 10, 10, {}, 40, plan, why));  // both lines on one point
    EXPECT_FALSE(plan_sonification(graph_data, 4, 20, 10, {}, 40, plan, why));  // reversed
    EXPECT_FALSE(plan_sonification(graph_data, 4, 0, 10, {}, 0, plan, why));    // no sampling rate
    // The split has 1000 points, so an end of 1001 runs past it.
    EXPECT_FALSE(plan_sonification(graph_data, 4, 990, 1001, {}, 40, plan, why));  // past the split
    // Each refusal fills why; this checks the one left by the last call.
    EXPECT_FALSE(why.empty());
}

TEST_F(SonifyTest, SampleFileIsTheSynthesisBigEndianInAnyChunking) {
    const std::vector<int> raw = {0, 4096, 2048, 100, 0, 9000, 12};
    fill_accel_x(raw);
    const SoundBars bars{3, 7, 2};
    SonifyPlan plan;
    std::string why;
    // The point with raw value 0 is the minimum and plays at the base step 3; the file's first
    // burst is that point's.
    ASSERT_TRUE(plan_sonification(graph_data, 4, 0, std::int64_t(raw.size()), bars, 25, plan, why));
    std::vector<double> values;
    for (int r : raw) values.push_back(r / 4096.0);
    const std::vector<std::int16_t> expected = synthesise(values, bars);
    ASSERT_EQ(plan.total_samples, std::int64_t(expected.size()));

    // Chunks of 7 samples give what one large chunk gives.
    SonifySamples a(plan), b(plan);
    std::vector<std::int16_t> small, whole(expected.size() + 10);
    std::int16_t chunk[7];
    for (std::size_t n; (n = a.next(chunk)) > 0;) small.insert(small.end(), chunk, chunk + n);
    // whole is ten samples too long, so next must stop at the plan's total and return the exact
    // count, which resize then keeps.
    whole.resize(b.next(whole));
    EXPECT_EQ(small, expected);
    EXPECT_EQ(whole, expected);

    test::TempFolder dir;
    const auto path = dir / "s.raw";
    ASSERT_TRUE(write_sonify_file(path, plan, why)) << why;
    const auto bytes = file_bytes(path);
    ASSERT_EQ(bytes.size(), 2 * expected.size());
    // Big-endian: the high byte of each sample comes first.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto u = static_cast<std::uint16_t>(expected[i]);
        ASSERT_EQ(bytes[2 * i], u >> 8) << i;
        ASSERT_EQ(bytes[2 * i + 1], u & 0xff) << i;
    }
    // The second sample of a burst at step 3°: trunc(sin 3° × 32767) = 1714 = 06 B2.
    EXPECT_EQ(bytes[2], 0x06);
    EXPECT_EQ(bytes[3], 0xB2);
}

// Many points whose steps repeat, collide in the short-burst table and
// overflow the long-burst cache: every sample still equals the synthesis,
// in chunks narrower and wider than a short burst's slot.
TEST_F(SonifyTest, RepeatedStepsGiveTheSynthesisSampleForSample) {
    struct Case {
        const char* what;
        int entry;
        std::int64_t points;
        int raw_lo, raw_hi;
        SoundBars bars;
    } cases[] = {
        {"bursts of 1 to 4 samples", 4, 40000, -8192, 8192, {100, 100, 1}},
        {"bursts about the table's longest (15, 16)", 4, 20000, 0, 4096, {24, 1, 1}},
        {"vector sums, bursts of 1 to 25 samples", 0, 20000, -4096, 4096, {15, 60, 1}},
        {"long bursts past the cache's bound", 4, 1000, 0, 500, {1, 100, 100}},
    };
    // Frees the 1000-point array so each case can allocate its own size; it is allocated again
    // after the loop so TearDown has something to release.
    graph_data.release();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(graph_data.allocate(c.points));
        // A fixed seed makes the data, and so any failure, the same on every run.
        std::mt19937 gen(11);
        std::uniform_int_distribution<int> raw(c.raw_lo, c.raw_hi);
        for (int channel : {ch::acc_x, ch::acc_y, ch::acc_z})
            for (std::int64_t i = 0; i < c.points; ++i) graph_data.set(channel, i, raw(gen));
        std::vector<double> values;
        // Expected values come from the same list function, so this test checks only the synthesis
        // and chunking, not the divisors.
        for (std::int64_t i = 0; i < c.points; ++i) values.push_back(return_sound_channel_result(graph_data, c.entry, i));
        const std::vector<std::int16_t> expected = synthesise(values, c.bars);

        SonifyPlan plan;
        std::string why;
        ASSERT_TRUE(plan_sonification(graph_data, c.entry, 0, c.points, c.bars, 40, plan, why)) << why;
        ASSERT_EQ(plan.total_samples, std::int64_t(expected.size()));
        // Widths 1, 15, 16 and 17 fall below, at and above a short burst's slot; 4096 spans many
        // bursts per call.
        for (std::size_t width : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{4096}}) {
            SonifySamples samples(plan);
            std::vector<std::int16_t> got, chunk(width);
            got.reserve(expected.size());
            for (std::size_t n; (n = samples.next(chunk)) > 0;) got.insert(got.end(), chunk.begin(), chunk.begin() + n);
            ASSERT_EQ(got.size(), expected.size()) << width;
            // mismatch finds the first differing sample, whose index the failure message reports.
            const auto diff = std::mismatch(got.begin(), got.end(), expected.begin());
            EXPECT_TRUE(diff.first == got.end()) << "chunks of " << width << ": sample " << (diff.first - got.begin());
            // Once the samples are used up, produced must equal the plan's total for every width.
            EXPECT_EQ(samples.produced(), plan.total_samples);
        }
        graph_data.release();
    }
    ASSERT_TRUE(graph_data.allocate(1000));
}

TEST_F(SonifyTest, ReadoutsFollowTheWhiteLines) {
    // Its own store built from the table, not the shared main_controls, so nothing has to be
    // reset.
    ControlStore c{control_table(), polled_controls()};
    fill_accel_x({4096, 0, 8192, 2048}, 100);
    Left_extreme_value = 90;
    // The white lines are offsets from Left_extreme_value: 90 + 10 = 100 and 90 + 13 = 103.
    values_slider_value = 10;   // point 100
    values2_slider_value = 13;  // point 103, included
    c.set_value("sound_channel_combo", 4);
    c.set_value("sound_base_freq_slider", 2);
    c.set_value("sound_range_freq_slider", 5);
    c.set_value("sound_expand_freq_slider", 3);
    // Points 100 to 103 hold 1, 0, 2 and 0.5, so the selection runs from a minimum of 0 to a
    // maximum of 2.
    sound_check_range(c, graph_data, 7200);
    EXPECT_EQ(c.text("sound_base_freq_tb"), "40");                   // 2 × 20
    EXPECT_EQ(c.text("sound_range_freq_tb"), "240");                 // ((2 − 0) × 5 + 2) × 20
    EXPECT_EQ(c.text("sound_expand_freq_tb"), "3");
}

// An output that records what it was given and lets the test pace it.
struct FakeOutput : AudioOut {
    // Kept behind a shared_ptr so the test can read what was played, and pace the writes, whatever
    // becomes of the FakeOutput the player's factory made.
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::int16_t> played;
        unsigned rate = 0;
        // Large enough never to block by default; a test lowers it to hold the player's thread
        // inside write.
        int writes_allowed = 1 << 30;
        int writes = 0;
        bool dropped = false, drained = false, refuse_open = false;
    };
    explicit FakeOutput(std::shared_ptr<Shared> s) : s(std::move(s)) {}
    bool open(unsigned rate, std::string& error) override {
        std::lock_guard l(s->m);
        if (s->refuse_open) {
            error = "no card";
            return false;
        }
        s->rate = rate;
        return true;
    }
    bool write(std::span<const std::int16_t> samples, std::string&) override {
        std::unique_lock l(s->m);
        // write blocks until the count is below writes_allowed; notify_all then wakes the test,
        // which is waiting for the write count.
        s->cv.wait(l, [&] { return s->writes < s->writes_allowed; });
        ++s->writes;
        s->played.insert(s->played.end(), samples.begin(), samples.end());
        s->cv.notify_all();
        return true;
    }
    void drain() override { s->drained = true; }
    void drop() override { s->dropped = true; }
    void close() override {}
    std::shared_ptr<Shared> s;
};

// Runs what the player's thread posts, as the window's event loop would.
struct PostedQueue {
    // Items are posted from the player's thread, so the vector is guarded by m.
    std::mutex m;
    std::vector<std::function<void()>> items;
    void post(std::function<void()> f) {
        std::lock_guard l(m);
        items.push_back(std::move(f));
    }
    void run_all() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard l(m);
            // Swaps the items out under the lock and runs them outside it, so a callback that
            // posts again cannot deadlock.
            now.swap(items);
        }
        for (auto& f : now) f();
    }
};

TEST_F(SonifyTest, SonifyWritesTheFileAndPlaysTheSameSamples) {
    ControlStore c{control_table(), polled_controls()};
    test::TempFolder dir;
    c.set_text("textBox3", dir.path().string());
    c.set_text("freq_det_val", "40.7");  // the whole part: 40
    c.set_value("sound_channel_combo", 4);
    fill_accel_x({0, 300, 600, 0, 900, 100, 50, 0});
    values_slider_value = 0;
    values2_slider_value = 8;
    // The click raises this to 3, and the file name carries #3.
    sound_export_counter = 2;
    auto shared = std::make_shared<FakeOutput::Shared>();
    PostedQueue posted;
    test::ScriptedUi ui;
    {
        // The factory makes a FakeOutput sharing the test's state, and the poster queues callbacks
        // for run_all instead of running them on the player's thread.
        SoundPlayer player([shared] { return std::unique_ptr<AudioOut>(std::make_unique<FakeOutput>(shared)); },
                           [&](std::function<void()> f) { posted.post(std::move(f)); });
        button33_Click(c, ui, player, {});
        // Waits for playback to end; the block then destroys the player before the queued
        // callbacks run.
        player.wait();
    }
    posted.run_all();
    EXPECT_EQ(sound_export_counter, 3);
    SonifyPlan plan;
    std::string why;
    // The plan is built again on its own to get the rate in the file name and the sample count.
    ASSERT_TRUE(plan_sonification(graph_data, 4, 0, 8, {1, 1, 1}, 40, plan, why));
    const auto path = dir / ("sound data Accel X #3 playback rate " + std::to_string(plan.rate) + ".raw");
    const auto bytes = file_bytes(path);
    ASSERT_EQ(bytes.size(), 2 * std::size_t(plan.total_samples)) << path;
    ASSERT_EQ(shared->played.size(), std::size_t(plan.total_samples));
    EXPECT_EQ(shared->rate, plan.rate);
    for (std::size_t i = 0; i < shared->played.size(); ++i)
        ASSERT_EQ(shared->played[i], std::int16_t((bytes[2 * i] << 8) | bytes[2 * i + 1])) << i;
    EXPECT_TRUE(shared->drained);
    EXPECT_FALSE(shared->dropped);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SonifyTest, StopPlaybackEndsALongSoundAtOnce) {
    ControlStore c{control_table(), polled_controls()};
    test::TempFolder dir;
    c.set_text("textBox3", dir.path().string());
    c.set_text("freq_det_val", "40");
    c.set_value("sound_channel_combo", 4);
    values2_slider_value = 1000;  // 361,000 samples
    auto shared = std::make_shared<FakeOutput::Shared>();
    // Two writes pass; the third blocks inside write until the test raises the limit.
    shared->writes_allowed = 2;
    PostedQueue posted;
    test::ScriptedUi ui;
    SoundPlayer player([shared] { return std::unique_ptr<AudioOut>(std::make_unique<FakeOutput>(shared)); },
                       [&](std::function<void()> f) { posted.post(std::move(f)); });
    button33_Click(c, ui, player, {});
    {
        std::unique_lock l(shared->m);
        // Waits until two writes have happened, so playback is under way when stop is pressed.
        shared->cv.wait(l, [&] { return shared->writes == 2; });
    }
    sound_stop_playback_button_Click(player);
    // The button sets the flag to 1; after playback ends it is back to 0, as checked below.
    EXPECT_EQ(sound_stop_playback, 1);
    {
        std::lock_guard l(shared->m);
        shared->writes_allowed = 3;  // the write waiting now may end
        shared->cv.notify_all();
    }
    player.wait();
    posted.run_all();
    // At most the one write already blocked gets through after the stop.
    EXPECT_LE(shared->writes, 3);
    EXPECT_LT(shared->played.size(), 361000u);
    EXPECT_TRUE(shared->dropped);
    EXPECT_FALSE(shared->drained);
    EXPECT_EQ(sound_stop_playback, 0);
    // The rate is 361000 × 40 / 1000 = 14440; the counter is read after the click has raised it.
    EXPECT_EQ(file_bytes(dir / ("sound data Accel X #" + std::to_string(sound_export_counter) +
                                " playback rate 14440.raw")).size(),
              2u * 361000u);  // the file is whole all the same
}

TEST_F(SonifyTest, NoOutputOrAnEmptySelectionGiveAMessageAndTheProgramGoesOn) {
    ControlStore c{control_table(), polled_controls()};
    test::TempFolder dir;
    c.set_text("textBox3", dir.path().string());
    c.set_text("freq_det_val", "40");
    c.set_value("sound_channel_combo", 4);
    auto shared = std::make_shared<FakeOutput::Shared>();
    shared->refuse_open = true;
    PostedQueue posted;
    test::ScriptedUi ui;
    SoundPlayer player([shared] { return std::unique_ptr<AudioOut>(std::make_unique<FakeOutput>(shared)); },
                       [&](std::function<void()> f) { posted.post(std::move(f)); });
    const int counter = sound_export_counter;
    // Both white lines are on point 5, so the click is refused before the counter or any file
    // changes.
    values_slider_value = values2_slider_value = 5;  // empty selection
    button33_Click(c, ui, player, {});
    EXPECT_EQ(sound_export_counter, counter);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The selection 5 to 10 is now valid, but the output refuses to open.
    values2_slider_value = 10;
    button33_Click(c, ui, player, {});
    player.wait();
    posted.run_all();
    ASSERT_EQ(ui.shown.size(), 2u);
    // The second message must hold both the fixed not-played text and the output's own error.
    EXPECT_NE(ui.shown[1].text.find(kSoundNotPlayedMessage), std::string::npos);
    EXPECT_NE(ui.shown[1].text.find("no card"), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_empty(dir.path()));  // the sample file is written
}

}  // namespace
}  // namespace zark
