// Opens a web address or a "mailto:" link with the user's default handler.
#pragma once

#include <string>

namespace zark {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no handler took the address.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace zark
