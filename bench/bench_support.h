// Helpers shared by the benchmarks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui_port.h"

namespace zark::bench {

// A user interface that shows nothing and answers every question with No or
// Cancel, so benchmarks measure the work alone.
class QuietUi : public UiPort {
public:
    void show_message(const std::string&, const std::string&, MessageIcon) override {}
    bool ask_yes_no(const std::string&, const std::string&, MessageIcon) override { return false; }
    std::optional<FileDialogResult> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> save_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::filesystem::path> choose_folder(const std::string&, const std::filesystem::path&) override {
        return std::nullopt;
    }
    std::optional<Rgb> choose_colour(const Rgb&) override { return std::nullopt; }
    void tray_balloon(const std::string&, int, const std::string&) override {}
    void set_stay_on_top(bool) override {}
    void show_progress(int, int, const std::string&) override {}
    void pump_events() override {}
};

}  // namespace zark::bench
