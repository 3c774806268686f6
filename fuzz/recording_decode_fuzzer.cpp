// libFuzzer target: every sector layout's decoder and the .zark record
// decoder straight over the bytes, without the file, its analysis or the
// load (the recording target runs those, far more slowly). Byte 508 chooses
// the first data point and the split's length.
#include <span>

#include "recording_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    zark::fuzzing::decode_every_layout(bytes, zark::fuzzing::byte_at(bytes, 508));
    zark::fuzzing::decode_zark_records(bytes);
    return 0;
}
