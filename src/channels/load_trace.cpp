/*
 * Records named stretches of work into a fixed table of 4096 records and prints them to standard
 * error when the environment variable ZARK_LOAD_TRACE is set. begin() takes a slot from an atomic
 * counter and stores the starting wall time, process CPU time, the thread's minor faults and
 * system time, and the process's minor faults. end() turns those starting values into differences.
 * start_load_trace() resets the counter and the time origin, and print_load_trace() prints the
 * taken records and resets the counter.
 */
#include "channels/load_trace.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zark {
namespace {

// Between begin() and end(), process_cpu_ns, faults, sys_us and process_faults hold starting
// values; after end() they hold the differences.
struct Record {
    const char* name;
    std::size_t thread;
    std::int64_t start_ns, end_ns, cpu_ns, process_cpu_ns, faults, sys_us, process_faults;
};

constexpr int kRecords = 4096;
std::array<Record, kRecords> records;
std::atomic<int> used{0};
std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();

std::int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - origin).count();
}

std::int64_t thread_cpu_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}
rusage thread_usage() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return u;
}
std::int64_t process_cpu_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace

bool load_trace_on() {
    static const bool on = std::getenv("ZARK_LOAD_TRACE") != nullptr;
    return on;
}

void LoadTraceSpan::begin(const char* name) {
    const int k = used.fetch_add(1, std::memory_order_relaxed);
    // Spans past the 4096th are not recorded, but the counter still rises.
    if (k >= kRecords) return;
    slot_ = k;
    // Threads are numbered in the order they first mark a stretch.
    static std::atomic<std::size_t> threads{0};
    // Initialised once per thread, on that thread's first begin().
    thread_local const std::size_t thread = threads.fetch_add(1, std::memory_order_relaxed);
    const rusage u = thread_usage();
    rusage p{};
    ::getrusage(RUSAGE_SELF, &p);
    records[static_cast<std::size_t>(k)] = {name, thread, wall_ns(), 0, 0, process_cpu_ns(), u.ru_minflt,
                                            u.ru_stime.tv_sec * 1000000 + u.ru_stime.tv_usec, p.ru_minflt};
    cpu_start_ns_ = thread_cpu_ns();
}

void LoadTraceSpan::end() {
    Record& r = records[static_cast<std::size_t>(slot_)];
    r.end_ns = wall_ns();
    r.cpu_ns = thread_cpu_ns() - cpu_start_ns_;
    // Subtracting the start stored by begin() gives the process CPU time spent during the span,
    // across all threads.
    r.process_cpu_ns = process_cpu_ns() - r.process_cpu_ns;
    const rusage u = thread_usage();
    r.faults = u.ru_minflt - r.faults;
    r.sys_us = u.ru_stime.tv_sec * 1000000 + u.ru_stime.tv_usec - r.sys_us;
    rusage p{};
    ::getrusage(RUSAGE_SELF, &p);
    r.process_faults = p.ru_minflt - r.process_faults;
}

void start_load_trace() {
    if (!load_trace_on()) return;
    used = 0;
    origin = std::chrono::steady_clock::now();
}

void print_load_trace() {
    if (!load_trace_on()) return;
    // The counter may exceed kRecords, so only the filled records are read.
    const int n = std::min(used.load(), kRecords);
    for (int k = 0; k < n; ++k) {
        const Record& r = records[static_cast<std::size_t>(k)];
        std::fprintf(stderr, "load-trace %-36s thread %3zu  %8.3f .. %8.3f ms  wall %7.3f  cpu %7.3f  all %7.3f  faults %5lld sys %7.3f  all faults %5lld\n", r.name,
                     r.thread, r.start_ns / 1e6, r.end_ns / 1e6, (r.end_ns - r.start_ns) / 1e6, r.cpu_ns / 1e6,
                     r.process_cpu_ns / 1e6, static_cast<long long>(r.faults), r.sys_us / 1e3,
                     static_cast<long long>(r.process_faults));
    }
    // Nothing is cleared, so the next load's records overwrite the table from slot 0.
    used = 0;
}

}  // namespace zark
