// Globals of the file utilities and the card recovery: merging of partly
// written recordings and the recovery inputs.
#pragma once

#include <string>

// ---- Merging of partly written recordings and the recovery inputs ----
namespace zark {

inline int undersampled_raw_merge_a = 0;
inline int undersampled_raw_merge_b = 0;
inline int merge_multi = 0;
inline int inputcorrect = 0;
inline int pw_tb_val = 0;

}  // namespace zark

// ---- The text tools ----
namespace zark {

// The output of the last merge of text files.
inline std::string merge_files_filename;

}  // namespace zark
