// A user interface that shows nothing and answers every question the same
// way (No and Cancel by default), for runs without a window: benchmarks and
// the recording fuzzer.
#pragma once

#include "platform/ui_port.h"

namespace zark {

class SilentUi : public UiPort {
public:
    explicit SilentUi(bool yes = false) : yes_(yes) {}
    void show_message(const std::string&, const std::string&, MessageIcon) override {}
    bool ask_yes_no(const std::string&, const std::string&, MessageIcon) override { return yes_; }
    std::optional<FileDialogResult> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> save_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::filesystem::path> choose_folder(const std::string&, const std::filesystem::path&) override {
        return std::nullopt;
    }
    std::optional<Rgb> choose_colour(const Rgb&) override { return std::nullopt; }
    void tray_balloon(const std::string&, int, const std::string&) override {}
    void set_stay_on_top(bool) override {}
    void show_progress(int, int, const std::string&) override {}
    void hide_progress() override {}
    void pump_events() override {}

private:
    bool yes_;
};

}  // namespace zark
