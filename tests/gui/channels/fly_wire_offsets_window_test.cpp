// The fly-wire offsets in the real main window: a value typed into a box of
// "Fly_wire accelerometer offsets" and "Set" pressed moves the track bar and
// adds the offset to the chosen sensor's channels at once; "Reset" takes it off.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <cstdint>

#include "channels/state.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

class FlyWireOffsetsWindow : public test::ScriptedWindowTest {
protected:
    FlyWireOffsetsWindow() : ScriptedWindowTest("zark_gui_fly_wire_offsets") {}
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 1200, [](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(i % 50), 20, -256};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "plain.txt");
        answer_file_dialog_with(dir_ / "plain.txt");
        click("select_file_to_convert_button");
        click("convertnow");
    }
};

TEST_F(FlyWireOffsetsWindow, SetAndResetActOnTheChosenSensor) {
    load_recording();
    ASSERT_TRUE(form_->analysis().recording_open());
    const std::int64_t n = target_events;
    ASSERT_GT(n, 1000);
    // Decoded fly-wire values of sensor 2, as a decoder leaves them.
    for (std::int64_t i = 0; i < n; ++i) graph_data.set(99, i, static_cast<std::int32_t>(3 * i - 700));

    auto* sensor = form_->controls().as<QComboBox>("fly_accel_offset_select");
    ASSERT_NE(sensor, nullptr);
    sensor->setCurrentIndex(1);  // "Fly2"
    auto* x = form_->controls().as<QLineEdit>("fly_accel_offset_x");
    ASSERT_NE(x, nullptr);
    x->setText("0.1");
    click("fly_accel_offset_set");

    auto* bar = form_->controls().as<QSlider>("fly_accx_offset_slider");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 35);
    EXPECT_EQ(tdo_fly2_accx, 409);
    std::int64_t wrong = 0;
    for (std::int64_t i = 0; i < n; ++i) wrong += graph_data.at(93, i) != graph_data.at(99, i) + 409;
    EXPECT_EQ(wrong, 0) << "channel 93 is channel 99 up by 409 everywhere";

    click("fly_offsets_reset");
    EXPECT_EQ(text("fly_accel_offset_x"), "0");
    EXPECT_EQ(bar->value(), 25);
    EXPECT_EQ(graph_data.at(93, 500), graph_data.at(99, 500));
}

}  // namespace
}  // namespace zark::ketravon
