// The start page's sampling frequency box (see sampling_frequency.h).
#include "app/sampling_frequency.h"

#include <algorithm>
#include <string>

#include "core/control_store.h"
#include "core/text_number.h"

namespace zark {

void accept_manual_frequency(ControlStore& c) {
    const std::int64_t typed = parse_integer(c.text("enter_frequency_tb")).value_or(40);
    c.set_text("freq_det_val", std::to_string(std::max<std::int64_t>(typed, 1)));
    c.set_visible("finger_set_frequency_groupbox", false);
}

}  // namespace zark
