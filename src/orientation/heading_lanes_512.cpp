// The heading's row loop built for processors with 512-bit vector registers
// and their mask registers (compiled without fused multiply-adds, so it rounds
// as the basic build does).
#include "orientation/heading_lanes_block.h"

namespace zark {

void hpr_rows_512(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
                  double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll,
                  std::uint8_t* ok) {
    hpr_rows(rows, begin, end, pitch_offset, roll_offset, heading, pitch, roll, ok);
}

}  // namespace zark
