/*
 * Keeps the program's console lines in a ConsoleLog and shows them in a read-only, fixed-font
 * window. The window first replays the lines already kept, then sets the log's on_line hook to
 * append each new line, and clears the hook when it is destroyed. Both the log and the text view
 * hold at most kConsoleKeptLines lines, dropping the oldest first.
 */
#include "app/qt/console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zark {

void ConsoleLog::add(std::string_view line) {
    lines_.emplace_back(line);
    while (lines_.size() > kConsoleKeptLines) lines_.pop_front();
    if (on_line) on_line(line);
}

ConsoleWindow::ConsoleWindow(std::shared_ptr<ConsoleLog> log, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(std::move(log)) {
    setObjectName("console_window");
    setWindowTitle("Console");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("console_text");
    text_->setReadOnly(true);
    text_->setMaximumBlockCount(static_cast<int>(kConsoleKeptLines));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text_);
    resize(700, 400);
    for (const std::string& line : log_->lines()) text_->appendPlainText(QString::fromStdString(line));
    log_->on_line = [this](std::string_view line) {
        text_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    };
}

// Clearing the hook stops the shared log, which can outlive this window, from writing into a
// deleted text view.
ConsoleWindow::~ConsoleWindow() { log_->on_line = nullptr; }

QString ConsoleWindow::text() const { return text_->toPlainText(); }

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}

}  // namespace zark
