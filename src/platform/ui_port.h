// What the logic asks of the user interface: messages, questions, dialogs,
// the tray balloon, the window's stay-on-top state, progress and event pumping.
// The program implements it with Qt widgets; tests script it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zark {

enum class MessageIcon { none, information, warning, error, question };

struct FileDialogRequest {
    std::string title;
    std::string filter;         // "Text files|*.txt|All files|*.*"
    int filter_index = 1;       // 1-based, as chosen on entry
    std::filesystem::path initial_folder;
    std::string file_name;      // proposed name
    bool multiple = false;
};

struct FileDialogResult {
    std::vector<std::filesystem::path> paths;
    int filter_index = 1;       // the filter the user chose, 1-based
};

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

class UiPort {
public:
    virtual ~UiPort() = default;

    virtual void show_message(const std::string& text, const std::string& caption = {},
                              MessageIcon icon = MessageIcon::none) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool ask_yes_no(const std::string& text, const std::string& caption,
                            MessageIcon icon = MessageIcon::question) = 0;

    virtual std::optional<FileDialogResult> open_file(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogResult> save_file(const FileDialogRequest& request) = 0;
    virtual std::optional<std::filesystem::path> choose_folder(const std::string& title,
                                                               const std::filesystem::path& start) = 0;
    virtual std::optional<Rgb> choose_colour(const Rgb& start) = 0;

    // Tray balloon shown for `milliseconds`; the tray text then returns to `text_after`.
    virtual void tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) = 0;
    virtual void set_stay_on_top(bool on_top) = 0;
    // Long work (a load, a split change) reports how far it is; the user sees
    // it once the work has lasted half a second, until `hide_progress`.
    // Progress lets pending window events run, as pump_events does.
    virtual void show_progress(int value, int maximum, const std::string& status) = 0;
    virtual void hide_progress() = 0;
    // As show_progress, for work the user may stop: the progress offers
    // "Cancel"; returns false once it was pressed (until hide_progress).
    virtual bool show_stoppable_progress(int value, int maximum, const std::string& status) {
        show_progress(value, maximum, status);
        return true;
    }
    // Lets pending window events run so the window stays responsive during long work.
    virtual void pump_events() = 0;
};

}  // namespace zark
