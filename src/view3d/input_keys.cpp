#include "view3d/input_keys.h"

#include <array>

#include "core/controls_record.h"
#include "core/noted_key.h"
#include "platform/ui_port.h"
#include "view3d/input_event.h"
#include "view3d/input_services.h"
#include "view3d/number_entry.h"
#include "view3d/state.h"
#include "view3d/type_menu.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {

namespace {

void console(std::string_view line) {
    if (input_services().console) input_services().console(line);
}

bool is_letter(int key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }
bool is_digit(int key) { return key >= '0' && key <= '9'; }

bool field_being_edited() {
    return controls.differential_range_editing || controls.date_correction_text.editing ||
           controls.time_correction_text.editing;
}

bool limits_dialog_open() {
    return which_3d_set_1d2d_hist_limits != 0 || which_3d_set_2d3d_limits != 0 ||
           which_3d_set_dr_vedba_threshold_coeff != 0 || which_3d_set_dr_define_long_lat_alt != 0 ||
           which_3d_set_dr_define_min_alt != 0;
}

// A keypad key of the limits dialogs pressed from the keyboard: the same
// column and row the pad's button has.
void keypad(int col, int row) {
    const int saved_col = which_3d_numpad_col, saved_row = which_3d_numpad_row;
    which_3d_numpad_col = col;
    which_3d_numpad_row = row;
    set_numerical_value();
    which_3d_numpad_col = saved_col;
    which_3d_numpad_row = saved_row;
}

// The typed number of an open limits dialog.
void number_entry_key() {
    if (keypressed_del) {
        keypad(1, 5);
    } else if (keypressed_back) {
        keypad(3, 5);
    } else if (keypressed_sub) {
        keypad(3, 4);
    } else if (keypressed_dec) {
        keypad(1, 4);
    } else if (keypressed_value >= 1 && keypressed_value <= 9) {
        keypad((keypressed_value - 1) % 3 + 1, (keypressed_value - 1) / 3 + 1);
    } else if (keypressed_value == 0) {
        keypad(2, 4);
    }
}

// The date field of the date/time correction box, typed digit by digit:
// "/" follows the second and the fourth digit, and the field closes when it
// holds its ten characters.
constexpr std::size_t kDateLength = 10;
void date_field_digit(int digit) {
    std::string& text = controls.date_correction_text.text;
    if (text.size() >= kDateLength) text.clear();
    text.push_back(static_cast<char>('0' + digit));
    if (text.size() == 2 || text.size() == 5) text.push_back('/');
    if (text.size() >= kDateLength) controls.date_correction_text.editing = false;
}

void create_instance_by_key(int type) {
    if (myVizCreated >= maxNumberOfVisualisations || !type_menu_type_available(type, true)) return;
    if (!vis_type_drawn(type)) {
        if (UiPort* ui = vis_ui_port()) ui->show_message(vis_type_not_drawn_message(type));
        return;
    }
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = type;
    CreationContext ctx = pointer_creation_context(0, 0);
    // The new instance sits in the middle of the view.
    ctx.menu_x = ctx.view_width / 2;
    ctx.menu_y = ctx.view_height / 2;
    if (keypressed_value == 'M') ctx.sphere_request = keypressed_control ? 2 : 1;  // geomagnetic sphere
    if (keypressed_value == 'A' && keypressed_control) ctx.sphere_request = 3;     // raw acceleration
    const int index = create_new_visualisation(args, ctx);
    if (index < 0) return;
    input_services().build_instance(index);
    // Built here, as from the type list: nothing is left for the next
    // release or loop pass to build again.
    my_viz_mouse_up_prepare = 0;
    input_services().draw_frame();
}

}  // namespace

std::optional<int> key_instance_type(int letter) {
    struct Row {
        char letter;
        int type;
    };
    static constexpr std::array<Row, 9> kRows{{
        {'A', 2}, {'M', 2}, {'D', 11}, {'O', 6}, {'B', 4}, {'R', 7}, {'C', 10}, {'V', 13}, {'P', 16},
    }};
    for (const Row& r : kRows)
        if (r.letter == letter) return r.type;
    return std::nullopt;
}

KeyDownOutcome panel1_KeyDown(int key, std::uint32_t modifiers) {
    const Modifiers m = decode_modifiers(modifiers);
    KeyDownOutcome out;
    // 1. Keys that act at once.
    if (key == kKeyF1) {
        console("F1 - animate left white line to right white line");
        out.animate_left_white_line = true;
    }
    if (key == kKeyF5) out.open_console = true;
    // 2. Enter finishes the open limits dialog's typed number, unless a field
    // of the in-view panels is being typed; the differential range just closes.
    if (key == kKeyEnter) {
        if (!field_being_edited()) {
            which_3d_numpad_col = 0;
            which_3d_numpad_row = 0;
            set_numerical_value();
        }
        controls.differential_range_editing = false;
    }
    // 3. Noting.
    if (key == kKeyControl) keypressed_control = 1;
    if (is_letter(key)) {
        keypressed = 1;
        keypressed_value = key >= 'a' ? key - 'a' + 'A' : key;
        keypressed_control = m.ctrl ? 1 : 0;
    }
    if (key == kKeySpace) {
        keypressed = 1;
        keypressed_value = kKeySpace;
    }
    if (key == kKeyCapsLock) keypressed_caps_on = keypressed_caps_on ? 0 : 1;
    if (is_digit(key)) {
        keypressed = 1;
        keypressed_value = key - '0';
    }
    if (key == kKeyBackspace) keypressed = keypressed_back = 1;
    if (key == kKeyDelete) keypressed = keypressed_del = 1;
    if (key == kKeyPeriod) keypressed = keypressed_dec = 1;
    if (key == kKeyMinus) keypressed = keypressed_sub = 1;
    // 4. Function keys with modifiers.
    if (key == kKeyF3 && m.shift) {
        console("F3 + Shift - Toggle enable cycle animation");
        out.toggle_cycle_animation = true;
    }
    if (key == kKeyF3 && !m.shift) controls.settings_menu_shown = !controls.settings_menu_shown;
    return out;
}

void apply_noted_key() {
    if (!keypressed) return;
    keypressed = 0;
    if (opengl_window_enter) keyboard_entry();
    keypressed_dec = keypressed_del = keypressed_back = keypressed_sub = 0;
}

void keyboard_entry() {
    const bool flag_key = keypressed_back || keypressed_del || keypressed_dec || keypressed_sub;
    const bool digit = !flag_key && keypressed_value >= 0 && keypressed_value <= 9;
    // 1. Entry mode: the typed number of a limits dialog.
    if (which_3d_engaged > 0 && limits_dialog_open()) {
        if (flag_key || digit) number_entry_key();
        keypressed_back = keypressed_del = keypressed_dec = keypressed_sub = 0;
        return;
    }
    // 3. Fields of the in-view panels, one digit at a time.
    if (controls.date_correction_text.editing) {
        if (digit) date_field_digit(keypressed_value);
        return;
    }
    // 4. Single-key commands with nothing engaged: a letter makes an instance.
    if (which_3d_engaged == 0 && !buttons.bookmark_panel_open && !flag_key) {
        // "H" shows or hides the help list (whose first line says so).
        if (keypressed_value == 'H') {
            which_3d_show_3d_help = which_3d_show_3d_help ? 0 : 1;
            input_services().draw_frame();
        }
        if (const std::optional<int> type = key_instance_type(keypressed_value)) create_instance_by_key(*type);
    }
}

}  // namespace zark
