/*
 * Tests SplashFader as a tick-driven state machine. Each tick takes a loader callback and returns
 * a Step that tells the caller the next timer interval, the opacity to show, whether to pump
 * events and whether to close. run_to_close drives the ticks and records which ticks called the
 * loader. The tests pin down the timeline. The loader runs on tick 1 only, and a failure is
 * retried once within that same tick. Ticks 1 to 30 change nothing. From tick 31 a 10 ms timer
 * fades the splash from 1.0 by 0.01 per tick until it closes on tick 130. close_now before any
 * tick closes the splash without loading, and once closed every further tick still reports close.
 */
#include <gtest/gtest.h>

#include "app/splash_fader.h"

namespace zark {
namespace {

// Runs the fader until it closes (or a safety limit) and reports the tick on
// which it closed, counting every call of the loader.
struct FaderRun {
    // Stays -1 if the fader never closes within the safety limit, so a hang shows up as a wrong
    // tick rather than an endless loop.
    int close_tick = -1;
    int loads = 0;
    std::vector<int> load_ticks;
};

FaderRun run_to_close(SplashFader& fader, bool loader_succeeds) {
    FaderRun run;
    for (int tick = 1; tick <= 1000; ++tick) {
        // The lambda captures tick by reference, so load_ticks records the tick during which each
        // call happened; two entries of 1 mean two calls inside tick 1.
        const SplashFader::Step step = fader.tick([&] {
            ++run.loads;
            run.load_ticks.push_back(tick);
            return loader_succeeds;
        });
        if (step.close) {
            run.close_tick = tick;
            break;
        }
    }
    return run;
}

TEST(SplashFader, ClosesOnTick130AndReadsThePictureOnTickOneOnly) {
    SplashFader fader;
    const FaderRun run = run_to_close(fader, true);
    // Tick 31 shows 1.0 and each later tick shows 0.01 less, so tick 130 shows 0.01 and is the one
    // that closes.
    EXPECT_EQ(run.close_tick, 130);
    EXPECT_EQ(run.load_ticks, std::vector<int>{1});
    EXPECT_TRUE(fader.picture_loaded());
    EXPECT_LE(fader.form_opacity(), 0.0);
    EXPECT_GT(fader.form_opacity(), -0.005);  // the last step took it just past zero
}

TEST(SplashFader, FailingLoaderIsTriedExactlyTwiceAndTheSplashStillCloses) {
    SplashFader fader;
    const FaderRun run = run_to_close(fader, false);
    EXPECT_EQ(run.loads, 2);
    // Both calls fall on tick 1: a failed load is retried at once, within the same tick, and not
    // on a later one.
    EXPECT_EQ(run.load_ticks, (std::vector<int>{1, 1}));
    EXPECT_FALSE(fader.picture_loaded());
    EXPECT_EQ(run.close_tick, 130);
}

TEST(SplashFader, SecondTrySucceeding) {
    SplashFader fader;
    int calls = 0;
    // ++calls == 2 is false on the first call and true on the second, so the first attempt fails
    // and the retry inside this one tick succeeds.
    fader.tick([&] { return ++calls == 2; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fader.picture_loaded());
}

TEST(SplashFader, CloseBeforeTheFirstTickNeverReadsThePicture) {
    SplashFader fader;
    fader.close_now();
    int loads = 0;
    const SplashFader::Step step = fader.tick([&] { ++loads; return true; });
    EXPECT_TRUE(step.close);
    EXPECT_EQ(loads, 0);
    // counter_time stays 0 because a fader already closed does not advance on a tick.
    EXPECT_EQ(fader.counter_time(), 0);
}

TEST(SplashFader, StandsThirtyTicksThenFadesInTenMillisecondSteps) {
    SplashFader fader;
    auto none = [] { return true; };
    for (int tick = 1; tick <= 30; ++tick) {
        const SplashFader::Step step = fader.tick(none);
        EXPECT_FALSE(step.interval_ms.has_value()) << tick;
        EXPECT_FALSE(step.opacity.has_value()) << tick;
        EXPECT_FALSE(step.pump_events) << tick;
        EXPECT_FALSE(step.close) << tick;
    }
    // Tick 31 shows full opacity and switches to the fast timer; each later
    // tick shows 0.01 less.
    const std::pair<int, double> expected[] = {{31, 1.0}, {32, 0.99}, {33, 0.98}, {80, 0.51}, {129, 0.02}};
    int tick = 31;
    for (auto [when, opacity] : expected) {
        SplashFader::Step step;
        // tick carries over between entries, so each inner loop advances from the previous
        // checkpoint up to when, and step holds that tick's result; for example, tick 80 gives 1.0
        // − (80 − 31) × 0.01 = 0.51.
        for (; tick <= when; ++tick) step = fader.tick(none);
        ASSERT_TRUE(step.opacity.has_value()) << when;
        EXPECT_NEAR(*step.opacity, opacity, 1e-9) << when;
        EXPECT_EQ(step.interval_ms, 10) << when;
        EXPECT_TRUE(step.pump_events) << when;
        EXPECT_FALSE(step.close) << when;
    }
    // This is tick 130, the hundredth fade step.
    const SplashFader::Step last = fader.tick(none);
    ASSERT_TRUE(last.opacity.has_value());
    EXPECT_NEAR(*last.opacity, 0.01, 1e-9);
    EXPECT_TRUE(last.close);
    EXPECT_EQ(fader.counter_time(), 130);
    // Once closed, further ticks change nothing.
    EXPECT_TRUE(fader.tick(none).close);
    EXPECT_EQ(fader.counter_time(), 130);
}

}  // namespace
}  // namespace zark
