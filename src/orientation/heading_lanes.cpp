/*
 * Sends a run of points to the copy of the heading row loop compiled for the vector registers that
 * registers_for picks for the requested width, and exposes the branch-free arctangent and arcsine
 * as ordinary functions. Every copy comes from the same block header, so the choice changes only
 * speed, not values.
 */
#include "orientation/heading_lanes.h"

#include "core/vector_registers.h"
#include "orientation/heading_lanes_block.h"

namespace zark {

// hpr_rows built for processors with 512-bit vector registers
// (heading_lanes_512.cpp); call only when the processor has them.
void hpr_rows_512(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
                  double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll,
                  std::uint8_t* ok);

// Out-of-line entry points to this unit's inline copies, for callers that do not include the block
// header.
float atan2_lanes(float y, float x) { return atan2_inline(y, x); }
float asin_lanes(float x) { return asin_inline(x); }

void quaternion_hpr_lanes(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
                          double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll,
                          std::uint8_t* ok, LaneWidth width) {
    // The 512-bit and 256-bit copies may run only on processors that have those registers.
    switch (registers_for(width)) {
        case VectorRegisters::r512:
            return hpr_rows_512(rows, begin, end, pitch_offset, roll_offset, heading, pitch, roll, ok);
        case VectorRegisters::r256:
            return hpr_rows_wide(rows, begin, end, pitch_offset, roll_offset, heading, pitch, roll, ok);
        // Falls through to the basic copy compiled in this unit.
        case VectorRegisters::basic: break;
    }
    hpr_rows(rows, begin, end, pitch_offset, roll_offset, heading, pitch, roll, ok);
}

}  // namespace zark
