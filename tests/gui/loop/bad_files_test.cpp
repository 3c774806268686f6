// Bad files and long loads in the real window on a real X display (run under
// xvfb-run with QT_QPA_PLATFORM=xcb; skipped on other platforms): each kind of
// file that is not taken, chosen in the real file dialog, gives one message
// box and leaves the title, the start page and its buttons as they were; a
// load shows its progress window while the window's events keep running and
// no second load can start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_ui_port.h"
#include "support/block_file_generator.h"
#include "support/logger_generator.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Closes every message box as it comes up and keeps its text: a check every
// 20 ms while the work that shows them runs its own event loops.
class MessageBoxes {
public:
    MessageBoxes() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // A box answered is hidden at once: it is not seen twice.
                if (!box || !box->isVisible()) continue;
                texts.push_back(box->text().toStdString());
                box->button(box->buttons().contains(box->button(QMessageBox::Ok)) ? QMessageBox::Ok
                                                                                   : QMessageBox::No)
                    ->click();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

const std::string kIncompatible = "File incompatible with ZARK. Please select a different file";

TEST(BadFilesInTheWindow, EachFileNotTakenGivesOneMessageAndLeavesTheStartPage) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_bad_files"};
    std::vector<std::uint8_t> header_only;
    {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        header_only = file.bytes();
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const std::string no_record = "The file holds no complete data record after its header sectors.\n" + kIncompatible;
    const std::string too_short =
        "The file is too short to be a logger recording: it ends inside its two header sectors.\n" + kIncompatible;
    const Case cases[] = {
        {"empty.txt", {}, too_short},
        {"unknown.xyz", test::random_bytes(5120, 3), no_record},
        {"noise.txt", test::random_bytes(5120, 7), no_record},
        {"header_only.txt", header_only, no_record},
    };

    QtUiPort ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    const QString title = form->windowTitle();
    auto* select = form->controls().as<QPushButton>("select_file_to_convert_button");
    auto* load = form->controls().as<QPushButton>("convertnow");
    auto* name_box = form->controls().as<QLineEdit>("vl_filename_tb");
    const QString name_before = name_box->text();
    EXPECT_FALSE(load->isEnabled()) << "nothing to load before a file is chosen";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(dir / c.name, c.bytes);
        MessageBoxes boxes;
        bool dialog_seen = false;
        test::answer_file_dialog(dir / c.name, "txt files (*.txt)", &dialog_seen);
        select->click();
        ASSERT_TRUE(dialog_seen);
        ASSERT_TRUE(test::wait_until([&] { return !boxes.texts.empty(); }, "the message box"));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.message);
        EXPECT_EQ(form->windowTitle(), title);
        EXPECT_TRUE(select->isEnabled());
        EXPECT_EQ(select->text(), "Select data file");
        EXPECT_FALSE(load->isEnabled());
        EXPECT_EQ(name_box->text(), name_before);
        EXPECT_FALSE(form->analysis().recording_open());
    }
    test::save_screen(*form, "bad_files_start_page.png");

    // A recording cut inside a sector is taken: one note says where it ends.
    {
        const auto cut = dir / "cut.txt";
        test::write_walking_recording(cut, 3000);
        std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 700);
        MessageBoxes boxes;
        bool dialog_seen = false;
        test::answer_file_dialog(cut, "txt files (*.txt)", &dialog_seen);
        select->click();
        ASSERT_TRUE(dialog_seen);
        ASSERT_TRUE(test::wait_until([&] { return !boxes.texts.empty(); }, "the truncation note"));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(boxes.texts[0].starts_with("The file ends after ")) << boxes.texts[0];
        EXPECT_TRUE(form->windowTitle().contains("cut.txt"));
        EXPECT_TRUE(load->isEnabled());
    }
}

TEST(BadFilesInTheWindow, ALongLoadShowsProgressAndRefusesASecondLoad) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_long_load"};
    const auto path = dir / "long.txt";
    test::write_walking_recording(path, 60000);

    QtUiPort ui;
    ui.set_progress_delay(0);  // every load counts as long here
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    auto* select = form->controls().as<QPushButton>("select_file_to_convert_button");
    auto* load = form->controls().as<QPushButton>("convertnow");
    form->controls().as<QLineEdit>("eventsperfile")->setText("30000");
    bool dialog_seen = false;
    test::answer_file_dialog(path, "txt files (*.txt)", &dialog_seen);
    select->click();
    ASSERT_TRUE(dialog_seen);
    ASSERT_TRUE(load->isEnabled());

    // Seen from the window's own event loop while the load runs.
    struct Seen {
        int ticks = 0;
        bool progress_shown = false;
        QString label;
        bool load_enabled_meanwhile = false;
        bool screenshot = false;
    } seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!form->analysis().loading()) return;
        ++seen.ticks;
        QProgressDialog* progress = ui.progress_dialog();
        if (progress && progress->isVisible()) {
            seen.progress_shown = true;
            seen.label = progress->labelText();
            if (!seen.screenshot) test::save_screen(*form, "long_load_progress.png");
            seen.screenshot = true;
        }
        seen.load_enabled_meanwhile |= load->isEnabled();
    });
    watch.start();
    load->click();
    watch.stop();
    ASSERT_TRUE(form->analysis().recording_open());
    EXPECT_EQ(form->analysis().loaded_split(), 1);
    EXPECT_GT(seen.ticks, 0) << "the window's events ran during the load";
    EXPECT_TRUE(seen.progress_shown);
    EXPECT_FALSE(seen.label.isEmpty());
    EXPECT_FALSE(seen.load_enabled_meanwhile);
    EXPECT_EQ(ui.progress_dialog(), nullptr) << "the progress window goes when the load ends";

    // A split change shows it too.
    seen = Seen{};
    watch.start();
    form->controls().as<QPushButton>("next_portion")->click();
    watch.stop();
    EXPECT_EQ(form->analysis().loaded_split(), 2);
    EXPECT_TRUE(seen.progress_shown);
    EXPECT_EQ(ui.progress_dialog(), nullptr);
}

}  // namespace
}  // namespace zark::ketravon
