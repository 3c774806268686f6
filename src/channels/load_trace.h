// A trace of where a load's time goes: with ZARK_LOAD_TRACE set in the
// environment, every marked stretch of work records the thread it ran on
// (numbered as threads first mark one), its start and end (wall clock, from
// the start of the load), the processor time of its thread and of the whole
// process meanwhile, its thread's page faults and system time, and the page
// faults of the whole process meanwhile (those of the pool's threads among
// them); the load
// (and a split change) prints them, one line each, to standard error when it
// ends. The post-load steps, the decoding and the parts of the VeDBA step and
// of the heading pass are marked, so the lines show which work runs on one
// thread while others wait. Without the variable a marked stretch costs one
// test of a flag.
#pragma once

#include <cstdint>

namespace zark {

// Whether ZARK_LOAD_TRACE was set when the process first asked.
bool load_trace_on();

// A stretch of work named `name` (a string that outlives the trace), from
// construction to destruction, on the thread that made it.
class LoadTraceSpan {
public:
    explicit LoadTraceSpan(const char* name) {
        if (load_trace_on()) begin(name);
    }
    ~LoadTraceSpan() {
        if (slot_ >= 0) end();
    }
    LoadTraceSpan(const LoadTraceSpan&) = delete;
    LoadTraceSpan& operator=(const LoadTraceSpan&) = delete;

private:
    void begin(const char* name);
    void end();
    int slot_ = -1;
    std::int64_t cpu_start_ns_ = 0;
};

// Starts a load's trace (the times count from here) and prints it, then
// forgets it.
void start_load_trace();
void print_load_trace();

}  // namespace zark
