// The arrays a load makes, each named by its label when it cannot be made.
//
// A loader makes its arrays through allocate_labelled(); an allocation that
// fails (no memory, or a size no vector can hold) leaves the loader with a
// LabelledAllocationFailure. The analysis that called it catches that, tells
// the user "Please lower the number of events you are trying to load. Memory
// allocation error:  " and the label, and refuses the file; what the last
// load left is kept.
#pragma once

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zark {

class LabelledAllocationFailure : public std::bad_alloc {
public:
    explicit LabelledAllocationFailure(std::string_view label) : label_(label) {}
    const std::string& label() const { return label_; }
    const char* what() const noexcept override { return label_.c_str(); }

private:
    std::string label_;
};

// The message shown when the array `label` cannot be made.
std::string allocation_failure_message(std::string_view label);

// Whether the test seam refuses the array `label` (never, unless a test set it).
bool allocation_refused(std::string_view label);
// Test seam: `refuse` names the labels whose allocation fails; empty restores
// normal allocation.
void set_allocation_refusal(std::function<bool(std::string_view label)> refuse);

// Runs `make`, which allocates the array `label`; a failure of it leaves as a
// LabelledAllocationFailure carrying the label.
template <class Make>
void allocate_labelled(std::string_view label, Make&& make) {
    if (allocation_refused(label)) throw LabelledAllocationFailure(label);
    try {
        std::forward<Make>(make)();
    } catch (const LabelledAllocationFailure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw LabelledAllocationFailure(label);
    } catch (const std::length_error&) {
        throw LabelledAllocationFailure(label);
    }
}

}  // namespace zark
