/*
 * Checks that Notifications passes each announcement only to the handlers subscribed to its
 * notice, for as long as their Subscription handle lives. Handles end on destruction or reset, and
 * they survive a move as one subscription. Handlers may end subscriptions while an announcement is
 * in progress. StaleRange gathers announced point ranges into one span, or the whole, until take()
 * claims it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/notifications.h"

namespace zark {
namespace {

TEST(Notifications, ReachOnlyTheSubscribersOfTheirNoticeWhileSubscribed) {
    Notifications n;
    std::vector<std::int64_t> marked;
    int redraws = 0;
    auto a = n.subscribe(Notice::marked_events_changed, [&](const Announcement& x) { marked.push_back(x.first); });
    {
        auto b = n.subscribe(Notice::redraw_wanted, [&](const Announcement&) { ++redraws; });
        // The announcement carries first 10 and last 20. The handler keeps only first, so marked
        // becomes {10}.
        n.announce({Notice::marked_events_changed, -1, 10, 20});
        n.announce(Notice::redraw_wanted);
        // A notice nobody subscribed to is announced without effect.
        n.announce(Notice::white_lines_moved);
        EXPECT_EQ(n.subscribers(Notice::redraw_wanted), 1);
    }
    n.announce(Notice::redraw_wanted);  // b has gone
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(marked, std::vector<std::int64_t>{10});
    EXPECT_EQ(n.subscribers(Notice::redraw_wanted), 0);

    // A moved subscription stays one subscription; reset ends it.
    Notifications::Subscription moved = std::move(a);
    // The moved-to handle still delivers, and the moved-from one did not end the subscription.
    n.announce({Notice::marked_events_changed, -1, 3, 4});
    EXPECT_EQ(marked.size(), 2u);
    moved.reset();
    n.announce({Notice::marked_events_changed, -1, 5, 6});
    EXPECT_EQ(marked.size(), 2u);
    EXPECT_FALSE(moved.active());
}

TEST(Notifications, AHandlerMayUnsubscribeItselfOrAnotherWhileCalled) {
    Notifications n;
    int calls = 0, other_calls = 0;
    Notifications::Subscription s, other;
    // Because other is reset while the announcement is running, its handler is skipped for the
    // rest of that announcement as well, leaving other_calls at 0.
    s = n.subscribe(Notice::instance_created, [&](const Announcement&) {
        ++calls;
        s.reset();
        other.reset();  // ended during the announcement: not called any more
    });
    other = n.subscribe(Notice::instance_created, [&](const Announcement&) { ++other_calls; });
    n.announce(Notice::instance_created);
    // With both subscriptions ended, the second announcement reaches no handler.
    n.announce(Notice::instance_created);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other_calls, 0);
}

TEST(StaleRange, CoversTheUnionOfTheAnnouncedRangesUntilTaken) {
    struct Case {
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
        bool whole;
        std::int64_t first, last;
    };
    const Case cases[] = {
        {{{10, 20}}, false, 10, 20},
        {{{10, 20}, {5, 12}, {30, 40}}, false, 5, 40},
        {{{10, 20}, {-1, -1}}, true, -1, -1},
        {{{-1, -1}, {10, 20}}, true, -1, -1},
        {{{20, 10}}, true, -1, -1},  // a reversed range is no range: everything
    };
    for (const Case& c : cases) {
        StaleRange s;
        EXPECT_FALSE(s.stale());
        for (auto [f, l] : c.ranges) s.mark({Notice::marked_events_changed, -1, f, l});
        EXPECT_TRUE(s.stale());
        EXPECT_EQ(s.whole(), c.whole);
        EXPECT_EQ(s.first(), c.first);
        EXPECT_EQ(s.last(), c.last);
        // take() reports true once and clears the state, so a second take() finds nothing stale.
        EXPECT_TRUE(s.take());
        EXPECT_FALSE(s.stale());
        EXPECT_FALSE(s.take());
    }
}

}  // namespace
}  // namespace zark
