// The acceptance run's .tdo step: a time/date/offsets file written by the
// program's own writer with magnetometer offsets, an accelerometer offset, a
// logger orientation and a pressure subtraction is chosen through "Load TDO
// file" on "File select/Load" in the real file dialog; the date question is
// answered No and the closing note OK with the pointer. The magnetometer
// page's boxes, the orientation page's axes and sign buttons, the pressure
// box and the acceleration offset track bar show the file's values, and the
// loaded split's channels follow them: the offset-corrected magnetometer is
// the working one less the offsets, the pressure lies lower by the
// subtraction.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "settings/tdo_file.h"

namespace zark::test {
namespace {

std::string line_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string("(not a text box)");
}

// Answers the next message box whose text starts with `prefix` by clicking
// its button `which`; `said` gets the box's text.
void answer_box(const std::string& prefix, QMessageBox::StandardButton which, std::shared_ptr<std::string> said) {
    answer_next_dialog([prefix, which, said](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->text().toStdString().starts_with(prefix)) return false;
        QAbstractButton* b = box->button(which);
        if (!b) return false;
        *said = box->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
}

}  // namespace

bool AcceptanceRun::tdo_restored_through_its_button() {
    const std::string step = "tdo_restored_through_its_button";
    auto& form = *window_->form;
    if (!form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    // The file, from the program's writer: offsets, mounting row 5 of the
    // orientation table (heading axes Y, Z, X; pitch Y, roll Z; signs
    // -, -, +, -, -), 0.01 g on X and 3 pressure units subtracted.
    TdoValues v;
    v.mag = {300, -700, 150};
    v.acc = {0.01, 0, 0};
    v.axes = {1, 2, 0, 1, 2};
    v.compass_signs = {-1, -1, 1, -1, -1};
    v.pressure_subtract = 3;
    const auto path = dir_ / "restore.tdo";
    {
        std::ofstream out(path, std::ios::binary);
        out << format_tdo(v);
    }
    const std::int64_t n = target_events;
    std::vector<std::int32_t> pressure_before(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) pressure_before[static_cast<std::size_t>(i)] = graph_data.at(ch::pressure, i);

    bool chosen = false;
    answer_file_dialog(path, "TDO files (*.tdo)", &chosen);
    auto question = std::make_shared<std::string>();
    auto note = std::make_shared<std::string>();
    answer_box("Mag and Acc offsets corrected", QMessageBox::No, question);
    answer_box("TDO file loaded.", QMessageBox::Ok, note);
    auto* button = qobject_cast<QPushButton*>(control("load_tdo_data_button", step));
    EXPECT_TRUE(button && button->isEnabled()) << step << ": \"Load TDO file\" is greyed with a recording loaded";
    if (!click("load_tdo_data_button", step)) return false;
    if (!wait_until([&] { return chosen && !note->empty() && !QApplication::activeModalWidget(); },
                    "the .tdo file chosen and its note answered")) {
        ADD_FAILURE() << step << ": the file dialog or the note did not come (chosen " << chosen << ")";
        return false;
    }
    EXPECT_EQ(*question, "Mag and Acc offsets corrected; also adjust date and time? ") << step;

    // The boxes and the controls the file restores.
    show(control("geomag_offset_x_tb", step), step);
    EXPECT_EQ(line_text(control("geomag_offset_x_tb", step)), "300") << step;
    EXPECT_EQ(line_text(control("geomag_offset_y_tb", step)), "-700") << step;
    EXPECT_EQ(line_text(control("geomag_offset_z_tb", step)), "150") << step;
    screenshot("tdo_mag_offsets_restored");
    show(control("mag_heading_combo1", step), step);
    const char* combos[] = {"mag_heading_combo1", "mag_heading_combo2", "mag_heading_combo3", "mag_heading_pitch_combo",
                            "mag_heading_roll_combo"};
    for (std::size_t k = 0; k < 5; ++k) {
        auto* combo = qobject_cast<QComboBox*>(control(combos[k], step));
        EXPECT_TRUE(combo && combo->currentIndex() == v.axes[k])
            << step << ": " << combos[k] << " shows " << (combo ? combo->currentIndex() : -1) << ", the file "
            << v.axes[k];
    }
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "compass_" + std::to_string(k) + "_neg_button";
        auto* sign = qobject_cast<QPushButton*>(control(name.c_str(), step));
        const bool red = sign && sign->styleSheet().contains("255, 0, 0");
        EXPECT_EQ(red, v.compass_signs[static_cast<std::size_t>(k - 1)] < 0) << step << ": " << name << " coloured "
                                                                            << (sign ? sign->styleSheet().toStdString() : "");
    }
    screenshot("tdo_orientation_restored");
    show(control("pressure_subtract_tb", step), step);
    EXPECT_EQ(line_text(control("pressure_subtract_tb", step)), "3") << step;
    screenshot("tdo_pressure_restored");
    auto* acc_bar = qobject_cast<QSlider*>(control("accx_offset_slider", step));
    EXPECT_TRUE(acc_bar && acc_bar->value() == 260) << step << ": the X offset track bar at "
                                                    << (acc_bar ? acc_bar->value() : -1) << ", 0.01 g is 260";

    // The channels of the loaded split.
    EXPECT_EQ(magxoff, 300) << step;
    EXPECT_EQ(magyoff, -700) << step;
    EXPECT_EQ(magzoff, 150) << step;
    int wrong = 0;
    const std::array<std::int32_t, 3> off{300, -700, 150};
    for (std::int64_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t want = graph_data.at(ch::mag_x + k, i) - off[static_cast<std::size_t>(k)];
            if (graph_data.at(ch::mag_corrected_x + k, i) != want && ++wrong <= 3)
                ADD_FAILURE() << step << ": point " << i << " corrected magnetometer axis " << k << " is "
                              << graph_data.at(ch::mag_corrected_x + k, i) << ", wanted " << want;
        }
        const std::int32_t p = pressure_before[static_cast<std::size_t>(i)] - 3 * 100000;
        if (graph_data.at(ch::pressure, i) != p && ++wrong <= 3)
            ADD_FAILURE() << step << ": point " << i << " pressure " << graph_data.at(ch::pressure, i) << ", wanted "
                          << p;
    }
    EXPECT_EQ(wrong, 0) << step << ": channels not following the file";
    return wrong == 0;
}

}  // namespace zark::test
