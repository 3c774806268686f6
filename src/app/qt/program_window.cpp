#include "app/qt/program_window.h"

#include "core/control_store.h"
#include "loop/trace.h"
#include "ui/control_table.h"

namespace zark {

ProgramWindow::ProgramWindow(UrlOpener& links) {
    set_trace_outputs({&main_controls(), &ui_, console_line, local_date_time_text});
    ketravon::Services services{ui_, display_, serial_ports_, settings_, view3d_, links, main_controls(), console_line};
    form_ = std::make_unique<ketravon::Form1>(services);
}

// The trace lines stop reaching this window's dialogs before they go.
ProgramWindow::~ProgramWindow() {
    form_.reset();
    set_trace_outputs({});
}

}  // namespace zark
