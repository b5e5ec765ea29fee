// SPDX-License-Identifier: GPL-3.0-or-later
// The paw cursors and the program's icon, from the artwork in resources/art.
#include "platform/qt/qt_backend.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include "resources/art/q_cursor1.xpm"
#include "resources/art/q_cursor2.xpm"
#include "resources/art/q_icon_16.xpm"
#include "resources/art/q_icon_32.xpm"

namespace plat::qt {

namespace {
constexpr int HotX = 15, HotY = 13;
}

QCursor PawCursor(CursorId which) {
    static const QCursor up(QPixmap(Q_Cursor1), HotX, HotY);
    static const QCursor down(QPixmap(Q_Cursor2), HotX, HotY);
    return which == CursorId::PawDown ? down : up;
}

QIcon AppIcon() {
    static const QIcon icon = [] {
        QIcon i;
        i.addPixmap(QPixmap(Q_icon_16));
        i.addPixmap(QPixmap(Q_icon_32));
        return i;
    }();
    return icon;
}

} // namespace plat::qt
