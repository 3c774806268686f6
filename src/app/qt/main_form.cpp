#include "app/qt/main_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <exception>

#include "app/contact.h"
#include "app/first_allocations.h"
#include "app/qt/help_forms.h"
#include "app/qt/pictures.h"
#include "app/reset.h"
#include "app/screen_limits.h"
#include "platform/qt/qt_ui_port.h"

namespace zark::ketravon {

Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName("ketravon.Form1");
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
    ResetPorts ports{services_.ui,    services_.controls, services_.serial_ports,
                     services_.settings, *this,           services_.view3d};
    reset_base_variables(ports);
    if (widgets_) widgets_->sync_from_store();
    if (!make_first_allocations(services_.ui, services_.refuse_allocation)) exit_requested_ = true;
}

Form1::~Form1() = default;

void Form1::InitializeComponent() {
    setWindowTitle(date_time_string);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    widgets_ = std::make_unique<ControlWidgets>(services_.controls);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(widgets_->build(this));
    resize(1135, 212);
    setMaximumSize(1135, 212);

    // Links and help buttons wired by name, where the table holds them.
    // Key preview: keys meant for any widget of this window pass through eventFilter first.
    qApp->installEventFilter(this);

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
