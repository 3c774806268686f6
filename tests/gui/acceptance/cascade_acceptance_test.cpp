// The acceptance run of the behavioural cascade on a real X display (skipped
// elsewhere), with real input events: the generated recording loaded, an XYZ
// plot added with its k-means, then a cascade from the type list with its
// root and first sub-node, its structure exported, cleared and imported.
// With ZARK_SCREENSHOT_DIR set every step leaves a screenshot.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(AcceptanceCascade, RootSubNodeAndStructureFile) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance_cascade");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.traces_drawn();
    if (run.add_xyz_dot_plot()) run.behavioural_cascade_from_type_list();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
