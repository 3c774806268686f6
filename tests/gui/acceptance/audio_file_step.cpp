// The acceptance run's sound-file step: an RF64 file of 5 s, named with the
// loaded recording's start time plus 10 s, is chosen through "Load audio
// file" on "File select/Load" in the real file dialog. The message names the
// data point 10 s into the recording's clock and the end 5 s × the logger
// rate after it; the placed range is kept.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "audio/state.h"
#include "channels/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"

namespace zark::test {
namespace {

// An RF64 file of 16-bit mono samples at `rate`, `seconds` long (silence).
std::vector<std::uint8_t> rf64_file(std::uint32_t rate, std::uint32_t seconds) {
    std::vector<std::uint8_t> b;
    const auto u16 = [&b](std::uint16_t v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); };
    const auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    const auto id = [&b](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    const std::uint32_t data = rate * 2 * seconds;
    id("RF64"), u32(0xFFFFFFFFu), id("WAVE");
    id("ds64"), u32(28), u32(0), u32(0), u32(data), u32(0), u32(0), u32(0), u32(0);
    id("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    id("data"), u32(0xFFFFFFFFu);
    b.resize(b.size() + data);
    return b;
}

}  // namespace

bool AcceptanceRun::audio_file_placed_through_its_button() {
    const std::string step = "audio_file_placed_through_its_button";
    auto& form = *window_->form;
    if (!form.analysis().recording_open() || day_counter_info.empty()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    // The recording's first second, 10 s on, by the calendar.
    const DayValues first = day_counter_info.values(0);
    std::tm t{};
    t.tm_year = first[kPlaneYear] + 100;
    t.tm_mon = first[kPlaneMonth] - 1;
    t.tm_mday = first[kPlaneDay];
    t.tm_hour = first[kPlaneHour];
    t.tm_min = first[kPlaneMinute];
    t.tm_sec = first[kPlaneSecond] + 10;
    const std::time_t later = timegm(&t);
    std::tm s{};
    gmtime_r(&later, &s);
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d.wav", s.tm_year + 1900, s.tm_mon + 1, s.tm_mday,
                  s.tm_hour, s.tm_min, s.tm_sec);
    const auto path = folder() / name;
    {
        const auto bytes = rf64_file(8000, 5);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The generated recording holds one point per second of its clock, so
    // 10 s in is point 10; the end is whole seconds of sound times the
    // logger rate the program works with.
    constexpr std::int64_t kPointsPerClockSecond = 1;
    const std::int64_t start = 10 * kPointsPerClockSecond;
    const std::int64_t end = start + 5 * static_cast<std::int64_t>(global_sampling_freq);

    bool chosen = false;
    answer_file_dialog(path, "Select .wav file (*.wav)", &chosen);
    auto said = std::make_shared<std::string>();
    answer_next_dialog([said](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (!ok) return false;
        *said = box->text().toStdString();
        QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
        return true;
    });
    auto* button = qobject_cast<QPushButton*>(control("load_audio_file_button", step));
    EXPECT_TRUE(button && button->isEnabled()) << step << ": \"Load audio file\" is greyed with a recording loaded";
    if (!click("load_audio_file_button", step)) return false;
    if (!wait_until([&] { return chosen && !said->empty() && !QApplication::activeModalWidget(); },
                    "the sound file chosen and its message answered")) {
        ADD_FAILURE() << step << ": the file dialog or the message did not come (chosen " << chosen << ")";
        return false;
    }
    EXPECT_EQ(*said, "Match found at data point (total event number) --> " + std::to_string(start) +
                         " with last data point at event number --> " + std::to_string(end))
        << step << " (" << name << ")";
    EXPECT_EQ(wave_file_start_event, std::vector<std::int32_t>{static_cast<std::int32_t>(start)}) << step;
    EXPECT_EQ(wave_file_stop_event, std::vector<std::int32_t>{static_cast<std::int32_t>(end)}) << step;
    screenshot("audio_file_placed");
    return true;
}

}  // namespace zark::test
