#include "app/resync.h"
#include "app/qt/main_form.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>
#include <initializer_list>
#include <utility>

#include "app/contact.h"
#include "app/sound_page.h"
#include "app/sound_player.h"
#include "app/speech_service.h"
#include "app/network_page.h"
#include "app/qt/wireless_page_widgets.h"
#include "platform/posix/termios_serial.h"
#include "loop/first_load_warm_up.h"
#include "loop/link_session.h"
#include "platform/posix/alsa_audio.h"
#include "platform/posix/socket_links.h"
#include "view3d/input_services.h"
#include "view3d/qt/gl_view_window.h"
#include "app/qt/spoken_voice.h"
#include "platform/posix/speech_engines.h"
#include "app/trace_display.h"
#include "display2d/trace_raster.h"
#include "app/first_allocations.h"
#include "app/marker_page.h"
#include "app/time_page.h"
#include "app/recording_tools_page.h"
#include "app/qt/colour_map_page_widgets.h"
#include "app/qt/differential_page_widgets.h"
#include "orientation/qt/orientation_page_widgets.h"
#include "app/qt/cyto_chart.h"
#include "app/qt/mouse_pad_widget.h"
#include "app/qt/gps_page_widgets.h"
#include "app/qt/gps_tools_widgets.h"
#include "app/qt/marker_page_widgets.h"
#include "analyses/analysis_pages.h"
#include "app/per_load_parts.h"
#include "platform/qt/qt_image_windows.h"
#include "app/qt/help_forms.h"
#include "app/qt/loop_driver.h"
#include "core/display_state.h"
#include "display2d/colour_scheme.h"
#include "display2d/read_outs.h"
#include "display2d/state.h"
#include "display2d/window_sync.h"
#include "loop/slide.h"
#include "app/qt/pictures.h"
#include "app/qt/save_page.h"
#include "app/qt/tool_pages_widgets.h"
#include "app/reset.h"
#include "app/diff_amplitudes.h"
#include "app/logging_parameters.h"
#include "app/resolution_template.h"
#include "app/sampling_frequency.h"
#include "core/geometry.h"
#include "export/by_day.h"
#include "export/fft_scrape_file.h"
#include "export/state.h"
#include "app/screen_limits.h"
#include "channels/dba_controls.h"
#include "channels/fly_wire.h"
#include "channels/pressure.h"
#include "core/console_sink.h"
#include "app/qt/console_window.h"
#include "view3d/input_keys.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/input_event.h"
#include "core/state.h"
#include "export/export_all.h"
#include "core/text_number.h"
#include "markers/split_window.h"
#include "export/bookmark_multisession.h"
#include "export/data_multisession.h"
#include "export/save.h"
#include "expressions/expression_builder.h"
#include "settings/tdo_file.h"
#include "audio/wave_file.h"
#include "channels/state.h"
#include "loop/analysis_loop.h"
#include "loop/select_file.h"
#include "loop/trace.h"
#include "loop/state.h"
#include "display2d/fft_hist_window.h"
#include "channels/timing_tools.h"
#include "channels/gps_speed.h"
#include "channels/ppam_variance.h"
#include "orientation/angle_smoothing.h"
#include "orientation/compass_acceleration.h"
#include "orientation/kalman_switch.h"
#include "orientation/mag_calibration_centroids.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "app/state.h"
#include "import/state.h"
#include "view3d/qt/view_panel.h"
#include "view3d/arcball.h"
#include "app/view_sources.h"
#include "view3d/frame_call.h"
#include "view3d/frame_sources.h"
#include "view3d/input_services.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/view_switch.h"
#include "vis/instances.h"
#include "vis/state.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "platform/qt/qt_image_windows.h"
#include "platform/qt/qt_ui_port.h"
#include "ui/control_status.h"
#include "app/gps_page.h"
#include "core/display_state.h"

namespace zark::ketravon {

namespace {

// While the view opens with a load, the main window's repaint at its new
// size waits for the view's first frame on screen (or the load's end): the
// traces come first, the pages around them after. One window at a time.
QPointer<QWidget> repaint_held_for;

void release_held_repaint(QWidget& window) {
    if (repaint_held_for != &window) return;
    repaint_held_for = nullptr;
    window.setUpdatesEnabled(true);  // repaints the whole window
}

void hold_repaint_until_first_frame(QWidget& window, View3dPanel* view) {
    if (repaint_held_for || !view) return;
    repaint_held_for = &window;
    window.setUpdatesEnabled(false);
    QObject::connect(view, &View3dPanel::frame_swapped, &window, [&window] { release_held_repaint(window); },
                     Qt::SingleShotConnection);
}

// Width of the main window while the GPS map is shown or hidden again.
constexpr int kGpsMapWindowWidth = 1150;

// The focus is in a field that takes typed text (a text box, a number box, an
// editable list).
bool typing_into_a_field() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return true;
    const auto* list = qobject_cast<QComboBox*>(focus);
    return list && list->isEditable();
}

using Place = ControlWidgets::GridPlace;

// The start page in six rows, so that it fits the start window without
// scrolling: the file buttons, the tool buttons, the chosen file, the load
// settings, the window sizes with their limits, and the two group boxes.
constexpr Place kStartPage[] = {
    {"select_file_to_convert_button", 0, 0},  {"quick_select_file_to_convert_button", 1, 0},
    {"set_working_directory_button", 2, 0},   {"convertnow", 3, 0},
    {"go_3d", 4, 0},                          {"close_program_button", 5, 0},
    {"load_gps_raw_file", 0, 1},              {"preload_elevation_data", 1, 1},
    {"preload_imasen_file_button", 2, 1},     {"save_resolution_template_button", 3, 1},
    {"stay_on_top", 4, 1},                    {"imasen_events_tb", 5, 1},
    {"textBox2", 0, 2},                       {"vl_filename_tb2", 1, 2},
    {"vl_filename_tb", 2, 2},                 {"save_file_name_tb", 3, 2},
    {"textBox3", 4, 2},                       {"scale_column_acc_tb", 5, 2, 1, 2},
    {"eventsperfile", 0, 3},                  {"xfiles", 1, 3},
    {"numvisualisations", 2, 3},              {"textBox19", 3, 3},
    {"textBox4", 4, 3},
    {"width_textbox", 0, 4},                  {"height_textbox", 1, 4},
    {"main_form_max_width_tb", 2, 4},         {"main_form_max_height_tb", 3, 4},
    {"res_width1_label", 0, 5},               {"res_height1_label", 1, 5},
    {"res_width2_label", 2, 5},               {"res_height2_label", 3, 5},
    {"start_network_marked_events_cb", 4, 4, 1, 2},
    {"interpolate_cb", 5, 4, 1, 2},
    {"zark_primary_server", 6, 4},            {"zark_client", 6, 5},
    {"load_export_by_days_button", 5, 1},
    {"window_dims", 0, 6, 3, 1},              {"finger_set_frequency_groupbox", 3, 6, 3, 1},
    {"load_export_by_days_groupbox", 7, 0, 1, 6},
    {"linkLabelx", 6, 0, 1, 4},
};

}  // namespace

Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), console_log_(std::make_shared<ConsoleLog>()) {
    setObjectName("ketravon.Form1");
    // Every console line is kept for the console window as well.
    services_.console = [log = console_log_, out = std::move(services_.console)](std::string_view line) {
        if (out) out(line);
        log->add(line);
    };
    // Dialogs are parented to this window and its stay-on-top state is set through the port.
    auto* qt_ui = dynamic_cast<QtUiPort*>(&services_.ui);
    if (qt_ui) qt_ui->set_main_window(this);
    try {
        InitializeComponent();
    } catch (const std::exception& error) {
        if (services_.console) services_.console(error.what());
        services_.ui.show_message("Pause");
    }
    if (qt_ui) qt_ui->set_tray(notifyIcon1_);
    read_display();
    // The view's drags and the instance builders work on this window's controls.
    input_services().controls = &services_.controls;
    // The buttons of the view's large panels press their twins on the pages,
    // so each runs the page's own handler with the page's checks.
    input_services().press_page_button = [this](std::string_view name) {
        auto* button = widgets_ ? widgets_->as<QAbstractButton>(name) : nullptr;
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        return true;
    };
    vis_controls() = &services_.controls;
    // The view's messages and its magnetometer wizard's steps report to this window's user.
    vis_ui_port() = &services_.ui;
    vis_console() = services_.console;
    // The logic's own console lines (exports, loads, steps of a calculation).
    console_sink() = services_.console;
    if (services_.console)
        export_console_sink = [console = services_.console](const std::string& line) { console(line); };
    view_subscriptions_ = subscribe_view(notifications());
    for (Notice what : {Notice::marked_events_changed, Notice::redraw_wanted})
        marker_subscriptions_.push_back(
            notifications().subscribe(what, [this](const Announcement&) { marker_state_stale_ = true; }));
    // The loop asks for a page of the outer tab control (the page a step's result is on) by its
    // number in the loop's own page order; the window holds more pages than that order, so each
    // number is looked up by name.
    tab_page_subscription_ = notifications().subscribe(Notice::tab_page_wanted, [this](const Announcement& a) {
        static constexpr std::pair<int, std::string_view> kLoopPages[] = {{2, "tab_2d_display"},
                                                                          {7, "tab_bookmarks"}};
        auto* tabs = widgets_ ? widgets_->as<QTabWidget>("tabControl14") : nullptr;
        if (tabs == nullptr) return;
        for (const auto& [number, name] : kLoopPages)
            if (number == a.group)
                if (QWidget* page = widgets_->widget(name); page != nullptr && tabs->indexOf(page) >= 0)
                    tabs->setCurrentWidget(page);
    });
    ResetPorts ports{services_.ui,    services_.controls, services_.serial_ports,
                     services_.settings, *this,           services_.view3d};
    reset_base_variables(ports);
    wire_load_buttons();
    if (widgets_) widgets_->sync_from_store();
    if (!make_first_allocations(services_.ui, services_.refuse_allocation)) exit_requested_ = true;
}

void Form1::show_fft_histogram() {
    if (!services_.controls.has("fft_filter_hist") || !services_.controls.checked("fft_filter_hist")) return;
    if (!fft_windows_) fft_windows_ = std::make_unique<QtImageWindows>();
    fft_hist_display_graphs(*fft_windows_, thickness_value);
}

Form1::~Form1() {
    set_trace_message_sink({});
    // A data multisession still running keeps what its saves wrote.
    keep_data_multisession_files();
    keep_bm_multisession_files();
    if (vis_ui_port() == &services_.ui) vis_ui_port() = nullptr;
    input_services().press_page_button = nullptr;
    console_sink() = nullptr;
}

void Form1::wire_load_buttons() {
    ControlStore& c = services_.controls;
    for (const ControlNote& hidden : hidden_controls()) c.set_visible(hidden.name, false);
    c.set_enabled("next_portion", false);
    c.set_enabled("prev_split_button", false);
    c.set_enabled("set_working_directory_button", false);
    // "Load data" waits for a file chosen and analysed.
    c.set_enabled("convertnow", false);

    view_ = new View3dPanel(this, &services_.ui);
    // Keys pressed while the view has the keyboard pass the same handler.
    view_->set_key_handler([this](int key, unsigned modifiers) { key_down(key, modifiers); });
    // The full-window layout taken while the pointer is over the view hides the pages.
    view_->set_main_controls_shown([this](bool shown) {
        if (pages_) pages_->setVisible(shown);
    });
    // The view draws while "Auto spin" is ticked and unticks it when the spin
    // has run its frames.
    view_->set_sources([this] {
        // The trace check boxes are read from the store at every frame.
        FrameSources sources = frame_sources_with_controls(services_.controls);
        sources.autospin_ticked = services_.controls.checked("opengl_autospin");
        return sources;
    });
    // A capture's image raised the save counter its box shows.
    view_->set_image_written([this] {
        if (widgets_) widgets_->sync_from_store();
    });
    view_->set_autospin_stopped([this] {
        services_.controls.set_checked("opengl_autospin", false);
        if (widgets_) widgets_->sync_from_store();
    });
    // The view's refresh clock takes its interval from the box on the 3D page at every tick.
    view_->set_polling_interval_text([this] { return services_.controls.text("opengl_polling_interval"); });
    LoopPorts ports{services_.ui, services_.controls,
                    [this] {
                        ResetPorts reset{services_.ui,       services_.controls, services_.serial_ports,
                                         services_.settings, *this,              services_.view3d};
                        reset_base_variables(reset);
                    },
                    [this] {
                        if (services_.open_3d_view_on_load && !view_open_) {
                            hold_repaint_until_first_frame(*this, view_);
                            go_no_go_3d();
                        }
                    },
                    [this] {
                        if (view_open_) go_no_go_3d();
                    },
                    [this] { return view_open_; }};
    ports.enable_3d_system = enable_3d_system_at_load;
    ports.prepare_view_traces = prepare_view_traces_for_split;
    ports.relabel_view_traces = relabel_fixed_trace_groups;
    ports.resync = [](ControlStore& controls) { resync(controls); };
    ports.frame = [this] {
        if (view_open_ && view_) view_->call_opengl_create();
        opengl_state_change = false;
    };
    ports.capture_view = [this] {
        if (view_open_ && view_) view_->capture();
    };
    ports.window_size = [this] { return std::pair<int, int>{width(), height()}; };
    // The view's clock runs only while a tick has work (the panel decides).
    ports.render_timer = [this](bool on) {
        if (view_) view_->set_clock(on && view_open_);
    };
    ports.go_3d_function = [this] { go_no_go_3d(); };
    // Sound and speech: their threads hand what the window must show back to
    // the window's thread.
    {
        AudioOutFactory audio = services_.audio_out;
        if (!audio) audio = [] { return std::unique_ptr<AudioOut>(std::make_unique<AlsaAudioOut>()); };
        auto post = [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
        sound_player_ = std::make_unique<SoundPlayer>(audio, post);
        std::unique_ptr<SpeechSynth> synth =
            services_.speech_synth ? services_.speech_synth() : std::make_unique<SpokenVoice>(audio);
        std::unique_ptr<SpeechRecognizer> recognizer = services_.speech_recognizer
                                                           ? services_.speech_recognizer()
                                                           : std::make_unique<MicrophoneRecognizer>();
        speech_ = std::make_unique<SpeechService>(std::move(recognizer), std::move(synth), post, [this] {
            if (loop_ && loop_->recording_open() && driver_) driver_->request_pass();
        });
    }
    ports.start_speech = [this] { speech_->start(services_.ui); };
    // Links to other programs: the view-sync pipes, the data pipe, the Marked
    // Events stream; a link's reader hands its news to this thread and asks for a pass.
    if (!services_.program_links) {
        own_links_ = std::make_unique<SocketLinks>();
        services_.program_links = own_links_.get();
    }
    ports.links = services_.program_links;
    ports.post = [this](std::function<void()> f) {
        QMetaObject::invokeMethod(
            this,
            [this, f = std::move(f)] {
                f();
                if (loop_ && loop_->recording_open() && driver_) driver_->request_pass();
            },
            Qt::QueuedConnection);
    };
    data_pipe_transmitter() = [](int mode) { link_session().transmit_data_actual(mode != 0); };
    network_page_ = std::make_unique<NetworkPage>(*services_.program_links, services_.console);
    // The windows of painted pictures (the GPS plate, "Fly_wire", "vicon"): this
    // window's own unless the services bring others.
    if (!services_.image_windows) services_.image_windows = &image_windows_;
    ports.image_windows = services_.image_windows;
    ports.wake = [this] {
        if (driver_) driver_->request_pass();
    };
    ports.spin_instance = [](int i) {
        if (i >= 0 && i < kMaxVisualisations) advance_instance_spin(myViz[static_cast<std::size_t>(i)]);
    };
    ports.key_entry = [] { apply_noted_key(); };
    ports.fft_hist_window = [this] { show_fft_histogram(); };
    ports.set_opacity = [this](double opacity) { setWindowOpacity(opacity); };
    ports.view_arrays = view_per_load_parts();
    // The 2D display's window: the bars to the whole split at each load; at
    // each 2D redraw the bars kept consistent and the white lines' read-outs written.
    ports.reset_slider_bars = [this] {
        reset_slider_bars(services_.controls);
        make_trace_images_for_load(services_.controls);
    };
    ports.draw_2d_traces = [this](bool full) {
        redraw_2d_traces(services_.controls, full);
        service_trace_windows(services_.image_windows, display_2d_traces_cb_val);
    };
    ports.clear_2d_traces = [](bool black) { clear_2d_traces(black); };
    ports.service_trace_windows = [this] { service_trace_windows(services_.image_windows, display_2d_traces_cb_val); };
    set_trace_message_sink([this](const std::string& text) { services_.ui.show_message(text); });
    ports.window_read_outs = [this] {
        WindowSyncHooks hooks;
        hooks.frame = [this] {
            if (view_open_ && view_) view_->call_opengl_create();
            opengl_state_change = false;
        };
        hooks.transmit_view_limits = [] { link_session().transmit_view_limits(); };
        hooks.transmit_data = [] { link_session().transmit_data_actual(false); };
        update_slider_bar_checkboxes(services_.controls, hooks);
        update_text_value_boxes_with_slider_and_time_position(&services_.controls);
    };
    loop_ = std::make_unique<AnalysisLoop>(std::move(ports));
    driver_ = std::make_unique<LoopDriver>(*loop_, [this] { return run_loop_pass(); });
    if (!widgets_) return;
    // The "Wireless" page: "Set buffer" loads the live buffer as the recording.
    if (!services_.serial_port) {
        own_serial_ = std::make_unique<TermiosSerialPort>();
        services_.serial_port = own_serial_.get();
    }
    wireless_ = std::make_unique<WirelessPageWidgets>(
        *widgets_, *services_.serial_port, [this] { load_data(); },
        [this](bool redraw) {
            if (!loop_->recording_open()) return;
            // The window's right end follows the newest captured sample.
            ControlStore& c = services_.controls;
            const int right = static_cast<int>(std::min<std::int64_t>(Right_extreme_value, c.at("Right_extreme").maximum));
            if (c.value("Right_extreme") != right) c.set_value("Right_extreme", right);
            if (redraw) redraw_screen = true;
            driver_->request_pass();
        });
    widgets_->set_change_listener([this](const std::string& name) {
        if (name == "serial_listen_realtime") wireless_->listen_changed();
        if (marker_box_changed(services_.controls, name)) widgets_->sync_from_store();
        if (pressure_check_box_changed(name)) widgets_->sync_from_store();
        // Interpolation of undersampled magnetometer data follows its box from the next split loaded on.
        if (name == "debug_console") {
            if (services_.controls.checked("debug_console")) open_console();
            else if (console_window_) console_window_->close();
        }
        // The colour scheme's editing: the chosen colour to the bars, the bars to the colour.
        if (name == "colourscheme_2d") {
            colour_scheme_show_selected(services_.controls);
            widgets_->sync_from_store();
            show_2d_display_state();
        } else if (name == "colourscheme_2d_red" || name == "colourscheme_2d_green" || name == "colourscheme_2d_blue") {
            colour_scheme_bars_changed(services_.controls);
            show_2d_display_state();
        }
        if (name == "interpolate_cb") interpolate_incoming_data = services_.controls.checked("interpolate_cb") ? 1 : 0;
        if (ppam_box_changed(name) || kalman_switch_changed(name)) widgets_->sync_from_store();
        if (!loop_->recording_open()) return;
        // The FFT histogram's controls paint its window again at once; the
        // bin track bar shows its value in its box, a filter track bar asks for the read-out.
        if (name == "fft_hist_bins") {
            services_.controls.set_text("fft_hist_bins_tb", std::to_string(services_.controls.value("fft_hist_bins")));
            widgets_->sync_from_store();
        }
        if (name == "filter_low" || name == "filter_high") fft_hist_pointer.readout_wanted = true;
        if (name == "fft_filter_hist" || name == "fft_hist_bins" || name == "fft_hist_bins_tb" || name == "hist_max_clamp" ||
            name == "lock_hist_20Hz" || name == "filter_low" || name == "filter_high")
            show_fft_histogram();
        loop_->text_box_changed(name);
        // A box the loop rewrote (a number clamped, unreadable text replaced) shows the value in effect.
        if (const auto* box = widgets_->as<QLineEdit>(name);
            box != nullptr && box->text().toStdString() != services_.controls.text(name))
            widgets_->sync_from_store();
        driver_->request_pass();
    });
    widgets_->on_click("select_file_to_convert_button", [this] { select_data_file(); });
    widgets_->on_click("quick_select_file_to_convert_button", [this] { quick_select_data_file(); });
    widgets_->on_click("convertnow", [this] { load_data(); });
    widgets_->on_click("set_working_directory_button", [this] {
        set_working_directory_actual(services_.ui, services_.controls);
        widgets_->sync_from_store();
    });
    widgets_->on_click("go_3d", [this] { go_no_go_3d(); });
    // The slide: start or stop, pause, and its range from the white lines.
    for (const char* button : {"sky_scraper_slide", "slide_external_button"}) {
        widgets_->on_click(button, [this] {
            if (!loop_->recording_open()) return;
            if (!slide_click_function(services_.controls))
                services_.ui.show_message("The slide needs whole numbers in \"Slide start\" and \"Slide width\" "
                                          "and a window that lies inside the split.");
            after_2d_display_action();
        });
    }
    for (const char* button : {"sky_scraper_slide_stop", "slide_pause_external_button"}) {
        widgets_->on_click(button, [this] {
            skyscraper_slide_pause(services_.controls);
            after_2d_display_action();
        });
    }
    widgets_->on_click("sky_scraper_slide_limits_set", [this] {
        if (loop_->recording_open()) sky_scraper_slide_limits_set_Click(services_.controls);
        after_2d_display_action();
    });
    // The 2D colour scheme's file and defaults.
    widgets_->on_click("colour_scheme_save", [this] {
        colour_scheme_save_Click(services_.ui, services_.controls);
        after_2d_display_action();
    });
    widgets_->on_click("colour_scheme_load", [this] {
        colour_scheme_load_Click(services_.ui, services_.controls);
        after_2d_display_action();
    });
    widgets_->on_click("colour_scheme_reset_defaults", [this] {
        colour_scheme_reset_defaults_Click(services_.controls);
        after_2d_display_action();
    });
    widgets_->on_click("compass_heading_acc_smoothing_set_button", [this] {
        compass_heading_acc_smoothing_set_button_Click();
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    // The pressure and median-filter controls: each handler recomputes at once,
    // then the window shows the values used and a pass draws the result.
    for (const auto& [button, handler] : std::initializer_list<std::pair<const char*, void (*)()>>{
             {"pressure_smoothing_set", pressure_smoothing_set_Click},
             {"ground_pressure_set_button", ground_pressure_set_button_Click},
             {"pressure_ground_air_set_button", pressure_ground_air_set_button_Click},
             {"pressure_subtract_set_button", pressure_subtract_set_button_Click},
             {"button9", +[] {
                  median_filter_set_Click();
                  show_median_traces();  // the view draws the medians from now on
              }},
             {"mag_speed_smooth_set", mag_speed_smooth_set_Click}}) {
        widgets_->on_click(button, [this, handler] {
            if (loop_->recording_open()) handler();
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    }
    // Angle smoothing, PPAM and the variance channel recompute at once.
    const std::pair<const char*, void (*)()> channel_buttons[] = {
        {"pitch_smoothing_set", pitch_smoothing_set_Click},
        {"roll_smoothing_set", roll_smoothing_set_Click},
        {"heading_smoothing_set", heading_smoothing_set_Click},
        {"aav_stepping_set_button", aav_stepping_set_button_Click},
        {"calculate_pam_button", calculate_pam_actual},
        {"variance_channel_set_button", create_user_variance_channel_actual},
        {"variance_smoothing_set_button", variance_smoothing_set_button_Click},
        {"ppam_smoothing_button", ppam_smoothing_actual},
        {"fly_accel_offset_set", go_fly_accel_offset_set},
        {"add_manual_zero_crossing_button", add_manual_zero_crossing},
        {"fft_scrape_range_set", fft_scrape_range_set_Click},
        {"fft_scrape_width_set", fft_scrape_width_set_Click},
        {"clear_manual_crossings_button", clear_manual_zero_crossings},
        {"fly_offsets_reset", fly_offsets_reset},
        {"flywire_acc_offsets_set", flywire_acc_offsets_set_actual},
        {"gps_vel_stepping_set_button", gps_vel_stepping_set_button_Click},
        {"gps_mean_velocity_window_button", gps_mean_velocity_window_button_Click},
    };
    for (const auto& [name, handler] : channel_buttons) {
        widgets_->on_click(name, [this, handler = handler] {
            if (!loop_->recording_open() || loop_->loading()) return;
            handler();
            widgets_->sync_from_store();
            driver_->request_pass();
        });
    }
    // The smoothing widths of the derived channels: each "Set" takes its box
    // into its track bar and smooths its channel at once; a pass draws it.
    const std::pair<const char*, void (*)()> smoothing_buttons[] = {
        {"vedba_smoothing_actual_set_button", vedba_smoothing_actual_set_button_Click},
        {"vedba_smooth_set", vedba_smooth_set_Click},
        {"odba_smooth_set", odba_smooth_set_Click},
        {"vesba_smoothing_set", vesba_smoothing_set_Click},
        {"animal_g_smoothing_set", animal_g_smoothing_set_Click},
        {"vec_sum_smooth_set_button", vec_sum_smooth_set_button_Click},
        {"analogue_smoothing_button", analogue_smoothing_button_Click},
    };
    for (const auto& [name, handler] : smoothing_buttons) {
        widgets_->on_click(name, [this, handler = handler] {
            if (!loop_->recording_open() || loop_->loading()) return;
            handler();
            redraw_screen = true;
            widgets_->sync_from_store();
            driver_->request_pass();
        });
    }
    // The magnetometer calibration page: each step changes the loaded split's
    // magnetometer at once; the boxes show the values found and a pass draws.
    const std::pair<const char*, std::function<void(UiPort&)>> mag_buttons[] = {
        {"geomag_offset_set_button", [](UiPort&) { do_geomag_offsets(); }},
        {"opengl_mag_centroid", [](UiPort& ui) { determine_mag_centroid(ui); }},
        {"opengl_mag_find_max_r_button", [](UiPort& ui) { opengl_mag_find_r_button_actual(ui); }},
        {"opengl_mag_rotate_ellipse_button", [](UiPort& ui) { opengl_mag_rotate_ellipse_button_actual(ui); }},
        {"apply_ellipsoid_values_button", [](UiPort&) { apply_ellipsoid_values_actual(); }},
        {"transfer_acc_to_mag_button", [](UiPort& ui) { transfer_acc_to_mag(ui); }},
        {"find_centroid_button", [](UiPort& ui) { find_centroid(ui); }},
        {"store_centroid_button", [](UiPort& ui) { store_centroid(ui); }},
        {"export_centroids_button", [](UiPort& ui) { export_centroids(ui); }},
        {"load_centroids_button", [](UiPort& ui) { load_centroids(ui); }},
        {"mag_speed_offset_set_button", [](UiPort&) { do_spd_mag_offsets(); }},
        {"mag_speed_calib_button", [](UiPort& ui) { determine_mag_speed_centroid(ui); }},
        {"wireless_mag_correct_button", [](UiPort& ui) { determine_mag_centroid(ui); }},
    };
    for (const auto& [name, handler] : mag_buttons) {
        widgets_->on_click(name, [this, handler = handler] {
            if (!loop_->recording_open() || loop_->loading()) return;
            handler(services_.ui);
            redraw_screen = true;
            widgets_->sync_from_store();
            driver_->request_pass();
        });
    }
    // The FFT scrape's sweep written out; the counter box shows the next number.
    widgets_->on_click("export_fft_scrape_array", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        export_fft_scrape_array_Click(services_.ui, services_.controls);
        widgets_->sync_from_store();
    });
    // The FFT slider limits and the scrape mesh's opacity need no recording.
    widgets_->on_click("button18", [this] {
        button18_Click();
        reset_graphics = 1;
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    widgets_->on_click("button20", [this] {
        button20_Click();
        redraw_screen = true;
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    // The expression builder: the typed expression stored and searched for over
    // the loaded split; the marks or bookmarks it makes are drawn by a pass.
    widgets_->on_click("expression_build_search_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        expression_build_typed_search(services_.ui, services_.controls);
        redraw_screen = true;
        widgets_->sync_from_store();
        driver_->request_pass();
    });
    // "MagY clean": the repair of the magnetometer's Y axis switched on or
    // off, the window noted, and the split loaded again (the load repairs it).
    widgets_->on_click("clean_mag_y_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        clean_mag_y_data_val = clean_mag_y_data_val ? 0 : 1;
        acc_scale_set_extreme_left = static_cast<double>(Left_extreme_value);
        acc_scale_set_extreme_right = static_cast<int>(Right_extreme_value);
        clean_mag_y_data_val_switch = 1;
        selecting_data_split_value = std::max(current_split, 1);
        load_new_data = true;
        driver_->request_pass();
    });
    // Scale "Set": the window noted and the split read again, the decoders
    // applying the scale boxes; the pass after the load restores the window.
    widgets_->on_click("acc_scale_set_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        acc_scale_set_extreme_left = static_cast<double>(Left_extreme_value);
        acc_scale_set_extreme_right = static_cast<int>(Right_extreme_value);
        acc_scale_set_button_clicked = 1;
        selecting_data_split_value = std::max(current_split, 1);
        load_new_data = true;
        driver_->request_pass();
    });
    widgets_->on_click("save_resolution_template_button", [this] {
        save_resolution_template(services_.controls, ini_newDir, services_.ui);
        widgets_->sync_from_store();
    });
    // Loading and exporting by days: "Load/export by days" opens the group
    // box, "Close" hides it; "Split file - Go!" cuts the analysed recording
    // into days and loads it, the batch run saving every day.
    widgets_->on_click("load_export_by_days_button", [this] {
        if (loop_->loading() || loop_->recording_open()) return;
        services_.controls.set_visible("load_export_by_days_groupbox", true);
        widgets_->sync_from_store();
        // The start window and its pages grow by the group box's height, below the start page's rows.
        int extra = 120;
        if (auto* group = widgets_->as<QWidget>("load_export_by_days_groupbox"))
            extra = std::max(extra, group->sizeHint().height() + 12);
        if (pages_) pages_->setFixedHeight(208 + extra);
        setMaximumSize(1135, 212 + extra);
        resize(1135, 212 + extra);
    });
    widgets_->on_click("load_export_by_days_close_button", [this] {
        services_.controls.set_visible("load_export_by_days_groupbox", false);
        widgets_->sync_from_store();
        if (!loop_->recording_open()) show_start_screen_size();
    });
    widgets_->on_click("load_export_select_tdo_button", [this] {
        if (loop_->loading() || loop_->recording_open()) return;
        load_export_select_tdo(services_.ui, services_.controls, services_.controls.checked("stay_on_top"));
        widgets_->sync_from_store();
    });
    widgets_->on_click("load_export_by_days_go_button", [this] {
        if (loop_->loading() || loop_->recording_open()) return;
        if (!load_export_by_days_go(services_.ui, services_.controls)) {
            widgets_->sync_from_store();
            return;
        }
        show_start_screen_size();
        load_data();
        if (!loop_->recording_open()) {
            // Nothing was loaded: the recording is read in regular splits again.
            clear_listed_splits();
            load_and_split_by_day_max_events = false;
            load_and_split_by_day_run = false;
            load_and_save_all_data = false;
            widgets_->sync_from_store();
        }
    });
    widgets_->on_click("accept_manual_frequency_button", [this] {
        accept_manual_frequency(services_.controls);
        widgets_->sync_from_store();
    });
    widgets_->on_click("debug_clear", [this] {
        debug_clear_click();
        widgets_->sync_from_store();
    });
    widgets_->on_click("view_command_string_button", [this] {
        view_command_string_click(services_.controls);
        widgets_->sync_from_store();
    });
    widgets_->on_click("set_diff_amp_value", [this] {
        set_diff_amp_value(services_.controls);
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    wire_save_page(*widgets_, services_.ui);
    // "Load TDO file": the offsets, orientation, pressure subtract and time of a
    // .tdo file restored into the loaded recording.
    widgets_->on_click("load_tdo_data_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        load_tdo_actual(services_.ui, services_.controls, services_.controls.checked("stay_on_top"));
        show_time_page_state(services_.controls);
        redraw_screen = true;
        widgets_->sync_from_store();
        driver_->request_pass();
    });
    // The data pipe: the range between the extremes to its reader.
    widgets_->on_click("transmit_data_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        link_session().transmit_data_actual(false);
    });
    // The network page's test links; "Open client" is lime while connected.
    const auto show_client = [this] {
        if (auto* b = widgets_->as<QPushButton>("network_socket_open_button"))
            b->setStyleSheet(network_page_->client_connected() ? "background-color: lime;"
                                                               : "background-color: rgb(220, 220, 220);");
    };
    widgets_->on_click("network_socket_open_button", [this, show_client] {
        const bool was = network_page_->client_connected();
        network_page_->open_client();
        if (!was && network_page_->client_connected()) show_client();
    });
    widgets_->on_click("network_socket_close_button", [this, show_client] {
        const bool was = network_page_->client_connected();
        network_page_->close_client();
        if (was) show_client();
    });
    widgets_->on_click("network_socket_receive_button", [this] { network_page_->receive_data(); });
    widgets_->on_click("network_socket_transmit_button", [] {});
    widgets_->on_click("network_server_open_button", [this] { network_page_->open_server(); });
    widgets_->on_click("network_server_close_button", [this] { network_page_->close_server(); });
    // The Sound page: "Sonify" plays and writes beside the window; "Stop playback" ends it.
    widgets_->on_click("button33", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        button33_Click(services_.controls, services_.ui, *sound_player_, services_.console);
        widgets_->sync_from_store();
    });
    widgets_->on_click("sound_stop_playback_button", [this] { sound_stop_playback_button_Click(*sound_player_); });
    // "Load audio file": a sound file placed on the recording by the date and
    // time in its name.
    widgets_->on_click("load_audio_file_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        load_audio_files_actual(services_.ui, day_counter_info, global_sampling_freq);
        widgets_->sync_from_store();
    });
    widgets_->on_click("next_portion", [this] {
        loop_->next_portion_click();
        run_loop_pass();
    });
    widgets_->on_click("prev_split_button", [this] {
        loop_->prev_split_click();
        run_loop_pass();
    });
    widgets_->on_click("split_set_button", [this] {
        loop_->split_set_click();
        run_loop_pass();
    });
    // Leaving or closing waits until a split being loaded is ready: the pass
    // after the load closes the view and leaves.
    widgets_->on_click("reset_load_file_button", [this] {
        if (!loop_->recording_open() || loop_->loading()) return;
        loop_->reset_load_file_click();
        run_loop_pass();
    });
    wire_marker_pages(*widgets_, services_.ui, [this] {
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    wire_gps_page(
        *widgets_, services_.ui, [this] { return loop_->recording_open(); },
        [this] {
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    wire_gps_tools(
        *widgets_, services_.ui,
        [this](std::string_view line) {
            if (services_.console) services_.console(line);
        },
        [this] {
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    // "Show GPS map": the 3D view makes room and the window grows to the
    // map's height; "Hide GPS map" takes it back to the controls alone.
    widgets_->on_click("gps_map_button", [this] {
        if (view_open_) go_no_go_3d();
        setMaximumSize(8000, 8000);  // the start screen's size holds no map
        resize(kGpsMapWindowWidth, opengl_3d_height_val + 270);
    });
    widgets_->on_click("gps_hide_button", [this] {
        if (loop_->recording_open()) resize(kGpsMapWindowWidth, 247);
        else show_start_screen_size();
    });
    widgets_->on_click("list_gps_3d_data_button", [this] {
        for (const std::string& line : gps_scene_lines())
            if (services_.console) services_.console(line);
    });
    // The recording tools: split, cut and the .raw merge, each a worker job
    // whose progress the window shows while it pumps events.
    recording_tools_start(services_.controls);
    for (std::string_view button : recording_tools_buttons()) {
        widgets_->on_click(button, [this, button] {
            recording_tools_click(
                services_.controls, services_.ui, button,
                [this](std::string_view line) {
                    if (services_.console) services_.console(line);
                },
                [this] { widgets_->sync_from_store(); });
            widgets_->sync_from_store();
        });
    }
    for (std::string_view button : time_page_buttons()) {
        widgets_->on_click(button, [this, button] {
            if (loop_->loading()) return;
            time_page_click(services_.controls, services_.ui, button, loop_->recording_open());
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    }
    // The mouse pad on the 3D controls: its events are noted for the loop.
    install_mouse_pad(*widgets_);
    // The cytometry page: the model library, the match and the snippet tools.
    wire_cyto_page(*widgets_, services_.ui, [this] {
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    // The urchin, motion-capture and network pages; clicks on "vicon" go to
    // the loop's next pass as their codes.
    analysis_pages_start(services_.controls);
    for (std::string_view button : analysis_page_buttons()) {
        widgets_->on_click(button, [this, button] {
            analysis_page_click(services_.controls, services_.ui, button);
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    }
    services_.image_windows->on_click(vicon::kWindowName, [this](const ImageClick& click) {
        const int code = vicon_click_code(click.button == ClickButton::left, click.button == ClickButton::right,
                                          click.button == ClickButton::middle, click.shift, click.ctrl);
        if (code == 0) return;
        vicon_pending_click = code;
        vicon_pending_x = click.x;
        vicon_pending_y = click.y;
        if (loop_->recording_open()) driver_->request_pass();
    });
    wire_differential_page(*widgets_, services_.ui, [this] {
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    // "Export splits list": red while its run loads and saves the listed splits.
    widgets_->on_click("export_all_data", [this] {
        if (loop_->loading() || split_list_run_active()) return;
        if (!loop_->recording_open()) {
            services_.ui.show_message(kSaveNothingLoadedMessage);
            return;
        }
        export_all_data_actual(services_.ui, services_.controls);
        show_split_list_run();
        widgets_->sync_from_store();
        driver_->request_pass();
    });
    // The export from one total data point to another: "Set" takes the left
    // white line's total data point, the export runs over the splits between.
    for (const char* set : {"save_total_set_start", "save_total_set_stop"}) {
        widgets_->on_click(set, [this, set] {
            if (!loop_->recording_open()) return;
            ControlStore& c = services_.controls;
            const std::int64_t split = parse_integer(c.text("split_loaded_tb")).value_or(1);
            const std::int64_t first = loaded_split_window(std::max<std::int64_t>(split, 1)).first_point;
            if (std::string_view(set) == "save_total_set_start") save_total_set_start(c, first);
            else save_total_set_stop(c, first);
            widgets_->sync_from_store();
        });
    }
    widgets_->on_click("save_total_event_button", [this] {
        if (loop_->loading() || split_list_run_active() || bookmark_run_active()) return;
        if (!loop_->recording_open()) {
            services_.ui.show_message(kSaveNothingLoadedMessage);
            return;
        }
        save_total_event_button_actual(services_.ui, services_.controls);
        show_split_list_run();
        widgets_->sync_from_store();
        driver_->request_pass();
    });
    // "Stats whole file": the statistics run over the splits up to the box's.
    widgets_->on_click("all_file_stats", [this] {
        if (loop_->loading() || split_list_run_active() || bookmark_run_active()) return;
        if (!loop_->recording_open()) {
            services_.ui.show_message(kSaveNothingLoadedMessage);
            return;
        }
        all_file_stats_actual(services_.ui, services_.controls);
        widgets_->sync_from_store();
        driver_->request_pass();
    });
    // "Initialise multi file" and "Stop multisession": the data multisession.
    widgets_->on_click("initialise_multi_session_button", [this] {
        if (loop_->loading() || split_list_run_active() || bookmark_run_active()) return;
        if (initialise_multi_session(services_.ui, services_.controls)) {
            if (auto* stop = widgets_->as<QPushButton>("multi_button")) stop->setStyleSheet("background-color: lime;");
        }
        widgets_->sync_from_store();
    });
    widgets_->on_click("multi_button", [this] {
        if (loop_->loading() || split_list_run_active() || bookmark_run_active()) return;
        if (auto* stop = widgets_->as<QPushButton>("multi_button")) stop->setStyleSheet("background-color: red;");
        stop_multi_session(services_.ui, services_.controls);
        if (auto* close_button = widgets_->as<QPushButton>("close_program_button"))
            close_button->setStyleSheet("background-color: orange;");
        widgets_->sync_from_store();
    });
    wire_orientation_pages(
        *widgets_, services_.ui, [this] { return loop_->recording_open() && !loop_->loading(); },
        [this] {
            widgets_->sync_from_store();
            if (loop_->recording_open()) driver_->request_pass();
        });
    wire_tool_pages(
        *widgets_, services_.ui, [this] { return loop_->recording_open(); },
        [this] { widgets_->sync_from_store(); });
    wire_colour_map_page(*widgets_, services_.ui, [this] {
        widgets_->sync_from_store();
        if (loop_->recording_open()) driver_->request_pass();
    });
    widgets_->on_click("close_program_button", [this] {
        if (loop_->loading()) return;
        const bool open = loop_->recording_open();
        const bool confirmed = loop_->close_program_button_click();
        widgets_->sync_from_store();
        if (!confirmed) return;
        if (open) run_loop_pass();
        else close();
    });
}

void Form1::select_data_file() {
    select_data_file_selection = 2;
    const SelectResult r = select_data_file_actual(services_.ui, services_.controls);
    if (!r.window_title.empty()) setWindowTitle(QString::fromStdString(r.window_title));
    widgets_->sync_from_store();
    // Queued: the window shows the analysis's outcome first.
    if (r.outcome == SelectOutcome::analysed) QMetaObject::invokeMethod(this, [this] { prepare_for_load(); }, Qt::QueuedConnection);
}

void Form1::prepare_for_load() {
    if (loop_->loading() || loop_->recording_open()) return;
    make_trace_images_for_load(services_.controls);
    if (services_.open_3d_view_on_load && !view_open_)
        view_->prepare_window(services_.controls.text("opengl_3d_width"), services_.controls.text("opengl_3d_height"));
    // The images took the heap's free memory: the load's own allocations
    // would otherwise fault in fresh pages.
    make_heap_memory_ready_for_first_load();
}

void Form1::quick_select_data_file() {
    quick_load = 1;
    which_3d_show_3d_help = 0;
    services_.controls.set_enabled("convertnow", false);
    select_data_file_selection = 2;
    const SelectResult r = select_data_file_actual(services_.ui, services_.controls);
    if (!r.window_title.empty()) setWindowTitle(QString::fromStdString(r.window_title));
    widgets_->sync_from_store();
    if (r.outcome == SelectOutcome::analysed) load_data();
}

void Form1::load_data() {
    if (loop_->loading() || loop_->recording_open()) {
        // Refused with its message; the window stays as it is.
        loop_->analysis_loop();
        return;
    }
    // No second load while this one runs.
    services_.controls.set_enabled("convertnow", false);
    widgets_->sync_from_store();
    // A view opened on the start screen was laid out in its size (the window
    // could not grow): it is closed here and opened again once the recording
    // is loaded, in the size of the analysis window.
    const bool view_was_open = view_open_;
    if (view_open_) go_no_go_3d();
    // The window may now grow to hold the 3D view below the tabs. When the
    // view opens with the load, the window takes its size once, as the view
    // opens: taken at the analysis window's size first, it would be laid out
    // and painted in full at a size it keeps only while the load runs.
    setMaximumSize(8000, 8000);
    const bool grows_with_view = services_.open_3d_view_on_load && !view_open_;
    const auto analysis_window_size = [this] {
        setMinimumSize(1150, 247);
        resize(1150, 247);
    };
    if (!grows_with_view) analysis_window_size();
    emit load_started();
    const LoadOutcome outcome = loop_->analysis_loop();
    emit load_ended();
    release_held_repaint(*this);
    const bool kept = outcome == LoadOutcome::loaded || outcome == LoadOutcome::refused_busy;
    if (grows_with_view && kept) {
        if (view_open_) setMinimumSize(1150, 247);
        else analysis_window_size();
    }
    if (view_was_open && !view_open_ && loop_->recording_open()) go_no_go_3d();
    if (!kept) {
        // Nothing was loaded: the start screen as before a file was chosen.
        setWindowTitle(date_time_string);
        show_start_screen_size();
    }
    // A time/date/offsets file can be loaded once the first split is there: lime green.
    services_.controls.set_enabled("load_tdo_data_button", loop_->recording_open());
    // Loading by days starts from the start screen only.
    services_.controls.set_enabled("load_export_by_days_button", !loop_->recording_open());
    services_.controls.set_enabled("load_audio_file_button", loop_->recording_open());
    if (auto* tdo = widgets_->as<QPushButton>("load_tdo_data_button"))
        tdo->setStyleSheet(loop_->recording_open() ? "background-color: lime;" : "");
    show_marker_state(services_.controls);
    // The tool pages wait to be reached from the Input/Output page while the recording is open.
    if (loop_->recording_open()) tool_pages_at_load(services_.controls);
    widgets_->sync_from_store();
    if (exit_app && !loop_->recording_open()) {
        close();
        return;
    }
    // Requests raised while the split loaded, then the passes of the loop.
    if (loop_->request_pending()) run_loop_pass();
    if (loop_->recording_open()) driver_->request_pass();
}

PassOutcome Form1::run_loop_pass() {
    const bool requested = loop_->request_pending();
    PassOutcome outcome = loop_->run_pass();
    // Requests raised while that split loaded (a few at most: each pass clears its own).
    for (int more = 0; outcome == PassOutcome::split_loaded && loop_->request_pending() && more < 8; ++more)
        outcome = loop_->run_pass();
    release_held_repaint(*this);
    show_split_list_run();
    show_2d_display_state();
    show_histogram_range_boxes();
    // An idle pass changes nothing the widgets show, unless a histogram built
    // from the view since the last pass rewrote its panel.
    const bool panel_rewritten = hist_1d2d_panel_builds != shown_panel_builds_;
    shown_panel_builds_ = hist_1d2d_panel_builds;
    if (outcome != PassOutcome::idle || requested || marker_state_stale_ || panel_rewritten) {
        marker_state_stale_ = false;
        show_marker_state(services_.controls);
        widgets_->sync_from_store();
    }
    if (outcome == PassOutcome::left_recording) {
        tool_pages_at_start(services_.controls);
        widgets_->sync_from_store();
        if (view_open_) go_no_go_3d();
        setWindowTitle(date_time_string);
        show_start_screen_size();
    } else if (outcome == PassOutcome::closed) {
        if (notifyIcon1_) notifyIcon1_->hide();
        close();
    }
    return outcome;
}

// The slide buttons red while the slide runs (or is paused), lime otherwise;
// the colour scheme's rectangle in the edited colour.
void Form1::show_2d_display_state() {
    if (!widgets_) return;
    const auto paint = [this](const char* name, const QString& style) {
        if (auto* w = widgets_->as<QWidget>(name); w && w->styleSheet() != style) w->setStyleSheet(style);
    };
    const QString slide = slide_skyscraper ? "background-color: red;" : "background-color: lime;";
    paint("sky_scraper_slide", slide);
    paint("slide_external_button", slide);
    const QString pause = slide_skyscraper_pause_button ? "background-color: red;" : "background-color: lime;";
    paint("sky_scraper_slide_stop", pause);
    paint("slide_pause_external_button", pause);
    const int k = colour_scheme_selected(services_.controls);
    if (k >= 0) {
        const auto at = static_cast<std::size_t>(3 * k);
        paint("colourscheme_2d_rect", QString("background-color: rgb(%1, %2, %3);")
                                          .arg(colourscheme_2d_array[at + 2])
                                          .arg(colourscheme_2d_array[at + 1])
                                          .arg(colourscheme_2d_array[at]));
    }
}

void Form1::show_split_list_run() {
    auto* button = widgets_ ? widgets_->as<QPushButton>("export_all_data") : nullptr;
    if (!button) return;
    const QString style = split_list_run_active() ? "background-color: red;" : "background-color: lime;";
    if (button->styleSheet() != style) button->setStyleSheet(style);
}

void Form1::after_2d_display_action() {
    widgets_->sync_from_store();
    show_2d_display_state();
    if (loop_->recording_open()) driver_->request_pass();
}

void Form1::show_histogram_range_boxes() {
    if (!widgets_) return;
    const QString red = "background-color: rgb(255, 0, 0);", olive = "background-color: rgb(192, 192, 0);";
    const std::pair<const char*, bool> boxes[] = {
        {"opengl_box4_1d2d_histplot_x_R_start", hist_1d2d_locked_range_empty_x},
        {"opengl_box4_1d2d_histplot_x_R_stop", hist_1d2d_locked_range_empty_x},
        {"opengl_box4_1d2d_histplot_y_R_start", hist_1d2d_locked_range_empty_y},
        {"opengl_box4_1d2d_histplot_y_R_stop", hist_1d2d_locked_range_empty_y},
    };
    for (const auto& [name, empty] : boxes) {
        QWidget* box = widgets_->widget(name);
        const QString& style = empty ? red : olive;
        if (box != nullptr && box->styleSheet() != style) box->setStyleSheet(style);
    }
}

void Form1::show_start_screen_size() {
    if (pages_) pages_->setFixedHeight(208);
    setMinimumSize(0, 0);
    resize(1135, 212);
    setMaximumSize(1135, 212);
}

void Form1::go_no_go_3d() {
    ControlStore& c = services_.controls;
    const ViewLayout layout = view_->go_no_go_3d(c.text("opengl_3d_width"), c.text("opengl_3d_height"));
    if (!layout.width_text.empty()) c.set_text("opengl_3d_width", layout.width_text);
    if (!layout.height_text.empty()) c.set_text("opengl_3d_height", layout.height_text);
    view_open_ = layout.open;
    c.set_text("go_3d", layout.open ? "Hide data" : "Show data");
    widgets_->sync_from_store();
}

void Form1::InitializeComponent() {
    setWindowTitle(date_time_string);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // The trace controls show only while "Show debug window" is ticked.
    apply_debug_window_switch(services_.controls);
    widgets_ = std::make_unique<ControlWidgets>(services_.controls);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    QWidget* pages = widgets_->build(this);
    widgets_->arrange_grid("load_datafile_tab", kStartPage);
    // The tabs keep their height when the window grows; the 3D view sits below them.
    pages->setFixedHeight(208);
    layout->addWidget(pages);
    pages_ = pages;
    layout->addStretch(1);
    resize(1135, 212);
    setMaximumSize(1135, 212);

    // Links and help buttons wired by name, where the table holds them.
    // Key preview: keys meant for any widget of this window pass through eventFilter first.
    qApp->installEventFilter(this);
    key_preview_ = [this](const QKeyEvent& key) {
        // What is typed into a text field of the pages is that field's: it is
        // not noted for the view as well (a digit typed into a box would
        // otherwise toggle the view's traces once the view has the pointer).
        // The function keys and Esc act from anywhere.
        const bool function_key = (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35) || key.key() == Qt::Key_Escape;
        if (!function_key && typing_into_a_field()) return false;
        const InputEvent ev = input_event_from(key);
        if (ev.key != 0) key_down(ev.key, ev.modifiers);
        return false;
    };

    if (auto* link = widgets_->as<QLabel>("linkLabelx")) {
        link->setProperty(ControlWidgets::kLinkProperty, QString(kSupportMailLink));
        link->setTextFormat(Qt::RichText);
        if (services_.controls.text("linkLabelx").empty())
            services_.controls.set_text("linkLabelx", "Report software issue / request assistance");
        QObject::connect(link, &QLabel::linkActivated, this,
                         [this] { services_.links.open(kSupportMailLink); });
        widgets_->sync_from_store();
    }
    widgets_->on_click("button2", [this] { open_expression_builder_help(); });
    widgets_->on_click("bookmarking_help_button", [this] { open_bookmarking_help(); });

    notifyIcon1_ = new QSystemTrayIcon(tray_icon_image(), this);
    notifyIcon1_->setObjectName("notifyIcon1");
    notifyIcon1_->setToolTip("ZARK");
    contextMenuStrip1_ = new QMenu(this);
    contextMenuStrip1_->setObjectName("contextMenuStrip1");
    notifyIcon1_->setContextMenu(contextMenuStrip1_);
    QObject::connect(notifyIcon1_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why != QSystemTrayIcon::DoubleClick) return;
        showNormal();
        raise();
        activateWindow();
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) notifyIcon1_->show();
}

void Form1::key_down(int key, unsigned modifiers) {
    const KeyDownOutcome outcome = panel1_KeyDown(key, modifiers);
    if (outcome.animate_left_white_line) animate_left_white_line = true;
    if (outcome.toggle_cycle_animation) dolphin_animate = dolphin_animate ? 0 : 1;
    if (outcome.open_console) open_console();
}

ConsoleWindow* Form1::open_console() {
    if (!console_window_) {
        console_window_ = new ConsoleWindow(console_log_, this);
        console_window_->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(console_window_, &ConsoleWindow::closed, this, [this] {
            if (services_.controls.checked("debug_console")) {
                services_.controls.set_checked("debug_console", false);
                if (widgets_) widgets_->sync_from_store();
            }
        });
    }
    console_window_->show();
    console_window_->raise();
    return console_window_;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !key_preview_) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (target != this && !isAncestorOf(target))) return false;
    // A key the focus widget does not take is offered to its parents too; only
    // its first delivery (to the focus widget, or to the window when nothing
    // has the focus) is previewed.
    QWidget* focus = QApplication::focusWidget();
    const bool first_delivery = focus ? target == focus : target == this;
    if (!first_delivery) return false;
    return key_preview_(*static_cast<QKeyEvent*>(event));
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    // Queued: the first frame of the window reaches the screen first.
    if (services_.open_3d_view_on_load)
        QMetaObject::invokeMethod(this, [] { warm_up_view_opengl(); }, Qt::QueuedConnection);
}

void Form1::set_control_box(bool shown) {
    const bool was_visible = isVisible();
    setWindowFlag(Qt::WindowSystemMenuHint, shown);
    setWindowFlag(Qt::WindowCloseButtonHint, shown);
    if (was_visible) show();
}

void Form1::read_display() {
    const DisplaySize size = services_.display.primary_display();
    set_screen_globals(size.width, size.height);
}

Form3* Form1::open_expression_builder_help() {
    services_.ui.set_stay_on_top(false);
    auto* help = new Form3(services_.ui);
    help->show();
    return help;
}

Form4* Form1::open_bookmarking_help() {
    services_.ui.set_stay_on_top(false);
    auto* help = new Form4(services_.ui);
    help->show();
    return help;
}

}  // namespace zark::ketravon
