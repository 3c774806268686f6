// The project's web address and support mail, shown on the splash window and
// the start screen.
#pragma once

namespace zark {

inline constexpr const char* kProjectWebAddress = "https://zark.example.org";
inline constexpr const char* kSupportMail = "support@zark.example.org";
// A new mail to the support address.
inline constexpr const char* kSupportMailLink = "mailto:support@zark.example.org?subject=ZARK";

}  // namespace zark
