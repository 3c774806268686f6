/*
 * Decodes every sector of the recording into the whole-file float arrays.
 * decode_whole_recording_full picks its layout's variant and sizes the arrays through
 * begin_whole_file_arrays. It then copies each sector from byte 1024 onward into memblock and
 * calls the variant until ctr_1000000_full reaches all_arrays_total or the file ends. Each variant
 * calls full(), which decodes into a scratch matrix and writes every record at p and again at p +
 * total. begin_whole_file_arrays must come first: with a total of 0, full() does nothing.
 */
#include "import/whole_file_decode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/channel_matrix.h"
#include "core/state.h"
#include "import/block_files.h"
#include "import/file_cursor.h"
#include "import/logger_header.h"
#include "import/sector_layouts.h"
#include "import/state.h"

namespace zark {

namespace {

// One sector decoded by the split decoder into a scratch matrix, then moved
// into the whole-file arrays as floats. Counters the split decoders keep for
// the split on screen (card restarts) are left as they were.
void full(SectorKind kind) {
    if (memblock.size() < static_cast<std::size_t>(kSectorBytes) || all_arrays_total <= 0) return;
    // The scratch matrix is static, so it is kept between sectors and grown only when too small.
    // If the allocation fails, the sector is dropped without moving the counter.
    static ChannelMatrix scratch;
    const int r = layout_of(kind).records_per_block;
    if (scratch.points() < r && !scratch.allocate(r)) return;
    // Channels a layout does not write (pressure of the 38-record layout) read 0.
    for (int ch : {3, 4, 5, 7, 49, 50, 51})
        if (std::int32_t* row = scratch.row(ch)) std::fill(row, row + scratch.points(), 0);
    // The automatic range of the Kobbin 38-record layout, once per analysis,
    // whichever decode meets the recording's first sector first.
    if (kind == SectorKind::acc_mag_32gb_kobbin_38 && ctr_1000000_full == 0) kobbin_auto_range_check(memblock.data());
    // decode_sector may change the card-reset counters of the split on screen, so they are saved
    // here and restored right after.
    const bool resets = sd_card_resets_detected;
    const int reset_count = sd_card_resets_count;
    const int held = decode_sector(kind, memblock.data(), scratch, 0, r);
    sd_card_resets_detected = resets;
    sd_card_resets_count = reset_count;
    const std::int64_t t = all_arrays_total;
    // The counter advances for every record held, even one past the arrays, so the read loop still
    // reaches its end.
    for (int k = 0; k < held; ++k, ++ctr_1000000_full) {
        const std::int64_t p = ctr_1000000_full;
        if (p < 0 || p >= t) continue;
        for (std::int64_t copy : {p, p + t}) {
            for (int a = 0; a < 3; ++a) {
                // Raw values are divided by 4096, and pressure by 1000. A raw 2048 gives 0.5.
                all_dr_acc_array[3 * copy + a] = static_cast<float>(scratch.at(49 + a, k) / 4096.0);
                all_mag_array[3 * copy + a] = static_cast<float>(scratch.at(3 + a, k) / 4096.0);
            }
            all_pressure_array[copy] = static_cast<float>(scratch.at(7, k) / 1000.0);
        }
    }
}

}  // namespace

bool begin_whole_file_arrays(std::int64_t total) {
    // Both are zeroed before anything else, so a failure leaves a total of 0 and full() does
    // nothing.
    ctr_1000000_full = 0;
    all_arrays_total = 0;
    if (total < 1) return false;
    try {
        // Six floats per data point: three axes times two copies.
        all_dr_acc_array.assign(static_cast<std::size_t>(6 * total), 0.0f);
        all_mag_array.assign(static_cast<std::size_t>(6 * total), 0.0f);
        all_pressure_array.assign(static_cast<std::size_t>(2 * total), 0.0f);
    } catch (const std::bad_alloc&) {
        all_dr_acc_array.clear(), all_mag_array.clear(), all_pressure_array.clear();
        return false;
    }
    all_arrays_total = total;
    return true;
}

void translate_a_record_calc_pressure_mag_on_load_method_full(int) { full(SectorKind::pressure_mag_54); }
void translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method_full(int) { full(SectorKind::kobbin_54); }
void translate_a_record_acc_mag_32gb_kobbin_method_full(int) { full(SectorKind::acc_mag_32gb_kobbin_38); }

bool decode_whole_recording_full(const std::filesystem::path& file) {
    void (*variant)(int) = nullptr;
    switch (selected_layout().kind) {
        case SectorKind::pressure_mag_54: variant = translate_a_record_calc_pressure_mag_on_load_method_full; break;
        case SectorKind::kobbin_54: variant = translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method_full; break;
        case SectorKind::acc_mag_32gb_kobbin_38: variant = translate_a_record_acc_mag_32gb_kobbin_method_full; break;
        default: return false;
    }
    FileCursor f;
    if (!f.open(file, kBlockFileBuffer) || !f.seek(1024) || !begin_whole_file_arrays(max_number_of_events)) return false;
    // memblock is only ever grown, to at least one sector.
    memblock.resize(std::max<std::size_t>(memblock.size(), kSectorBytes));
    while (ctr_1000000_full < all_arrays_total) {
        const std::uint8_t* s = f.take(kSectorBytes);
        // A short read ends the loop. The result is still true, and points not reached stay 0.
        if (!s) break;
        std::memcpy(memblock.data(), s, kSectorBytes);
        variant(0);
    }
    return true;
}

}  // namespace zark
