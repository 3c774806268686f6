/*
 * Builds help windows as white, frameless scroll areas that open as their own top-level window and
 * delete themselves when closed. `HelpForm` places one label per picture on a sheet at the given
 * position and loads its image from `picture_file`. The sheet's minimum size follows the furthest
 * picture edge, so the area scrolls beyond the client size. Pictures that fail to load are listed
 * in `missing_` and reported with one message. `Form3` and `Form4` only supply titles, sizes and
 * picture lists.
 */
#include "app/qt/help_forms.h"

#include <QLabel>
#include <QPixmap>

#include "app/picture_files.h"

namespace zark::ketravon {

HelpForm::HelpForm(const char* object_name, const QString& title, QSize client,
                   std::initializer_list<Picture> pictures, UiPort& ui, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(object_name);
    // Makes the form a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    resize(client);
    setFrameShape(QFrame::NoFrame);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);

    auto* sheet = new QWidget;
    sheet->setObjectName("help_sheet");
    QSize extent(0, 0);
    for (const Picture& picture : pictures) {
        auto* box = new QLabel(sheet);
        // Naming each label after its file lets it be found by that name.
        box->setObjectName(picture.file);
        box->move(picture.x, picture.y);
        QPixmap image;
        const QString file = QString::fromStdString(picture_file(picture.file).string());
        if (image.load(file)) {
            box->setPixmap(image);
            box->resize(image.size());
        } else {
            missing_ << picture.file;
            // A missing picture keeps its zero-size label in `boxes_`, and its position still
            // counts toward the sheet's extent.
            box->resize(0, 0);
        }
        boxes_ << box;
        // Grows to each label's right and bottom edge. Example: a 100×50 image at (21, 12) makes
        // the extent at least 121×62.
        extent = extent.expandedTo(QSize(box->x() + box->width(), box->y() + box->height()));
    }
    sheet->setMinimumSize(extent + QSize(20, 20));
    setWidget(sheet);
    // One message however many pictures are missing.
    if (!missing_.isEmpty()) ui.show_message(kMissingPictureMessage);
}

Form3::Form3(UiPort& ui, QWidget* parent)
    : HelpForm("ketravon.Form3", "Expression builder help page", QSize(1115, 575),
               {{"capture.bmp", 21, 12}, {"capture2.bmp", 21, 1392}}, ui, parent) {}

Form4::Form4(UiPort& ui, QWidget* parent)
    : HelpForm("ketravon.Form4", "Bookmarking help page", QSize(874, 673),
               {{"bookmark_help1.bmp", 27, 36},
                {"bookmark_help2.bmp", 27, 845},
                {"bookmark_help3.bmp", 27, 1410},
                {"bookmark_help4.bmp", 27, 2197},
                {"bookmark_help5.bmp", 27, 2578}},
               ui, parent) {}

}  // namespace zark::ketravon
