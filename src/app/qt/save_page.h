// The save page acting in the main window: "Save data (current split)",
// "Select all" / "Deselect all" of the "What to save" columns, and the range
// boxes kept exclusive as soon as one is ticked.
#pragma once

namespace zark {

class ControlWidgets;
class UiPort;

// Connects the save page's widgets; the values stay in the widgets' store.
void wire_save_page(ControlWidgets& widgets, UiPort& ui);

// "Save data (current split)" turns red while a file is written (a save or an
// export), and grey again when the writing ends.
class SaveButtonBusy {
public:
    explicit SaveButtonBusy(ControlWidgets& widgets);
    ~SaveButtonBusy();
    SaveButtonBusy(const SaveButtonBusy&) = delete;
    SaveButtonBusy& operator=(const SaveButtonBusy&) = delete;

private:
    ControlWidgets& widgets_;
};

}  // namespace zark
