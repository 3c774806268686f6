// The real main window over a scripted UI port: the test queues the answers
// to dialogs and questions beforehand; the 3D view stays closed at load. The
// window runs on the program's own control store, which the logic reads.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/control_store.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "platform/display_info.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark::test {

class ScriptedWindowTest : public ::testing::Test {
protected:
    explicit ScriptedWindowTest(const char* folder_prefix) : dir_{folder_prefix} {}

    void SetUp() override {
        settings_.folder = dir_.path();
        store_.reset_to_start();
        form_ = std::make_unique<ketravon::Form1>(ketravon::Services{ui_, display_, serial_ports_, settings_, view3d_,
                                                                     links_, store_, {}, {},
                                                                     /*open_3d_view_on_load=*/false});
        form_->show();
    }
    void TearDown() override {
        form_.reset();
        release_view3d_placeholder();
        graph_data.release();
        exit_app = 0;
    }

    // Clicks an enabled button of the window.
    void click(const char* name) {
        auto* b = form_->controls().as<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    std::string text(const char* name) { return form_->controls().as<QLineEdit>(name)->text().toStdString(); }

    // Queues `file` as the file dialog's answer (the recordings' filter).
    void answer_file_dialog_with(const std::filesystem::path& file) {
        FileDialogResult answer;
        answer.paths = {file};
        answer.filter_index = 2;
        ui_.file_answers.push_back(answer);
    }

    TempFolder dir_;
    ScriptedUi ui_;
    FixedDisplay display_{DisplaySize{1920, 1080}};
    FakeSerialPorts serial_ports_;
    FakeSettingsLocation settings_;
    FakeView3dFactory view3d_;
    RecordingLinks links_;
    ControlStore& store_ = main_controls();  // the logic reads the window's boxes from it
    std::unique_ptr<ketravon::Form1> form_;
};

}  // namespace zark::test
