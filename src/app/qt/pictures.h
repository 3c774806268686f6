// Pictures the program draws itself: the start-up picture the splash window
// holds until its picture file is read, and the tray icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zark {

QPixmap stored_splash_picture();
QIcon tray_icon_image();

}  // namespace zark
