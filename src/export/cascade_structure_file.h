// The behavioural cascade's structure file: written from the cascade
// instance's menu ("Export structure") and read back ("Import structure").
#pragma once

#include <filesystem>
#include <string>

namespace zark {

class ControlStore;
class UiPort;

// folder / "behavioural_cascade_structure_" + partial name + "_data_" + counter + ".csv"
std::filesystem::path bh_structure_file_path(const ControlStore& c);

// Stores the split's cascade bits in the whole-recording array, then writes
// the structure (after asking before replacing a file). True when written.
bool export_bh_structure_data_new_vis(UiPort& ui, ControlStore& c, int vis);

// Asks for a structure file and replaces the structure with it when the
// whole file reads; a file that cannot be read or ends early changes
// nothing and says why. Channel 169 is not changed. True when replaced.
bool import_bh_structure_data_new_vis(UiPort& ui, int vis);

// Reads a structure file at `path` into the cascade (the import without its
// dialog). Empty when read, else why not.
std::string read_bh_structure_file(const std::filesystem::path& path);

}  // namespace zark
