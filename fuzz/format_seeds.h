// Seed inputs of the file-format fuzzers: Marked Events and time/offsets files
// written by the program's own writers, and display-size templates. The
// fuzzers start from them, and the corpus test requires each reader to accept
// them and give them back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/colour_map_file.h"
#include "export/colour_scheme_file.h"
#include "markers/gme_file.h"
#include "orientation/grm_file.h"
#include "orientation/mag_calibration_centroids.h"
#include "settings/tdo_file.h"
#include "analyses_entry.h"
#include "bookmark_files_entry.h"
#include "gps_entry.h"
#include "raw_entry.h"
#include "raw_load_entry.h"
#include "recording_tools_entry.h"
#include "select_file_entry.h"
#include "split_list_entry.h"
#include "text_tools_entry.h"
#include "wave_entry.h"
#include "links_entry.h"
#include "serial_entry.h"
#include "vis_files_entry.h"

namespace zark::fuzzing {

using Seed = std::pair<std::string, std::vector<std::uint8_t>>;  // file name, bytes

// Copies the characters of the text into bytes in the same order, so a seed holds exactly what a
// writer returned; an empty text gives an empty seed.
inline std::vector<std::uint8_t> seed_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The seeds of one target ("gme", "tdo", "centroids", "resolution", "whole_file", "grm", "raw",
// "gps", "gps_multi", "raw_load", "split_list", "select_file", "text_tools", "split", "raw_merge" or
// "bookmark_files", "analyses", "wave", "links", "serial" or "vis_files"); none for another name.
inline std::vector<Seed> format_seeds(std::string_view format) {
    // Both seeds come from encode_gme, so their bytes are exactly what the writer makes; the
    // second mixes an empty label in with its own labels and carries a run of 64 equal bytes.
    if (format == "gme") {
        return {{"seed_gme_default_labels", encode_gme({}, std::vector<std::uint8_t>{0, 1, 2, 9, 0})},
                {"seed_gme_own_labels", encode_gme({"walk", "rest", "", "dive"}, std::vector<std::uint8_t>(64, 4))}};
    }
    if (format == "tdo") {
        // Two timing points with events 10 and 5000 on the same day fields; only point 1 gets an
        // hour, so point 0 keeps the default.
        TdoValues corrected;
        corrected.full_timing_correction = true;
        corrected.points.point_count = 2;
        corrected.points.point_event[0] = 10, corrected.points.point_event[1] = 5000;
        corrected.points.point_day[0] = corrected.points.point_day[1] = 3;
        corrected.points.point_month[0] = corrected.points.point_month[1] = 4;
        corrected.points.point_year[0] = corrected.points.point_year[1] = 2021;
        corrected.points.point_hour[1] = 1;
        // 0.015625 is an exact binary fraction, while -0.1 and 1/3 are not, so the round trip must
        // keep values that need every printed digit.
        corrected.acc = {0.015625, -0.1, 1.0 / 3.0};
        corrected.compass_offset = -12.5;
        // The default TdoValues gives the writer's output for untouched settings, next to the
        // filled-in one.
        return {{"seed_tdo_default", seed_bytes(format_tdo(TdoValues{}))},
                {"seed_tdo_corrected", seed_bytes(format_tdo(corrected))}};
    }
    if (format == "centroids") {
        Centroid c;
        // The vector has length 1 to about eight digits (0.0714 + 0.2857 + 0.6429 ≈ 1).
        c.v = {0.26726124, -0.53452248, 0.80178373};
        c.when = {10, 5, 59, 101325, 11, 0, 3, 99000};
        // An empty list gives the file with no centroids; the second seed adds a default Centroid
        // after the filled one.
        return {{"seed_centroids_none", seed_bytes(format_centroids_csv({}))},
                {"seed_centroids_two", seed_bytes(format_centroids_csv(std::vector<Centroid>{c, Centroid{}}))}};
    }
    if (format == "colour_maps") {
        // The empty braces start every entry of the block at zero.
        ColourMapBlock b{};
        // Entries 0 to 20 rise in steps of 12: k = 20 gives 240.
        for (std::size_t k = 0; k < 21; ++k) b[k] = static_cast<std::int32_t>(12 * k);
        const int stops[5] = {166, 333, 500, 666, 833};
        // Entries 21 to 25 take the five rising stops in order.
        for (std::size_t k = 0; k < 5; ++k) b[21 + k] = stops[k];
        return {{"seed_colour_maps_one", seed_bytes(format_colour_map_csv({{"Dawn", b}}))},
                {"seed_colour_maps_older", seed_bytes(format_colour_map_csv({{"Gray", {}}, {"Rev-Gray", {}}, {"Dusk", b}}))}};
    }
    if (format == "colour_scheme") {
        std::array<std::int32_t, 339> scheme{};
        // Each entry stays within 0 to 255: for example, k = 7 gives 259 % 256 = 3.
        for (std::size_t k = 0; k < scheme.size(); ++k) scheme[k] = static_cast<std::int32_t>((k * 37) % 256);
        // The short seed is a hand-written line of six values ending in a comma, far fewer than
        // the 339 entries written in full.
        return {{"seed_colour_scheme_full", seed_bytes(format_colour_scheme_csv(scheme))},
                {"seed_colour_scheme_short", seed_bytes("0,0,200,0,200,0,")}};
    }
    if (format == "resolution") {
        // The same five values with LF and with CRLF line ends, so both endings reach the reader.
        return {{"seed_resolution_lf", seed_bytes("1200\n700\n1300\n800\n1\n")},
                {"seed_resolution_crlf", seed_bytes("1580\r\n830\r\n1580\r\n910\r\n0\r\n")}};
    }
    if (format == "whole_file") {
        // Byte 0: 0 column text, 1 CSV set (parts cut at 0x1E), 2 hexadecimal .dat, 3 .old, 4 .ldat.
        std::string old_file(512 + 62, 'A');
        // Every seventh character, from index 0, becomes 'A' + k % 16: k = 7 gives 'H', k = 14
        // gives 'O' and k = 21 gives 'F'.
        for (std::size_t k = 0; k < old_file.size(); k += 7) old_file[k] = static_cast<char>('A' + k % 16);
        std::vector<std::uint8_t> ldat;
        // Appends the four bytes of one int32 or float in host byte order.
        const auto put = [&ldat](const void* v) {
            const auto* b = static_cast<const std::uint8_t*>(v);
            ldat.insert(ldat.end(), b, b + 4);
        };
        // Six int32 header words are followed by twelve floats (four x, y, z triples), which makes
        // 72 bytes of payload.
        const std::int32_t header[6] = {4, 2, 2, 1, 1, 0};
        for (const std::int32_t& h : header) put(&h);
        const float xyz[12] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4};
        for (const float& f : xyz) put(&f);
        // The selector byte 4 goes in front only after the payload is built, giving 73 bytes.
        ldat.insert(ldat.begin(), 4);
        // std::string(1, c) builds the selector byte because a '\0' at the start of a string
        // literal would end the std::string there.
        return {{"seed_whole_column_text", seed_bytes(std::string(1, '\0') + "1 2 3\n-0.5 0.25 4\n7 8 9.125\n")},
                {"seed_whole_csv_set", seed_bytes(std::string(1, '\1') + "1,2,3\x1e" "0.5 0.5 0.5\x1e" "0 0 1\x1e" "60\x1e" "20.5")},
                {"seed_whole_hex_dat", seed_bytes(std::string(1, '\2') + "x\r\n8000 0004 FFF0 \r\n0010 7FFF 0000 \r\n")},
                {"seed_whole_old", seed_bytes(std::string(1, '\3') + old_file)},
                {"seed_whole_ldat", ldat}};
    }
    if (format == "grm") {
        const std::vector<float> rotation = {0, 1, 1, 2, 0, 2};
        const std::vector<std::uint8_t> values = {0, 3, 3, 9, 0, 9};
        // The second label is two bytes above 0x7F, so the reader must carry non-ASCII text
        // through unchanged.
        return {{"seed_grm_two", encode_grm({{90, 0, 45.5}, {-10.25, 1.5, 30}}, {"(1)   turn - X = 90.0", "\xc3\xa9"},
                                            rotation, values)},
                {"seed_grm_definitions_only", encode_grm({{0.000001, -359.5, 12}}, {""}, {}, {})}};
    }
    if (format == "raw") return raw_seeds();
    if (format == "split") return split_seeds();
    // raw_merge starts from the same seeds as the raw target.
    if (format == "raw_merge") return raw_seeds();
    if (format == "bookmark_files") return bookmark_files_seeds();
    if (format == "wave") {
        // The samples include the int16 minimum and a value of half scale.
        const std::vector<std::int16_t> four = {0, 16384, -32768, 100};
        return {{"seed_wave_riff", wave_seed(false, 1, false, four)},
                {"seed_wave_riff_list", wave_seed(false, 1, true, four)},
                {"seed_wave_rf64", wave_seed(true, 1, false, four)},
                {"seed_wave_rf64_stereo_junk", wave_seed(true, 2, true, {1, -1, 2, -2, 0, 0})},
                {"seed_wave_silent", wave_seed(false, 1, false, std::vector<std::int16_t>(16, 0))}};
    }
    if (format == "links") {
        // The follower's exchange (2, 2, two limits); the server's (67, echo 2); the data pipe's (67, echo 11).
        return {{"seed_links_follower", links_seed({2, 2, 120, 980})},
                {"seed_links_server", links_seed({kPipeAcknowledge, 2})},
                {"seed_links_data_pipe", links_seed({0, kPipeAcknowledge, 11})}};
    }
    if (format == "serial") {
        // Standard lines (one lower-case), a long-format line, a line cut short and garbage between.
        return {{"seed_serial_standard", seed_bytes("1001000000010003E803D4044C\r\n7F0FF0080FFFF8000FFFF7FFF\n")},
                {"seed_serial_lower_case", seed_bytes("a03e8ffff00107fff8000abcd\n")},
                {"seed_serial_long", seed_bytes("20010001000100666066606664000C00020000666FFFF0CCD\r\n")},
                {"seed_serial_cut_and_garbage",
                 seed_bytes("1001000000010003E803D40\n\x01\xff garbage\n30010FFFF00000000000000000\n1001")}};
    }
    if (format == "gps") return gps_seeds();
    if (format == "gps_multi") return gps_multi_seeds();
    if (format == "raw_load") return raw_load_seeds();
    if (format == "split_list") return split_list_seeds();
    // Calls this function again for the whole_file seeds and combines them with the raw seeds.
    if (format == "select_file") return select_file_seeds(format_seeds("whole_file"), raw_seeds());
    if (format == "text_tools") {
        std::string ethogram;
        // kEthogramHeaderLines header lines come first, then three comma-separated rows that share
        // their first field.
        for (int i = 0; i < kEthogramHeaderLines; ++i) ethogram += "header line\r\n";
        ethogram += "999,50,60,1\r\n999,10,20,2\r\n999,10,30,3\r\n";
        std::string acc;
        // 85 tab-separated rows. The first column is i * 0.01 in to_string's six-decimal form (i =
        // 3 gives "0.030000"). The fourth column is a number only on every tenth row (i = 10 gives
        // "1.010000") and "nan" on the others. A last row ends with LF alone.
        for (int i = 0; i < 85; ++i) {
            acc += std::to_string(i * 0.01) + "\t-1\t0.5\t";
            acc += i % 10 == 0 ? std::to_string(1.0 + i * 0.001) : std::string("nan");
            acc += "\r\n";
        }
        acc += "0\t0\t1\t2.5\n";
        return {{"seed_ethogram", seed_bytes(ethogram)}, {"seed_acc_pressure", seed_bytes(acc)}};
    }
    if (format == "analyses") {
        std::string training = "topology: 2 4 1\n";
        // Eight rows give each of the four input pairs twice. The inputs are bit 0 and bit 1 of i,
        // and the output is their exclusive or: i = 2 gives inputs 0 and 1 and output (2 ^ 1) & 1
        // = 1.
        for (int i = 0; i < 8; ++i)
            training += "in: " + std::to_string(i & 1) + ".0 " + std::to_string(i >> 1 & 1) + ".0\nout: " +
                        std::to_string((i ^ i >> 1) & 1) + ".0\n";
        std::string model;
        for (int k = 0; k < 31; ++k) model += std::to_string(k == 15 ? 900 : (k == 5 ? -300 : 12)) + "\r\n";
        return {{"seed_training_file", seed_bytes(training)}, {"seed_cyto_model", seed_bytes(model)}};
    }
    if (format == "vis_files") {
        // A cascade with a root, its first layer and two sub-nodes, a second
        // root without a layer, and one dot-plot record; and two small meshes.
        BehaviouralCascade bc;
        // Root 1 has the first layer, three addresses and its rung data; root 2 has empty lists
        // throughout.
        bc.behavioural_cascade_roots = {1, 2};
        bc.behav_cascade_first_layer = {true, false};
        bc.behaviour_cascade_addresses = {{1, 3, 5}, {}};
        bc.bc_rung_layer = {{1, 2, 2}, {}};
        bc.bc_spheres_per_rung = {{1, 2}, {}};
        bc.bc_rung_spheres = {{2, 0, 0}, {}};
        bc.bc_rung_stack = {{1}, {}};
        // The copy is taken before the record is added, so this seed has the cascade structure
        // without any dot-plot record.
        BehaviouralCascade structure_only = bc;
        Behavioural_Cascade_Cherry r;
        r.source_type = 2;
        r.address = 3;
        r.parent_address = 1;
        r.origin_address = 1;
        r.node_count = 2;
        r.manual_x[0] = 0.25f;
        r.manual_z[1] = -1.5f;
        r.data_limits = {-0.5f, 0.5f, -1, 1, 0, 2};
        r.cascade_node = 1;
        bc.cherry_struct = {r};
        // The count matches the single record placed in cherry_struct.
        bc.number_cherrys_created = 1;
        // The first mesh has a comment line, texture and normal lines, a quad and a triangle with
        // v/vt/vn indices, and a closing word line. The second uses v//vn faces and negative
        // indices, which count back from the last vertex.
        return {{"seed_cascade_structure", seed_bytes(format_bh_structure(structure_only))},
                {"seed_cascade_with_record", seed_bytes(format_bh_structure(bc))},
                {"seed_mesh_triangles", seed_bytes("# figure\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                                                    "f 1/1/1 2/1/1 3/1/1 4/1/1\nf 1 3 4\npolygons\n")},
                {"seed_mesh_quads", seed_bytes("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1//1 2//1 3//1 4//1\nf -4 -3 -2 -1\n")}};
    }
    // Any other name gets no seeds.
    return {};
}

}  // namespace zark::fuzzing
