/*
 * Implements the scripted test UI. Every call appends an entry to the shown log. Calls that need
 * an answer pop the next one from the matching queue, and throw std::logic_error when that queue
 * is empty. Open and save dialogs draw from the one file_answers queue, so a test must script
 * their answers in call order.
 */
#include "support/scripted_ui.h"

#include <stdexcept>

namespace zark::test {
namespace {
// Removes and returns the front answer. On an empty queue it throws with the dialog named in the
// message, so a missing answer fails the test instead of yielding a default.
template <typename T>
T take(std::deque<T>& q, const char* what) {
    if (q.empty()) throw std::logic_error(std::string("ScriptedUi: no scripted answer for ") + what);
    T v = std::move(q.front());
    q.pop_front();
    return v;
}
}  // namespace

void ScriptedUi::show_message(const std::string& text, const std::string& caption, MessageIcon icon) {
    shown.push_back({"message", text, caption, icon});
}

bool ScriptedUi::ask_yes_no(const std::string& text, const std::string& caption, MessageIcon icon) {
    shown.push_back({"question", text, caption, icon});
    return take(yes_no_answers, "a Yes/No question");
}

std::optional<FileDialogResult> ScriptedUi::open_file(const FileDialogRequest& request) {
    // The filter is logged in the caption field, and the whole request is also kept in
    // file_requests.
    shown.push_back({"open", request.title, request.filter, MessageIcon::none});
    file_requests.push_back(request);
    return take(file_answers, "an open dialog");
}

std::optional<FileDialogResult> ScriptedUi::save_file(const FileDialogRequest& request) {
    shown.push_back({"save", request.title, request.filter, MessageIcon::none});
    file_requests.push_back(request);
    return take(file_answers, "a save dialog");
}

std::optional<std::filesystem::path> ScriptedUi::choose_folder(const std::string& title,
                                                               const std::filesystem::path&) {
    shown.push_back({"folder", title, {}, MessageIcon::none});
    return take(folder_answers, "a folder dialog");
}

std::optional<Rgb> ScriptedUi::choose_colour(const Rgb&) {
    shown.push_back({"colour", {}, {}, MessageIcon::none});
    return take(colour_answers, "a colour dialog");
}

void ScriptedUi::tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) {
    // The duration and follow-up text are packed into the caption: 3000 ms with "Done" is logged
    // as "3000|Done".
    shown.push_back({"balloon", text, std::to_string(milliseconds) + "|" + text_after, MessageIcon::none});
}

void ScriptedUi::set_stay_on_top(bool top) {
    on_top = top;
    shown.push_back({"on_top", top ? "true" : "false", {}, MessageIcon::none});
}

void ScriptedUi::show_progress(int value, int maximum, const std::string& status) {
    // For example, value 3 of maximum 10 is logged with caption "3/10".
    shown.push_back({"progress", status, std::to_string(value) + "/" + std::to_string(maximum), MessageIcon::none});
}

void ScriptedUi::hide_progress() { shown.push_back({"progress hidden", "", "", MessageIcon::none}); }

// Copies the matching entries and keeps their log order.
std::vector<ScriptedUi::Shown> ScriptedUi::of_kind(const std::string& kind) const {
    std::vector<Shown> out;
    for (const auto& s : shown)
        if (s.kind == kind) out.push_back(s);
    return out;
}

}  // namespace zark::test
