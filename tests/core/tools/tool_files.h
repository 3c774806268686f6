// Small helpers of the file tools' tests: files written and read whole, and
// the rows Python's csv reader finds in a file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zark::test {

inline void put_file(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of `p` as Python's csv reader reads them; empty with `ok` false
// when the reader failed.
inline std::vector<std::vector<std::string>> python_csv_rows(const std::filesystem::path& p, bool tab, bool* ok = nullptr) {
    const std::string command = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR + "/tests/reference/csv_rows.py '" +
                                p.string() + "' " + (tab ? "tab" : "comma") + " 2>&1";
    std::vector<std::vector<std::string>> rows;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (ok) *ok = false;
        return rows;
    }
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    if (ok) *ok = status == 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> row;
        std::size_t start = 0;
        for (;;) {
            const std::size_t sep = line.find('\x1f', start);
            row.push_back(line.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
            if (sep == std::string::npos) break;
            start = sep + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace zark::test
