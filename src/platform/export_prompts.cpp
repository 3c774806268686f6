/*
 * Asks before an existing file is replaced, lowering the main window's stay-on-top while the
 * question shows, and announces finished exports with a tray balloon.
 */
#include "platform/export_prompts.h"

#include <system_error>

#include "platform/ui_port.h"

namespace zark {

bool may_overwrite(UiPort& ui, const std::filesystem::path& path, const std::string& question, bool stay_on_top) {
    std::error_code ec;
    // An error while checking counts as no file, so no question is asked.
    if (!std::filesystem::exists(path, ec)) return true;
    ui.set_stay_on_top(false);
    const bool yes = ui.ask_yes_no(question, "Overwrite?", MessageIcon::question);
    ui.set_stay_on_top(stay_on_top);
    return yes;
}

void announce_files_created(UiPort& ui) {
    ui.tray_balloon(std::string(kFilesCreatedBalloon), kFilesCreatedBalloonMs, std::string(kTrayRestText));
}

}  // namespace zark
