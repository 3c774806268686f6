/*
 * Holds the one process-wide refusal predicate that allocate_labelled consults before each
 * labelled allocation, and builds the user's message for a failed label; an empty predicate
 * refuses nothing.
 */
#include "import/allocation_labels.h"

namespace zark {

namespace {

std::function<bool(std::string_view)>& refusal() {
    static std::function<bool(std::string_view)> refuse;
    return refuse;
}

}  // namespace

std::string allocation_failure_message(std::string_view label) {
    return "Please lower the number of events you are trying to load. Memory allocation error:  " + std::string(label);
}

bool allocation_refused(std::string_view label) { return refusal() && refusal()(label); }

void set_allocation_refusal(std::function<bool(std::string_view label)> refuse) { refusal() = std::move(refuse); }

}  // namespace zark
