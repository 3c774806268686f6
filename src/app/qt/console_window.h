// The console window ("Console" on "Input/Output", or F5): the program's
// console lines since start-up, in a window of its own. The lines are kept
// from the start (the newest kConsoleKeptLines), whether or not the window
// is open, so that opening it shows what was written before.
#pragma once

#include <QWidget>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace zark {

inline constexpr std::size_t kConsoleKeptLines = 5000;

// The kept lines; a window showing them hears of each new one.
class ConsoleLog {
public:
    void add(std::string_view line);
    const std::deque<std::string>& lines() const { return lines_; }
    std::function<void(std::string_view)> on_line;

private:
    std::deque<std::string> lines_;
};

class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(std::shared_ptr<ConsoleLog> log, QWidget* parent = nullptr);
    ~ConsoleWindow() override;
    // The text shown, one line per console line.
    QString text() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<ConsoleLog> log_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace zark
