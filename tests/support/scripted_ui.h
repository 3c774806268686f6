// A UiPort for tests: answers come from a script, and everything shown is logged.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace zark::test {

class ScriptedUi : public UiPort {
public:
    struct Shown {
        std::string kind;  // "message", "question", "balloon", "on_top", "progress", "progress hidden", "open", "save", "folder", "colour"
        std::string text;
        std::string caption;
        MessageIcon icon = MessageIcon::none;
    };

    // Answers handed out in order; a question with no scripted answer is a test error.
    std::deque<bool> yes_no_answers;
    std::deque<std::optional<FileDialogResult>> file_answers;
    std::deque<std::optional<std::filesystem::path>> folder_answers;
    std::deque<std::optional<Rgb>> colour_answers;

    std::vector<Shown> shown;
    std::vector<FileDialogRequest> file_requests;
    int pumps = 0;
    bool on_top = true;
    // Stoppable progress: "Cancel" counts as pressed from this report on (-1: never).
    int cancel_at_progress = -1;
    int stoppable_reports = 0;

    void show_message(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool ask_yes_no(const std::string& text, const std::string& caption, MessageIcon icon) override;
    std::optional<FileDialogResult> open_file(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> save_file(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> choose_folder(const std::string& title,
                                                       const std::filesystem::path& start) override;
    std::optional<Rgb> choose_colour(const Rgb& start) override;
    void tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) override;
    void set_stay_on_top(bool top) override;
    void show_progress(int value, int maximum, const std::string& status) override;
    bool show_stoppable_progress(int value, int maximum, const std::string& status) override {
        show_progress(value, maximum, status);
        ++stoppable_reports;
        return cancel_at_progress < 0 || stoppable_reports < cancel_at_progress;
    }
    void hide_progress() override;
    void pump_events() override { ++pumps; }

    // Entries of one kind, in order.
    std::vector<Shown> of_kind(const std::string& kind) const;
    // True once every scripted answer has been used.
    bool script_used_up() const {
        return yes_no_answers.empty() && file_answers.empty() && folder_answers.empty() && colour_answers.empty();
    }
};

}  // namespace zark::test
