/*
 * Writes the diagnostic trace to the outputs held in one file-level TraceOutputs.
 * set_trace_outputs installs them; after that, each routine's trace_step puts a numbered entry in
 * front of the trace text box and sends a timestamped line to the console writer. Each half tests
 * its own switch on every call: the box tests the debug_capture_fn tick box, and the console tests
 * debug_console_fns_val, which debug_console_fns_changed copies from its control. Each update pass
 * calls trace_update_block, which may empty an overlong box and puts a pass marker in front.
 */
#include "loop/trace.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "loop/state.h"
#include "core/text_number.h"
#include "core/control_store.h"

namespace zark {
namespace {

// Shared by every function here. It stays empty until set_trace_outputs is called, and each user
// tests the members it needs before using them.
TraceOutputs g_outputs;

// Keeps at most kTraceBoxMaxLines "\r\n"-ended lines at the front of `text`.
void cap_lines(std::string& text) {
    std::size_t pos = 0;
    // Stops once the line count is reached. Text with fewer "\r\n" ends returns unchanged, and
    // anything after the last counted end is cut, such as a final line with no end of its own.
    for (int line = 0; line < kTraceBoxMaxLines; ++line) {
        pos = text.find("\r\n", pos);
        if (pos == std::string::npos) return;
        pos += 2;
    }
    text.resize(pos);
}

}  // namespace

void set_trace_outputs(TraceOutputs outputs) { g_outputs = std::move(outputs); }
TraceOutputs& trace_outputs() { return g_outputs; }

std::string local_date_time_text() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d/%m/%Y %H:%M:%S", &local);
    return buffer;
}

void trace_list_entry(std::string_view routine) {
    ControlStore* controls = g_outputs.controls;
    // has is tested before checked, so a store without this tick box writes no entry and the
    // counter does not move.
    if (controls == nullptr || !controls->has("debug_capture_fn") || !controls->checked("debug_capture_fn")) return;
    ++debug_textbox_counter;
    std::string text = std::to_string(debug_textbox_counter);
    text += ' ';
    text += routine;
    // The new entry goes in front of the old text, so the box reads newest first, e.g. "8 Foo\r\n7
    // Bar\r\n".
    text += "\r\n";
    text += controls->text("debug_textbox_fn_list");
    cap_lines(text);
    controls->set_text("debug_textbox_fn_list", std::move(text));
    // Lets the UI handle its pending events after each stored entry.
    if (g_outputs.ui != nullptr) g_outputs.ui->pump_events();
}

void trace_console_line(std::string_view routine, TraceColour colour) {
    if (!debug_console_fns_val || !g_outputs.console) return;
    std::string line;
    // ANSI escape codes: green before the text, white after it.
    if (colour == TraceColour::green) line += "\x1b[32m";
    // The injected clock text is used when set; the local clock is the fallback.
    line += g_outputs.now_text ? g_outputs.now_text() : local_date_time_text();
    line += ' ';
    line += routine;
    if (colour == TraceColour::green) line += "\x1b[37m";
    g_outputs.console(line);
}

void trace_step(std::string_view routine, TraceColour colour) {
    trace_list_entry(routine);
    trace_console_line(routine, colour);
}

void trace_update_block(bool values_slider_movement_only) {
    ControlStore* controls = g_outputs.controls;
    if (controls == nullptr) return;
    if (controls->checked("spare_debug1_cb")) {
        const std::optional<std::int64_t> limit = parse_integer(controls->text("debug_string_max"));
        if (limit && static_cast<std::int64_t>(controls->text("debug_textbox_fn_list").size()) > *limit) {
            controls->set_text("debug_textbox_fn_list", " ");
        }
    }
    if (controls->checked("debug_capture_fn")) {
        ++debug_textbox_counter;
        // E.g. counter 12 with the flag set gives "\r\n12 VSM: 1\r\n" in front of the old text;
        // cap_lines counts the leading "\r\n" as a line of its own.
        std::string text = "\r\n" + std::to_string(debug_textbox_counter) + " VSM: " +
                           (values_slider_movement_only ? "1" : "0") + "\r\n";
        text += controls->text("debug_textbox_fn_list");
        cap_lines(text);
        controls->set_text("debug_textbox_fn_list", std::move(text));
    }
}

void debug_clear_click() {
    trace_step("debug_clear_Click");
    // Runs after trace_step, so the list entry just written is wiped too; only the console line
    // and the advanced counter remain.
    if (g_outputs.controls != nullptr) g_outputs.controls->set_text("debug_textbox_fn_list", "");
}

void debug_console_fns_changed(const ControlStore& controls) {
    debug_console_fns_val = controls.checked("debug_console_fns");
}

void apply_debug_window_switch(ControlStore& controls) {
    const bool shown = controls.checked("checkbox_debug");
    for (const char* name :
         {"debug_string_max", "debug_textbox_fn_list", "debug_capture_fn", "spare_debug1_cb", "spare_debug2_cb", "debug_clear"}) {
        controls.set_visible(name, shown);
    }
    // Unticking capture stops list entries from gathering while the box is hidden.
    if (!shown) controls.set_checked("debug_capture_fn", false);
}

}  // namespace zark
