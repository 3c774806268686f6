/*
 * Writes an export's text to its path, reports a failure with its reason, and on success announces
 * the file and steps the split counter on.
 */
#include "export/counted_export.h"

#include <string>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/export_naming.h"
#include "platform/export_prompts.h"
#include "platform/ui_port.h"

namespace zark {

bool write_counted_export(UiPort& ui, ControlStore& c, const std::filesystem::path& path, std::string_view text) {
    std::string why;
    if (!write_text_file(path, text, &why)) {
        ui.show_message(file_creation_error(why), "", MessageIcon::error);
        return false;
    }
    announce_files_created(ui);
    // Stepped only after a successful write, so a failed export leaves the counter as it was.
    c.set_text("split_counter", next_counter(c.text("split_counter")));
    return true;
}

}  // namespace zark
