// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the main window and its loop.
#include "app/window.h"

int main(int argc, char** argv) {
    return plat::RunApp(argc, argv, MainWindowDesc(), MainWindowHandlers());
}
