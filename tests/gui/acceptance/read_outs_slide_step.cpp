// The 2D pages' main path: after the white lines are dragged the read-out
// boxes of "2D Display" show Accel X at both lines and the times of day of
// their points, as the generator made them; "Slide" moves the window by the
// step box's points each pass until "Stop slide"; "Save colour scheme", one
// colour changed on its bar, "Load colour scheme": the colour is back, and
// Python's csv reader finds the file's 339 fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/qt/main_form.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

QString line_text(QWidget* w) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit != nullptr ? edit->text() : QString();
}

QString button_text(QWidget* w) {
    auto* b = qobject_cast<QPushButton*>(w);
    return b != nullptr ? b->text() : QString();
}

// Accel X of the recording's point at its scale: counts x 16 / 4096.
QString accel_x_text(const PitchedRecording& r, std::int64_t point) {
    const double g = r.at(point).acc[0] * 16 / 4096.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", g);
    // The boxes show the shortest text that reads back as the value.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, g);
        if (std::strtod(buf, nullptr) == g) break;
    }
    return QString(buf);
}

// "HH:MM:SS" of the recording's point (one point per second, no fraction).
QString time_text(const PitchedRecording& r, std::int64_t point) {
    const std::int64_t s = r.second_of_day(point);
    return QString::asprintf("%02d:%02d:%02d", static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                             static_cast<int>(s % 60));
}

}  // namespace

bool AcceptanceRun::read_outs_slide_and_colour_scheme() {
    const std::string step = "read_outs_slide_and_colour_scheme";
    if (!loaded_ || !view_ready(step)) {
        ADD_FAILURE() << step << ": skipped, no recording shown";
        return false;
    }
    if (!drag_white_lines(0.25, 0.6)) return false;
    // The read-out boxes on "2D Display", against the generator.
    QWidget* left_x = control("accx_val", step);
    QWidget* right_x = control("accx2_val", step);
    if (left_x == nullptr || right_x == nullptr || !show(left_x, step)) return false;
    const std::int64_t start = split_start();
    const std::int64_t m1 = start + Left_extreme_value + values_slider_value;
    const std::int64_t m2 = start + Left_extreme_value + values2_slider_value;
    const QString want_x1 = accel_x_text(recording(), m1), want_x2 = accel_x_text(recording(), m2);
    const bool shown = wait_until([&] { return line_text(left_x) == want_x1 && line_text(right_x) == want_x2; },
                                  "the white lines' read-outs", std::chrono::seconds(20));
    EXPECT_TRUE(shown) << step << ": Accel X reads " << line_text(left_x).toStdString() << " and "
                       << line_text(right_x).toStdString() << ", the recording " << want_x1.toStdString() << " and "
                       << want_x2.toStdString();
    EXPECT_EQ(line_text(control("trace_slider_time", step)), time_text(recording(), m1)) << step;
    EXPECT_EQ(line_text(control("trace2_slider_time", step)), time_text(recording(), m2)) << step;
    const std::int64_t gap = std::abs(m2 - m1);
    EXPECT_EQ(line_text(control("time_delta", step)),
              QString::asprintf("0:%02d:%02d:%02d", static_cast<int>(gap / 3600), static_cast<int>(gap / 60 % 60),
                                static_cast<int>(gap % 60)))
        << step;
    EXPECT_EQ(line_text(control("trace_position", step)), QString::number(Left_extreme_value + values_slider_value + 1))
        << step;
    // Every read-out and its caption shown whole once the page has laid out its widened boxes.
    const char* boxes[] = {"trace_position", "trace2_position", "trace_delta", "trace_slider_time", "trace2_slider_time",
                           "time_delta", "accx_val", "accy_val", "accz_val", "accx2_val", "accy2_val", "accz2_val"};
    const auto whole = [&] {
        for (const char* name : boxes) {
            auto* box = qobject_cast<QLineEdit*>(control(name, step));
            if (box == nullptr || box->width() < box->fontMetrics().horizontalAdvance(box->text())) return false;
            for (QLabel* label : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->width() < label->sizeHint().width()) return false;
        }
        return true;
    };
    EXPECT_TRUE(wait_until(whole, "the read-outs and their captions shown whole", std::chrono::seconds(10))) << step;
    screenshot("read_outs");

    // "Slide": from point 10 with a window of a quarter of the split and steps
    // of a fortieth, up to the split's end (room for some 29 steps).
    const std::int64_t first = 10, width = target_events / 4, stride = std::max<std::int64_t>(1, target_events / 40);
    if (!type_into("sky_scraper_calculate_start", QString::number(first), step) ||
        !type_into("sky_scraper_calculate_width", QString::number(width), step) ||
        !type_into("sky_scraper_calculate_step", QString::number(stride), step) ||
        !type_into("sky_scraper_calculate_pause", "1", step) ||
        !type_into("sky_scraper_calculate_stop", QString::number(target_events - 1), step))
        return false;
    if (!click("sky_scraper_slide", step)) return false;
    std::set<std::int64_t> seen_left;
    bool steps_ok = true;
    const bool slid = wait_until(
        [&] {
            if (slide_skyscraper == 0) return false;
            const std::int64_t l = Left_extreme_value;
            seen_left.insert(l);
            if (l < first || (l - first) % stride != 0 || Right_extreme_value - l != width) steps_ok = false;
            return l >= first + 4 * stride;
        },
        "the window slid four steps", std::chrono::seconds(60));
    EXPECT_TRUE(slid) << step << ": the window's left end stood at " << Left_extreme_value;
    EXPECT_TRUE(steps_ok) << step << ": a window off the slide's steps of " << stride;
    EXPECT_EQ(button_text(control("sky_scraper_slide", step)), "Stop slide") << step;
    screenshot("sliding");
    if (!click("sky_scraper_slide", step)) return false;
    EXPECT_TRUE(wait_until([] { return slide_skyscraper == 0; }, "the slide stopped")) << step;
    EXPECT_EQ(button_text(control("sky_scraper_slide", step)), "Slide") << step;
    const std::int64_t stopped_at = Left_extreme_value;
    // "2D Window" shows the window the slide left: its ends counted from 1 and its width.
    if (QWidget* left_end = control("slider1_val", step); left_end != nullptr && show(left_end, step)) {
        const bool window_shown = wait_until(
            [&] {
                return line_text(left_end) == QString::number(stopped_at + 1) &&
                       line_text(control("values_slider_delta", step)) == QString::number(width + 1);
            },
            "the window's read-outs");
        EXPECT_TRUE(window_shown) << step << ": the window's left end reads " << line_text(left_end).toStdString()
                                  << ", the window starts at point " << stopped_at + 1;
        screenshot("window_page");
    }

    // "Save colour scheme" into a folder of its own.
    const std::filesystem::path out = folder() / "colour_scheme";
    std::filesystem::create_directories(out);
    const QString counter = line_text(control("split_counter", step));
    if (!type_into("textBox3", QString::fromStdString(out.string()), step)) return false;
    if (!click("colour_scheme_save", step)) return false;
    std::filesystem::path saved;
    if (!wait_until(
            [&] {
                std::error_code ec;
                for (const auto& e : std::filesystem::directory_iterator(out, ec))
                    if (e.path().extension() == ".csv") saved = e.path();
                return !saved.empty();
            },
            "the colour scheme written")) {
        ADD_FAILURE() << step << ": no colour scheme file in " << out;
        return false;
    }
    EXPECT_TRUE(saved.filename().string().starts_with("colourscheme_2Dgraph_")) << step << ": " << saved;
    // Colour 0 ("Acc X", red 200) chosen, its red bar sent to 255: the colour changes.
    if (!choose_combo_item("colourscheme_2d", 0, step)) return false;
    auto* red = qobject_cast<QSlider*>(control("colourscheme_2d_red", step));
    if (red == nullptr || !show(red, step)) return false;
    EXPECT_EQ(red->value(), 200) << step;
    red->setFocus();
    QTest::keyClick(red, Qt::Key_End);
    EXPECT_TRUE(wait_until([] { return colourscheme_2d_array[2] == 255; }, "the colour changed")) << step;
    // "Load colour scheme" with the saved file: the colour and its bar are back.
    if (!press_and_answer_file_dialog("colour_scheme_load", saved, "Colourscheme 2d Graph csv files CSV files (*.csv)",
                                      step))
        return false;
    EXPECT_TRUE(wait_until([&] { return colourscheme_2d_array[2] == 200 && red->value() == 200; }, "the colour back"))
        << step << ": red of Acc X is " << colourscheme_2d_array[2] << ", its bar " << red->value();
    screenshot("colour_scheme");
    EXPECT_EQ(Left_extreme_value, stopped_at) << step << ": the window moved after \"Stop slide\"";

    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {"-c",
                             "import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
                             "f=rows[0]\n"
                             "print(len(rows), len(f)-1, repr(f[-1]), ' '.join(f[:6]), all(x.isdigit() for x in f[:-1]))\n",
                             QString::fromStdString(saved.string())});
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish";
        return false;
    }
    EXPECT_EQ(python.readAll().toStdString(), "1 339 '' 0 0 200 0 200 0 True\n") << step;
    type_into("textBox3", QString::fromStdString(folder().string()), step);
    type_into("split_counter", counter, step);
    return shown && slid && steps_ok;
}

}  // namespace zark::test
