// What every writer says to the user around a file it makes: the question
// before replacing a file and the tray balloon after files were made. The
// names themselves come from core/export_naming.h.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zark {

class UiPort;

inline constexpr std::string_view kFilesCreatedBalloon = "File(s) created";
inline constexpr std::string_view kTrayRestText = "If minimised, double click the system tray icon to restore main control panel";
inline constexpr int kFilesCreatedBalloonMs = 3000;

// True when `path` may be written: it does not exist, or the user answered Yes
// to `question` (caption "Overwrite?"). While the question shows the main
// window is not kept on top; afterwards it returns to `stay_on_top`.
bool may_overwrite(UiPort& ui, const std::filesystem::path& path, const std::string& question, bool stay_on_top);

// The tray balloon after an export.
void announce_files_created(UiPort& ui);

}  // namespace zark
