// A UiPort that hands every call on to another one: the base of the ports
// that change one kind of call and let the others through.
#pragma once

#include "platform/ui_port.h"

namespace zark {

// Every override passes its arguments unchanged to the wrapped port and returns its result, so a
// subclass overrides only the calls it changes.
class ForwardingUi : public UiPort {
public:
    // Only a reference is kept, so the wrapped port must outlive this one.
    explicit ForwardingUi(UiPort& to) : to_(to) {}

    void show_message(const std::string& text, const std::string& caption, MessageIcon icon) override {
        to_.show_message(text, caption, icon);
    }
    bool ask_yes_no(const std::string& text, const std::string& caption, MessageIcon icon) override {
        return to_.ask_yes_no(text, caption, icon);
    }
    std::optional<FileDialogResult> open_file(const FileDialogRequest& r) override { return to_.open_file(r); }
    std::optional<FileDialogResult> save_file(const FileDialogRequest& r) override { return to_.save_file(r); }
    std::optional<std::filesystem::path> choose_folder(const std::string& title,
                                                       const std::filesystem::path& start) override {
        return to_.choose_folder(title, start);
    }
    std::optional<Rgb> choose_colour(const Rgb& start) override { return to_.choose_colour(start); }
    void tray_balloon(const std::string& text, int milliseconds, const std::string& text_after) override {
        to_.tray_balloon(text, milliseconds, text_after);
    }
    void set_stay_on_top(bool on_top) override { to_.set_stay_on_top(on_top); }
    void show_progress(int value, int maximum, const std::string& status) override {
        to_.show_progress(value, maximum, status);
    }
    bool show_stoppable_progress(int value, int maximum, const std::string& status) override {
        return to_.show_stoppable_progress(value, maximum, status);
    }
    void hide_progress() override { to_.hide_progress(); }
    void pump_events() override { to_.pump_events(); }

protected:
    // Lets a subclass reach the wrapped port, for instance to call it from its own override after
    // changing the arguments.
    UiPort& to() { return to_; }

private:
    // Being a reference, this member makes the class non-assignable; a copy would share the same
    // wrapped port.
    UiPort& to_;
};

}  // namespace zark
