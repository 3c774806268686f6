// Controls of the control table that sit on a page but are not offered to the
// user as they stand: request check boxes the loop reads (never shown), and
// controls whose work is not built yet (shown disabled, with the reason as
// their tool tip). One list each, so finishing a piece of work removes its
// entries here and nothing else.
#pragma once

#include <span>
#include <string_view>

namespace zark {

struct ControlNote {
    std::string_view name;
    std::string_view reason;
};

// Controls on a page that the user never sees, with why.
std::span<const ControlNote> hidden_controls();

// Controls shown disabled; `reason` is their tool tip ("Not available yet: ...").
std::span<const ControlNote> unbuilt_controls();

// The entry of a control in `unbuilt_controls`, or nullptr.
const ControlNote* find_unbuilt(std::string_view name);

}  // namespace zark
