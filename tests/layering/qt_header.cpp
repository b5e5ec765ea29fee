// SPDX-License-Identifier: GPL-3.0-or-later
// Built as a game folder is built, this must not compile: Qt is the
// platform's alone.
#include <QImage>

void LayeringProbe();
void LayeringProbe() {
    QImage image;
}
