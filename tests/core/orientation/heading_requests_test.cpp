// The derived channels ask for the heading on the registry: it is worked out
// again, at once, while its subscription is held, and not otherwise.
#include <gtest/gtest.h>

#include <cstdint>

#include "../channels/channel_fixture.h"
#include "channels/dynamic_acceleration.h"
#include "core/notifications.h"
#include "orientation/heading.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

TEST(HeadingRequests, TheSmoothedMagnetometerRunsTheHeadingOnlyWhileItIsFollowed) {
    load_empty_split(2000);
    struct Case {
        const char* what;
        bool followed;
        void (*change)();
        std::uint64_t passes;
    };
    const Case cases[] = {
        {"smoothed magnetometer, followed", true, [] { reset_ch108(); }, 1},
        {"smoothed magnetometer, not followed", false, [] { reset_ch108(); }, 0},
        {"smoothing without offsets (no heading), followed", true, [] { reset_ch108_no_offsets(); }, 0},
        {"an announcement, followed", true, [] { notifications().announce(Notice::heading_wanted); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notifications::Subscription s;
        if (c.followed) s = follow_heading_requests(notifications());
        const std::uint64_t before = magnetic_heading_passes();
        c.change();
        EXPECT_EQ(magnetic_heading_passes() - before, c.passes);
    }
    // A subscription ended stops following.
    Notifications::Subscription s = follow_heading_requests(notifications());
    s.reset();
    const std::uint64_t before = magnetic_heading_passes();
    reset_ch108();
    EXPECT_EQ(magnetic_heading_passes(), before);
}

}  // namespace
}  // namespace zark
