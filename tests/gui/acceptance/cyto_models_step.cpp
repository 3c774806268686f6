// The acceptance step of the cytometry page: a library of 217 model files
// written by the test, "Load models" pressed and its folder chosen in the real
// folder dialog; "Cyto_model_data.csv" read by python3's csv module equals the
// features the test computes itself.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

// Sample k of model m: a dip-peak-dip shape whose depth and height vary with
// the model, in quarter steps (exact in binary and in text).
double model_sample(int m, int k) {
    const int d = std::abs(k - 15);
    if (d == 0) return 40 + m % 17 + 0.25 * (m % 4);
    if (d == 7) return -10 - m % 11;
    return 2 + 0.5 * (m % 3);
}

// The six features of every model, computed as the page's description gives them.
std::vector<std::array<double, 6>> expected_features() {
    std::vector<std::array<double, 6>> f(217, {0, 0, 0, 0, 0, 0});
    auto s = [](int m, int k) { return model_sample(m, k); };
    auto lowest = [&](int m) {
        double v = s(m, 0);
        for (int k = 1; k < 31; ++k) v = std::min(v, s(m, k));
        return v;
    };
    double max4 = 0;
    for (int m = 0; m < 148; ++m) {
        const double lo = lowest(m), side = std::fabs(s(m, 0) - lo);
        f[m] = {lo, s(m, 0), s(m, 15), std::fabs(s(m, 15) - s(m, 0)) / side, std::fabs(s(m, 15) - lo),
                std::fabs(s(m, 15) - lo) / side};
        max4 = std::max(max4, f[m][4]);
    }
    for (int m = 0; m < 148; ++m) f[m][4] /= max4;
    double single = 0;
    for (int m = 148; m < 186; ++m) {
        f[m][0] = std::fabs(lowest(m) - s(m, 0));
        f[m][1] = s(m, 0);
        single = std::max(single, std::fabs(f[m][0] - f[m][1]));
    }
    for (int m = 148; m < 186; ++m) f[m][5] = f[m][0] / single;
    return f;
}

}  // namespace

bool AcceptanceRun::cyto_models_loaded_and_exported() {
    const std::string step = "cyto_models_loaded_and_exported";
    const auto library = dir_ / "cyto_models";
    const auto out = dir_ / "cyto_out";
    std::filesystem::create_directories(out);
    for (int m = 0; m < 217; ++m) {
        const auto folder = library / ("z_" + std::to_string(m / 31));
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / (std::to_string(m % 31) + ".dat"));
        for (int k = 0; k < 31; ++k) file << model_sample(m, k) << "\r\n";
    }
    const auto csv = out / "Cyto_model_data.csv";
    std::filesystem::remove(csv);
    if (!type_into("textBox3", QString::fromStdString(out.string()), step)) return false;

    // The folder dialog: opened on the library's folder and accepted with its own button.
    auto chosen = std::make_shared<bool>(false);
    const QString folder = QString::fromStdString(library.string());
    answer_next_dialog([chosen, folder](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        dialog->setDirectory(folder);
        auto* box = dialog->findChild<QDialogButtonBox*>();
        if (!box) return false;
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) != QDialogButtonBox::AcceptRole || !b->isEnabled()) continue;
            *chosen = true;
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
        return false;
    });
    if (!click("cyto_load_models_button", step)) return false;
    if (!wait_until([&] { return *chosen && !QApplication::activeModalWidget() && std::filesystem::exists(csv); },
                    "the model library loaded and its CSV written")) {
        ADD_FAILURE() << step << ": \"Load models\" wrote no " << csv.filename().string();
        return false;
    }
    screenshot("cyto_models_loaded");
    auto* match = qobject_cast<QAbstractButton*>(control("cyto_models_run_a_match_button", step));
    EXPECT_TRUE(match && match->isEnabled()) << step << ": \"Run a match\" stays disabled after the load";

    const auto truth = dir_ / "cyto_truth.csv";
    {
        std::ofstream t(truth);
        char buf[32];
        for (const auto& row : expected_features()) {
            for (int k = 0; k < 6; ++k) {
                std::snprintf(buf, sizeof buf, "%.17g", row[k]);
                t << (k ? "," : "") << buf;
            }
            t << "\n";
        }
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/compare_cyto_models.py"),
                             QString::fromStdString(csv.string()), QString::fromStdString(truth.string())});
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish: " << python.errorString().toStdString();
        return false;
    }
    const std::string said = python.readAll().toStdString();
    EXPECT_EQ(python.exitCode(), 0) << step << ": the model CSV differs from the test's features:\n" << said;
    return python.exitCode() == 0;
}

}  // namespace zark::test
