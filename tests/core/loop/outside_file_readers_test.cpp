// Every reader of a file from outside the program against what a file dialog
// can hand it besides a file of its kind: a folder, a named pipe, an empty
// file, one byte, a file without read permission, 2 GB that take no room on
// disk and 2 GB of zeros on disk. Each answers (a message, or its question
// answered No) without blocking on the pipe or reading 2 GB into memory, and
// leaves the program as it was: every control of the window, the loaded
// split, the whole-recording tables, the Marked Events, GPS fixes and
// centroids.
#include "loop_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <tuple>

#include "app/resolution_template.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "gps/fixes.h"
#include "gps/load.h"
#include "gps/state.h"
#include "markers/gme_file.h"
#include "markers/split_window.h"
#include "markers/state.h"
#include "orientation/grm_file.h"
#include "orientation/mag_calibration_centroids.h"
#include "settings/tdo_file.h"
#include "support/block_file_generator.h"

namespace zark::test {
namespace {

enum class Kind { folder, fifo, empty, one_byte, no_permission, sparse_2gb, zeros_2gb };
constexpr Kind kKinds[] = {Kind::folder,        Kind::fifo,       Kind::empty,    Kind::one_byte,
                           Kind::no_permission, Kind::sparse_2gb, Kind::zeros_2gb};
constexpr std::uint64_t k2GB = std::uint64_t{2} << 30;

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::folder: return "folder";
        case Kind::fifo: return "FIFO";
        case Kind::empty: return "empty";
        case Kind::one_byte: return "1 byte";
        case Kind::no_permission: return "no read permission";
        case Kind::sparse_2gb: return "2 GB sparse";
        case Kind::zeros_2gb: return "2 GB of zeros";
    }
    return "";
}

// Puts a thing of `kind` at `path` (which does not exist).
void make(Kind kind, const std::filesystem::path& path) {
    switch (kind) {
        case Kind::folder: std::filesystem::create_directory(path); return;
        case Kind::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); return;
        case Kind::empty: write_bytes(path, {}); return;
        case Kind::one_byte: write_bytes(path, {0x41}); return;
        case Kind::no_permission:
            // (Read all the same where the tests run with every permission.)
            write_bytes(path, {0x41});
            std::filesystem::permissions(path, std::filesystem::perms::none);
            return;
        case Kind::sparse_2gb:
            write_bytes(path, {});
            std::filesystem::resize_file(path, k2GB);
            return;
        case Kind::zeros_2gb: {
            // Blocks allocated on disk that read as zeros (written out where
            // the filesystem cannot allocate so).
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            if (::posix_fallocate(fd, 0, static_cast<off_t>(k2GB)) != 0) {
                std::vector<char> zeros(1 << 20, 0);
                for (std::uint64_t at = 0; at < k2GB; at += zeros.size())
                    ASSERT_EQ(::write(fd, zeros.data(), zeros.size()), static_cast<ssize_t>(zeros.size()));
            }
            ::close(fd);
            return;
        }
    }
}

void unmake(const std::filesystem::path& path) {
    std::error_code e;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, e);
    std::filesystem::remove_all(path, e);
}

// Everything a reader could change.
struct State {
    std::vector<std::tuple<std::string, int, std::string, bool, bool, std::vector<std::string>>> controls;
    std::vector<std::int16_t> table;
    std::vector<std::uint8_t> marks;
    std::vector<std::string> labels;
    std::int64_t points = 0, events = 0, value = 0;
    int gps_coords = 0;
    std::size_t fixes = 0, centroids = 0;
    bool operator==(const State&) const = default;
};

State state_of(const ControlStore& c) {
    State s;
    for (const ControlRow& row : c.rows()) {
        const ControlState& k = c.at(row.name);
        s.controls.emplace_back(std::string(row.name), k.value, k.text, k.enabled, k.visible, k.items);
    }
    s.table = day_counter_info.to_planes();
    s.marks = marked_events_global.to_vector();
    s.labels = MarkedEvents_labels;
    s.points = graph_data.points();
    s.events = max_number_of_events;
    s.value = graph_data.at(ch::accumulated_seconds, 3);
    s.gps_coords = GPS_coords;
    s.fixes = gps_fixes().size();
    s.centroids = stored_centroids.size();
    return s;
}

// One control that differs, to say where two states part.
std::string first_difference(const State& a, const State& b) {
    for (std::size_t k = 0; k < a.controls.size() && k < b.controls.size(); ++k)
        if (a.controls[k] != b.controls[k]) return "control " + std::get<0>(a.controls[k]);
    return a.controls == b.controls ? "a table or array" : "the control list";
}

struct Reader {
    const char* name;
    const char* file_name;  // the extension the reader's dialog offers
    // Runs the reader on `path`; the file dialog answers with it where there is one.
    std::function<void(ScriptedUi&, ControlStore&, const std::filesystem::path&)> run;
    bool answers = true;  // gives a message (the start template, missing, is silently left out)
};

FileDialogResult chosen(const std::filesystem::path& path, int filter) {
    FileDialogResult r;
    r.paths = {path};
    r.filter_index = filter;
    return r;
}

Reader recording(const char* name, const char* file_name, int filter) {
    return {name, file_name, [filter](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
                ui.file_answers.push_back(chosen(path, filter));
                const SelectResult r = select_data_file_actual(ui, c);
                EXPECT_NE(r.outcome, SelectOutcome::analysed);
                EXPECT_TRUE(r.window_title.empty());
            }};
}

Reader gps_file(const char* name, const char* file_name, int filter) {
    return {name, file_name, [filter](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
                ui.file_answers.push_back(chosen(path, filter));
                EXPECT_FALSE(pre_load_gps_data(ui, c, false));
            }};
}

std::vector<Reader> readers() {
    return {
        recording("logger recording", "rec.txt", 2),
        recording(".cap", "rec.cap", 11),
        recording(".cat", "rec.cat", 12),
        recording(".qev", "rec.qev", 17),
        recording(".obx", "rec.obx", 15),
        recording(".zark", "rec.zark", 14),
        recording("own .raw", "rec.raw", 3),
        recording("hexadecimal .dat", "rec.dat", 1),
        recording(".old", "rec.old", 4),
        recording("column text", "rec.txt", 7),
        recording("accelerometer CSV set", "accx001.csv", 8),
        recording(".ldat point cloud", "cloud.ldat", 16),
        gps_file("GPS .raw", "track.raw", 1),
        gps_file("GPS CSV", "track.csv", 2),
        gps_file("GPS .bab", "track.bab", 3),
        {"IMU/Mag CSV", "imu.csv",
         [](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
             ui.file_answers.push_back(chosen(path, 2));
             EXPECT_FALSE(preload_imu_mag_data(ui, c));
         }},
        {"dead-reckoning positions", "dr.csv",
         [](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
             ui.file_answers.push_back(chosen(path, 1));
             EXPECT_FALSE(pre_load_dr_gps_data(ui, c));
         }},
        {"several .bab files", "one.bab",
         [](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
             ui.file_answers.push_back(chosen(path, 1));
             EXPECT_FALSE(pre_load_gps_multi_data(ui, c));
         }},
        {".gme", "events.gme",
         [](ScriptedUi& ui, ControlStore&, const std::filesystem::path& path) {
             const SplitWindow w = SplitWindow::for_split(1, 8, 8, 2);
             EXPECT_FALSE(load_global_marked_events_file(ui, w, path, false));
         }},
        {".tdo", "settings.tdo",
         [](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
             EXPECT_FALSE(load_tdo_file(ui, c, path, false));
         }},
        {".grm", "rotation.grm",
         [](ScriptedUi& ui, ControlStore& c, const std::filesystem::path& path) {
             EXPECT_FALSE(load_global_rotation_file(c, ui, path));
         }},
        {"centroids", "centroids.csv",
         [](ScriptedUi& ui, ControlStore&, const std::filesystem::path& path) {
             ui.file_answers.push_back(chosen(path, 1));
             EXPECT_FALSE(load_centroids(ui));
         }},
        {"display template", "", [](ScriptedUi&, ControlStore& c, const std::filesystem::path& path) {
             check_for_resolution_file(c, path.parent_path(), 1900, 990);
         }, false},
    };
}

using OutsideFileReaders = LoopTest;

TEST_F(OutsideFileReaders, EveryReaderAnswersEveryKindOfNonFileAndKeepsTheState) {
    std::vector<std::filesystem::path> made;
    for (const Reader& reader : readers()) {
        for (const Kind kind : kKinds) {
            SCOPED_TRACE(std::string(reader.name) + " x " + kind_name(kind));
            SetUp();
            // What an earlier recording left: to be kept.
            day_counter_info = DayCounterTable::from_planes(std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
            marked_events_global = {3, 4};
            max_number_of_events = 2;
            total_events = 2;
            ASSERT_TRUE(graph_data.allocate(8));
            graph_data.set(ch::accumulated_seconds, 3, 4321);
            controls.set_text("textBox4", "2");
            controls.set_text("freq_det_val", "800");
            controls.set_text("vl_filename_tb", "earlier.txt");
            // A file not taken leaves nothing to load.
            controls.set_enabled("convertnow", false);
            const State before = state_of(controls);

            // The template is read from a folder by its fixed name.
            const std::filesystem::path folder = dir.path() / "case";
            std::filesystem::create_directories(folder);
            const std::filesystem::path path =
                folder / (*reader.file_name ? std::string(reader.file_name) : std::string(kResolutionFileName));
            make(kind, path);
            ui.yes_no_answers.assign(4, false);  // an implausible file is declined

            reader.run(ui, controls, path);

            const auto messages = ui.of_kind("message");
            const auto questions = ui.of_kind("question");
            if (reader.answers) {
                EXPECT_FALSE(messages.empty() && questions.empty()) << "no answer";
            }
            for (const auto& m : messages) EXPECT_FALSE(m.text.empty());
            const State after = state_of(controls);
            EXPECT_TRUE(after == before) << first_difference(before, after);
            unmake(path);
            ui.yes_no_answers.clear();
            ui.file_answers.clear();
            ui.shown.clear();
        }
    }
}

}  // namespace
}  // namespace zark::test
