#include "gui/support/x_display.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/reset.h"
#include "app/state.h"
#include "core/state.h"
#include "support/logger_generator.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark::test {

void write_walking_recording(const std::filesystem::path& path, std::int64_t points) {
    RecordFormat f;
    f.mag = true;
    LoggerFile file;
    file.command_for(f);
    file.records(f, points, [](std::int64_t i) {
        PointValues v;
        const double t = static_cast<double>(i);
        v.acc = {static_cast<std::int16_t>(430 * std::sin(t * 0.05)),
                 static_cast<std::int16_t>(160 * std::sin(t * 0.004)),
                 static_cast<std::int16_t>(-534 + 160 * std::cos(t * 0.05))};
        v.mag = {static_cast<std::int16_t>(300 * std::cos(t * 0.001)),
                 static_cast<std::int16_t>(300 * std::sin(t * 0.001)), 120};
        v.t = steady_time(8, 0, 0, 1)(i);
        return v;
    });
    file.erased_sectors(1);
    file.write(path);
}

MainWindowUnderTest::MainWindowUnderTest(UiPort& ui, const std::filesystem::path& settings_folder) {
    settings.folder = settings_folder;
    ControlStore& store = main_controls();
    store.reset_to_start();
    form = std::make_unique<ketravon::Form1>(ketravon::Services{ui, display, serial, settings, view3d, links, store});
    if (!form->exit_requested()) form->show();
    QApplication::processEvents();
}

MainWindowUnderTest::~MainWindowUnderTest() {
    form.reset();
    release_view3d_placeholder();
    graph_data.release();
    exit_app = 0;
}

void answer_next_dialog(std::function<bool(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && act(w)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void save_screen(QWidget& on_screen, const char* name) {
    if (const char* shots = std::getenv("ZARK_SCREENSHOT_DIR"))
        on_screen.screen()->grabWindow(0).save(QString::fromStdString(std::string(shots) + "/" + name));
}

}  // namespace zark::test
