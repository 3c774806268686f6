// The sector layouts of logger recordings: one descriptor per layout (record
// size, records per block, where the records start, whether a reader may drop
// records inside a block, and the decoder), and the decoders themselves.
//
// Each decoder takes one 512-byte sector and writes its R data points into
// graph_data from data point ctr_1000000, holding slow sensors (magnetometer,
// temperature, pressure) over the neighbouring data points; it advances
// ctr_1000000 by R. Writes outside [0, min(target_events, graph_data points))
// are skipped, so a split may start inside a sector (ctr_1000000 negative by
// the records dropped) and holds never leave the split.
#pragma once

#include <cstdint>
#include <span>

#include "core/channel_matrix.h"
#include "core/split_geometry.h"

namespace zark {

enum class SectorKind {
    record_mode,
    pressure_mag_54,        // ZVR, ZVO, ZVJ, AAA, BVO
    kobbin_54,              // CVO
    graphene_52,            // ZJO
    pressure_37,            // MVR
    dual_keller_55,         // JQR
    dual_keller_mag_acc_23, // JQO
    acc_mag_32gb_38,        // ZBO
    acc_mag_32gb_kobbin_38, // ZBO with the Kobbin answer
    zoi_47,                 // ZOI
    zvy_38,                 // ZVY
    flywire2_23,            // FW2
    pravik_43,              // VBQ
    cap_40,                 // .cap: acceleration and pressure, 24-bit
    cat_40,                 // .cat: acceleration and temperature, 24-bit
    qev_52,                 // .qev: sectors that begin with ":"
    obx_30,                 // .obx standard: 256-byte blocks, magnetometer every 6th record
    obx_remag_18,           // .obx re-magnetised: magnetometer in every record
    obx_wheel_80,           // .obx magnetic wheel
    obx2_28,                // .obx 2.0 below 80 Hz: pressure after records 0 and 16
    obx2_fast_28,           // .obx 2.0 at 80 Hz or more: pressure after record 0
    obx2_1000_36,           // .obx 2.0 at 1000 Hz: acceleration only
    obx2_865_19,            // .obx 2.0 at 865 Hz: acceleration and magnetometer
    zark_record,            // .zark: one record of doubles per data point
};

struct LayoutDescriptor {
    SectorKind kind = SectorKind::record_mode;
    const char* name = "";
    int base_record_bytes = 0;   // bytes of a record without the extras
    int records_per_block = 1;   // R
    int first_record = 12;       // byte of the first record inside the sector
    bool drops_records = false;  // a split may start inside a block
    void (*decode)() = nullptr;  // the translate_a_record_..._method of the layout
    int block_bytes = 512;       // bytes per block (0: records of the file's own size)
    bool is_obx() const { return kind >= SectorKind::obx_30 && kind <= SectorKind::obx2_865_19; }
};

// Every block layout, in the order the flags are tested (the .zark record,
// which is no block, is not in it).
std::span<const LayoutDescriptor> sector_layout_table();
// The descriptor of a layout.
const LayoutDescriptor& layout_of(SectorKind kind);
// The layout the analysis selected (record_mode when no sector flag is set).
const LayoutDescriptor& selected_layout();
// Split geometry of a descriptor (sector layouts: 512-byte blocks from byte 1024).
SplitLayout split_layout_of(const LayoutDescriptor& d);

// Decodes `sector` (a block of the layout's block_bytes) of layout `kind` into `m` with its record 0 at
// data point `first_point`; data points at or above `limit` (and below 0) are
// not written. Returns the data points the sector holds: R, or 0 for a .qev
// sector that does not begin with ":" (a transfer sector, nothing decoded).
int decode_sector(SectorKind kind, const std::uint8_t* sector, ChannelMatrix& m, std::int64_t first_point,
                  std::int64_t limit);

// The decoders in the form the load loop calls them: the sector in memblock,
// data points from ctr_1000000, which they advance by R.
void translate_a_record_calc_pressure_mag_on_load_method();
void translate_a_record_kobbin_acc_mag_temp_pressure_40130404_method();
void translate_a_record_graphene_bendy_calc_pressure_on_load_method();
void translate_a_record_calc_pressure_on_load_method();
void translate_a_record_dual_keller_load_method();
void translate_a_record_acc_mag_32gb_method();
void translate_a_record_acc_mag_32gb_kobbin_method();
void translate_a_record_structure_type_ZOI_method();
void translate_a_record_structure_type_ZVY_method();
void translate_a_record_structure_type_new_flywire_2_method();
void translate_a_record_pravik_method();
void translate_a_record_acc_pressure_bin_method();
void translate_a_record_acc_temperature_bin_method();
// Leaves ctr_1000000 unchanged for a sector that does not begin with ":".
void translate_a_record_qevobx_file_method();
// The 256-byte .obx block in memblock, of the variant the file's header and
// first data block selected.
void translate_a_record_obx_file_method();

// Byte offsets, inside a block, of the second byte of each record of a .obx
// variant or of the .qev sector (the time table of the analysis reads them).
std::span<const int> block_second_offsets(SectorKind kind);

// The automatic range of the Kobbin 38-record layout: when the first record's
// acceleration (LE16 x g_range_coeff) exceeds 12 g, g_range_coeff is divided
// by 15.8. Made once per analysis (kobbin_auto_range_pending); true when it
// changed the range.
bool kobbin_auto_range_check(const std::uint8_t* sector);

}  // namespace zark
