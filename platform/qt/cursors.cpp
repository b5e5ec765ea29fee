// SPDX-License-Identifier: GPL-3.0-or-later
// The paw cursors and the program's icon, from the artwork in resources/art.
#include "platform/qt/qt_backend.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cmath>
#include <map>
#include <utility>

#include "resources/art/q_cursor1.xpm"
#include "resources/art/q_cursor2.xpm"
#include "resources/art/q_icon_16.xpm"
#include "resources/art/q_icon_32.xpm"

namespace plat::qt {

namespace {

// Between the toes and the pad, in the artwork's pixels.
constexpr int HotX = 15, HotY = 13;

// The artwork at `ratio` device pixels to its pixel: doubled pixel for pixel
// at a whole ratio, so that it looks as it does at 100 %, and smoothed at
// any other.
QCursor ScaledPaw(const char* const* art, qreal ratio) {
    const QPixmap original(art);
    const int size = int(std::lround(original.width() * ratio));
    const bool whole = ratio == std::round(ratio);
    QPixmap pixmap = original.scaled(size, size, Qt::IgnoreAspectRatio,
                                     whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    // Platform: Qt's X11 back end hands the hot spot to the server as it is,
    // in the pixmap's own pixels; the others (Wayland) take it in the
    // window's, as QCursor documents it.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QCursor(pixmap, int(std::lround(HotX * ratio)), int(std::lround(HotY * ratio)));
    return QCursor(pixmap, HotX, HotY);
}

} // namespace

QCursor PawCursor(CursorId which, qreal ratio) {
    static std::map<std::pair<CursorId, qreal>, QCursor> made;
    const auto key = std::make_pair(which, ratio);
    auto found = made.find(key);
    if (found == made.end())
        found =
            made.emplace(key, ScaledPaw(which == CursorId::PawDown ? Q_Cursor2 : Q_Cursor1, ratio))
                .first;
    return found->second;
}

QIcon AppIcon() {
    // The pixel-drawn pictures at their own sizes, the smooth ones above them:
    // Qt picks the smallest that covers a size in device pixels.
    static const QIcon icon = [] {
        QIcon i;
        i.addPixmap(QPixmap(Q_icon_16));
        i.addPixmap(QPixmap(Q_icon_32));
        for (int size : {48, 64, 128})
            i.addFile(QStringLiteral(":/art/perunoka-%1.png").arg(size), QSize(size, size));
        return i;
    }();
    return icon;
}

} // namespace plat::qt
