// The .zark record decoder in the form the load loop calls it: the record in
// zark_file_preload_record, burst planes from the per-load arrays.
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "import/state.h"
#include "import/zark_record.h"
#include "import/per_load_arrays.h"

namespace zark {

void translate_a_record_zark_file_method(bool first_split) {
    std::span<float> burst;
    PerLoadArena& arena = per_load_arena();
    if (num_burst_chans > 0 && arena.exists(import_arrays::burst_data)) burst = arena.get<float>(import_arrays::burst_data);
    const std::int64_t plane = num_burst_chans > 0 ? static_cast<std::int64_t>(burst.size()) / num_burst_chans : 0;
    decode_zark_record(zark_file_codes, zark_file_preload_record, graph_data, ctr_1000000, burst, num_burst_chans, plane);
    if (first_split && ctr_1000000 == 3 && !cyph_tested && zark_file_version >= 4) {
        cyph_tested = 1;
        if (!zark_check_passes(graph_data, zark_cyph)) cyph_fail = 1;
    }
    ++ctr_1000000;
}

}  // namespace zark
