// The two help windows: pictures in a white, scrolling window. Each picture is
// read from its file (app/picture_files.h) and sized to its image. A picture
// that cannot be read is reported once per window with the reinstall message
// and the window opens without it; the program goes on.
#pragma once

#include <QScrollArea>
#include <QStringList>

#include "platform/ui_port.h"

class QLabel;

namespace zark::ketravon {

// A help window: title, client size and pictures with their places.
class HelpForm : public QScrollArea {
    Q_OBJECT
public:
    struct Picture {
        const char* file;
        int x, y;
    };

    HelpForm(const char* object_name, const QString& title, QSize client, std::initializer_list<Picture> pictures,
             UiPort& ui, QWidget* parent = nullptr);

    // Files that could not be read when the window was built.
    const QStringList& missing_pictures() const { return missing_; }
    // The picture boxes, in the order given.
    const QList<QLabel*>& picture_boxes() const { return boxes_; }

    static constexpr const char* kMissingPictureMessage =
        "Please copy across all ZARK files to the folder, or uninstall and reinstall ZARK";

private:
    QStringList missing_;
    QList<QLabel*> boxes_;
};

// Expression builder help: "capture.bmp" and "capture2.bmp".
class Form3 : public HelpForm {
    Q_OBJECT
public:
    explicit Form3(UiPort& ui, QWidget* parent = nullptr);
};

// Bookmarking help: "bookmark_help1.bmp" to "bookmark_help5.bmp".
class Form4 : public HelpForm {
    Q_OBJECT
public:
    explicit Form4(UiPort& ui, QWidget* parent = nullptr);
};

}  // namespace zark::ketravon
