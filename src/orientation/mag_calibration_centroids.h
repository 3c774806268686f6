// Centroids: mean directions of the normalised magnetometer between the white
// lines, stored (at most 100), written to and read from their CSV file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zark {

class UiPort;

inline constexpr std::size_t kMaxCentroids = 100;
// The largest centroid file read: the count line and 100 lines of 11 values
// of at most 24 characters and their commas, with room for line ends.
inline constexpr std::uintmax_t kMaxCentroidFileBytes = 64 * 1024;

struct Centroid {
    std::array<double, 3> v{};        // unit vector x, y, z
    std::array<double, 8> when{};     // start hour, minute, second, pressure; stop hour, minute, second, pressure
};

// "count," then per centroid x, y, z and the eight times and pressures, each
// value with 8 significant digits and followed by ","; lines end in CR LF.
std::string format_centroids_csv(std::span<const Centroid> centroids);

struct CentroidFile {
    std::vector<Centroid> centroids;
    std::string error;  // why the file was refused (empty when read)
};
// Reads a centroid file's text (CR LF or LF): a count of 0 to 100 and as many
// lines of 11 numbers. A count that is not a number or above 100, or fewer
// lines than the count says, refuses the file.
CentroidFile parse_centroids_csv(std::string_view text);

// ---- The page's handlers over the loaded split ----

// The centroids stored since the recording was loaded.
inline std::vector<Centroid> stored_centroids;

// "Find centroid": the mean of the normalised magnetometer between the white
// lines (both included), as a unit vector, into the centroid boxes.
bool find_centroid(UiPort& ui);
// A centroid chosen in the list: its colour entries (two of four values per
// centroid in `centroids_array_col`) become (1, 0.5, 0.3, 1), every other
// stored centroid's (1, 1, 1, 1); its vector, times and pressures go to the
// boxes. An index without a stored centroid only resets the colours.
void select_centroid(int index);
// "Store centroid": the boxes' vector and the interval's times appended, with
// its list entry.
bool store_centroid(UiPort& ui);
// "Save centroids": the file named from the output folder, name and counter;
// an existing file is replaced only on Yes.
bool export_centroids(UiPort& ui);
// "Load centroids": a file chosen in the open dialog replaces the stored
// centroids; a file that cannot be read changes nothing.
bool load_centroids(UiPort& ui);

// The file "Save centroids" writes.
std::filesystem::path centroids_path();

}  // namespace zark
