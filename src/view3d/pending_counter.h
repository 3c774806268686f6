// Call counts of the named steps that stand in for subsystems not built yet,
// so tests can see that a press reached the step it should.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zark {

class PendingCounter {
public:
    // Steps may run on every pointer movement: a name seen before costs a
    // lookup, not a new string.
    void count(std::string_view name) {
        const auto it = calls_.find(name);
        if (it != calls_.end()) {
            ++it->second;
            return;
        }
        calls_.emplace(std::string(name), 1);
    }
    int calls(std::string_view name) const {
        const auto it = calls_.find(name);
        return it == calls_.end() ? 0 : it->second;
    }
    void reset() { calls_.clear(); }

private:
    std::map<std::string, int, std::less<>> calls_;
};

// The one counter of the 3D view's stand-in steps (input and settings rows).
inline PendingCounter& view3d_pending_counter() {
    static PendingCounter c;
    return c;
}

}  // namespace zark
