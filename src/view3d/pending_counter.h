// Call counts of the named steps that stand in for subsystems not built yet,
// so tests can see that a press reached the step it should.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zark {

class PendingCounter {
public:
    void count(std::string_view name) { ++calls_[std::string(name)]; }
    int calls(std::string_view name) const {
        const auto it = calls_.find(name);
        return it == calls_.end() ? 0 : it->second;
    }
    void reset() { calls_.clear(); }

private:
    std::map<std::string, int, std::less<>> calls_;
};

}  // namespace zark
