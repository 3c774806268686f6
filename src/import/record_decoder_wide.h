// The record-mode decode of the plain fields eight records at a time in
// 256-bit registers, for processors with AVX2: each record's bytes are
// gathered into the words of its fields by byte shuffles, the words of eight
// records turned into one register per field, and every row written eight
// values at a time. Its values equal the record-at-a-time decode's.
#pragma once

#include <cstdint>

namespace zark {

// Where the fields of a record lie and the rows they go to. A field whose
// offset is -1 is left to the caller (and its rows are not written).
struct WideRecordFields {
    int record_bytes = 0;         // at most kWideMaxRecordBytes
    int records_per_sector = 0;   // at least 8
    int acc_at = -1;              // three LE16 x 16 into acc[0..2] and acc[3..5]
    int mag_at = -1;              // three BE16 x mag_factor into mag[0..2], copies in mag[3..5], magnitude in mag[6]
    int tmp_at = -1;              // BE16 x 10
    int prs_at = -1;              // bytes 1-3, big-endian, in thousandths
    int anlg_at = -1;             // BE16
    int time_at = 1;              // second, minute, hour; second of the day
    std::uint8_t first_marker = 0, last_marker = 0;
    // Per axis, the factor_for_divisor of its divisor (the decoded values all
    // of at most 2^25 in size).
    double mag_factor[3] = {0, 0, 0};
    std::int32_t* acc[6] = {};
    std::int32_t* mag[7] = {};
    std::int32_t* tmp = nullptr;
    std::int32_t* prs = nullptr;
    std::int32_t* anlg = nullptr;
    std::int32_t* time[4] = {};  // second, minute, hour, second of the day
};

inline constexpr int kWideMaxRecordBytes = 32;
// Bytes the decode may read past the last record it decodes: a buffer of
// records needs this many more after its end.
inline constexpr int kWideReadPast = 32;

// A factor whose product with a 16-bit word, truncated toward zero, is the
// word's decoded magnetometer value to_channel(word / divisor x 4096) for
// every word; 0 when none is found.
double factor_for_divisor(double divisor);

// Whether this processor runs the wide decode.
bool wide_record_decode_available();

// The shuffles of one layout, built once.
class WideRecordDecoder {
public:
    explicit WideRecordDecoder(const WideRecordFields& f);
    // Decodes `groups` groups of eight records, the first at `record` (which
    // is record `in_sector` of its 512-byte sector; the sectors follow one
    // another), into data points first_point, first_point + 1, ... Returns
    // whether any record's first or last byte differs from the markers.
    bool decode(const std::uint8_t* record, int in_sector, std::int64_t groups, std::int64_t first_point) const;
    const WideRecordFields& fields() const { return f_; }

private:
    static constexpr int kMaxRecordsPerSector = 512 / 4;
    WideRecordFields f_;
    alignas(32) std::uint8_t lo_[3][32] = {}, hi_[3][32] = {};
    bool need_hi_[3] = {};
    // Byte offsets of the eight records of a group from its first, by the
    // first's place in its sector (a group may run into the next sector).
    std::int32_t offsets_[kMaxRecordsPerSector][8] = {};
};

}  // namespace zark
