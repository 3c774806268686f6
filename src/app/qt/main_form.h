// The main window: the start screen "Load a data file" and every tab page of
// the control table, the tray icon, and the help windows it opens. Its
// constructor runs start-up in order: build the controls, read the display
// into the screen limits, set the defaults (reset_base_variables), make the
// first arrays.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

#include "app/qt/console_window.h"
#include "app/qt/control_widgets.h"
#include "platform/audio_out.h"
#include "platform/display_info.h"
#include "platform/local_links.h"
#include "platform/serial_port.h"
#include "platform/speech.h"
#include "platform/qt/qt_image_windows.h"
#include "platform/image_window.h"
#include "platform/shell_ports.h"
#include "platform/ui_port.h"
#include "platform/url_opener.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "ui/control_table.h"

class QKeyEvent;

namespace zark {
class QtImageWindows;
class AnalysisLoop;
class LoopDriver;
class NetworkPage;
class WirelessPageWidgets;
class SoundPlayer;
class SpeechService;
class View3dPanel;
enum class PassOutcome;
}  // namespace zark
class QMenu;
class QSystemTrayIcon;

namespace zark {
class ImageWindows;
}  // namespace zark

namespace zark::ketravon {

class Form3;
class Form4;

// What the main window needs from the platform.
struct Services {
    UiPort& ui;
    DisplayInfo& display;
    SerialPortLister& serial_ports;
    SettingsLocation& settings;
    View3dFactory& view3d;
    UrlOpener& links;
    ControlStore& controls;
    // Writes one line on the console.
    std::function<void(std::string_view)> console = {};
    // Makes a named first allocation fail (tests); empty in the program.
    std::function<bool(std::string_view)> refuse_allocation = {};
    // Whether the first split load opens the 3D view below the tabs (off for
    // widget tests on a platform without OpenGL).
    bool open_3d_view_on_load = true;
    // The sound output of "Sonify" and of spoken answers, and the speech
    // engines. Empty: the system's (ALSA, espeak-ng, pocketsphinx).
    AudioOutFactory audio_out = {};
    std::function<std::unique_ptr<SpeechSynth>()> speech_synth = {};
    std::function<std::unique_ptr<SpeechRecognizer>()> speech_recognizer = {};
    // The pipes and TCP links to other programs. Null: the system's sockets.
    LinkPorts* program_links = nullptr;
    // The serial line of the "Wireless" page. Null: the system's terminal devices.
    SerialPort* serial_port = nullptr;
    // Windows that show pictures the program painted (the "Fly_wire" window);
    // none: those pictures stay in memory.
    ImageWindows* image_windows = nullptr;
};

class Form1 : public QWidget, public MainWindowPort {
    Q_OBJECT
public:
    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    // True when start-up could not finish (an array could not be made): the
    // program must end without showing the window.
    bool exit_requested() const { return exit_requested_; }

    ControlWidgets& controls() { return *widgets_; }
    QSystemTrayIcon* notifyIcon1() const { return notifyIcon1_; }
    QMenu* contextMenuStrip1() const { return contextMenuStrip1_; }

    // Opens a new help window (each call a new, independent window); the main
    // window stops being kept on top first.
    Form3* open_expression_builder_help();
    Form4* open_bookmarking_help();

    const QString pressure_string = "Pressure hbar";
    const QString date_time_string = "ZARK, 2025 (Ver: 11/Feb/2025)";

    // Key preview: every key pressed anywhere in the window reaches `handler`
    // first, then the control that has the focus (unless the handler returns
    // true, which consumes the key). Without a handler keys go straight to the
    // controls.
    void set_key_preview(std::function<bool(const QKeyEvent&)> handler) { key_preview_ = std::move(handler); }
    // The window's own key handler (`panel1_KeyDown`), previewing every key of
    // the window and of the 3D view; it notes the key and consumes none.
    void key_down(int key, unsigned modifiers);

    // Opens the console window (F5 or "Console" ticked), or raises it when open.
    ConsoleWindow* open_console();
    ConsoleWindow* console_window() const { return console_window_; }

    // The analysis loop of the recording chosen on the start screen.
    AnalysisLoop& analysis() { return *loop_; }
    View3dPanel* view_panel() const { return view_; }
    bool view_open() const { return view_open_; }

    // The start screen's and the analysis buttons.
    void select_data_file();        // "Select data file"
    void quick_select_data_file();  // "Quick Select data file"
    void load_data();               // "Load data"
    // Once a recording is chosen and analysed, while the user reaches for
    // "Load data": the load's 2D trace images and the 3D view's window (hidden,
    // its first frame drawn unseen) made ahead in the sizes the load will ask
    // for, so that the load finds their memory and drawing paths made.
    void prepare_for_load();
    // One pass of the interactive loop, with what its outcome asks of the window.
    PassOutcome run_loop_pass();
    // Runs the passes from the event loop while a recording is open.
    LoopDriver* loop_driver() const { return driver_.get(); }
    // The "Wireless" page's window side (null without widgets).
    WirelessPageWidgets* wireless_page() const { return wireless_.get(); }
    // The windows of painted pictures ("GPS manipulation box").
    QtImageWindows& image_windows() { return image_windows_; }
    // "Show data" / "Hide data": opens or closes the 3D view below the tabs.
    void go_no_go_3d();
    // The FFT-sweep histogram into "fft_filtered_hist" while "Histogram" is ticked.
    void show_fft_histogram();

    // The window as the start-up defaults see it.
    int width() override { return QWidget::width(); }
    int height() override { return QWidget::height(); }
    // Shows or hides the title bar's system menu and close button.
    void set_control_box(bool shown) override;

signals:
    // "Load data" hands over to the loop, and the loop's load has returned
    // (loaded or not); the window's own steps come before and after.
    void load_started();
    void load_ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After the window's first paint the system's OpenGL driver is set up
    // (while the user chooses a file), so that the 3D view opens at once.
    void paintEvent(QPaintEvent* event) override;

private:
    void InitializeComponent();
    void read_display();
    void wire_load_buttons();
    void show_start_screen_size();
    // "Export splits list" red while its run goes on, lime otherwise.
    void show_split_list_run();
    // The slide buttons' and the colour scheme rectangle's colours.
    void show_2d_display_state();
    // After an action of the 2D pages: the widgets show the store and a pass follows.
    void after_2d_display_action();
    // The 1D/2D histogram's locked range boxes: red on an axis whose locked
    // range was empty at the last build, olive otherwise.
    void show_histogram_range_boxes();
    std::uint64_t shown_panel_builds_ = 0;  // the histogram panel builds the widgets show

    Services services_;
    // The logic reads its controls from this window's store while the window lives.
    GivenControlsScope given_controls_{services_.controls};
    std::unique_ptr<ControlWidgets> widgets_;
    QSystemTrayIcon* notifyIcon1_ = nullptr;
    QMenu* contextMenuStrip1_ = nullptr;
    bool exit_requested_ = false;
    std::function<bool(const QKeyEvent&)> key_preview_;
    std::shared_ptr<ConsoleLog> console_log_;
    QPointer<ConsoleWindow> console_window_;
    // Windows of pictures the program paints (the GPS plate); they outlive the loop.
    QtImageWindows image_windows_;
    std::unique_ptr<AnalysisLoop> loop_;
    // The view's subscriptions to the announcements of the logic (start-up to close).
    std::vector<Notifications::Subscription> view_subscriptions_;
    std::unique_ptr<LoopDriver> driver_;
    std::unique_ptr<QtImageWindows> fft_windows_;
    // Marker state changed outside the pages (the view, the loop): the next pass shows it.
    std::vector<Notifications::Subscription> marker_subscriptions_;
    Notifications::Subscription tab_page_subscription_;  // the loop asks for a page of the outer tab control
    bool marker_state_stale_ = false;
    // Sonification and speech: their threads end before the window's state goes.
    std::unique_ptr<SoundPlayer> sound_player_;
    std::unique_ptr<SpeechService> speech_;
    // The links' sockets when the services bring none, and the network page's test links.
    std::unique_ptr<LinkPorts> own_links_;
    std::unique_ptr<NetworkPage> network_page_;
    // The "Wireless" page's serial line (the system's when the services bring
    // none), its poll timer and bars.
    std::unique_ptr<SerialPort> own_serial_;
    std::unique_ptr<WirelessPageWidgets> wireless_;
    View3dPanel* view_ = nullptr;  // child of this window
    QWidget* pages_ = nullptr;     // the tab pages above the view
    bool view_open_ = false;
    bool painted_ = false;  // the first paint has been seen
};

}  // namespace zark::ketravon
