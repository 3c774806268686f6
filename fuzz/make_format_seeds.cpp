// Writes the seed inputs of a file-format fuzzer (fuzz/format_seeds.h).
// Usage: make_format_seeds <gme|tdo|centroids|colour_maps|colour_scheme|resolution|whole_file|grm|raw|gps|gps_multi|raw_load|split_list|select_file|text_tools|split|raw_merge|bookmark_files|analyses|wave|links|serial|vis_files> <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "format_seeds.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_format_seeds <gme|tdo|centroids|colour_maps|colour_scheme|resolution|whole_file|grm|raw|gps|gps_multi|raw_load|split_list|select_file|text_tools|split|raw_merge|bookmark_files|analyses|wave|links|serial|vis_files> <folder>\n");
        return 2;
    }
    auto seeds = zark::fuzzing::format_seeds(argv[1]);
    // The tdo target also reads the centroid, colour-map and 2D colour-scheme
    // CSV files: their seeds start it too.
    if (std::string_view(argv[1]) == "tdo") {
        for (const char* more : {"centroids", "colour_maps", "colour_scheme"}) {
            const auto extra = zark::fuzzing::format_seeds(more);
            seeds.insert(seeds.end(), extra.begin(), extra.end());
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "make_format_seeds: no format \"%s\"\n", argv[1]);
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return 0;
}
