// Figures of the running process that several benchmarks print.
#pragma once

#include <cstdio>

namespace zark {

// Peak resident size of the process so far, in MiB (VmHWM).
inline double peak_resident_mib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
    std::fclose(f);
    return kib / 1024.0;
}

}  // namespace zark
