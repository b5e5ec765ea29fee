// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of the shell's process-wide state.
#include "app/shell.h"

bool idleMode = true;
bool framePending = true;
bool buttonDown = false;
bool quitting = false;
int quitCode = -1;

void ResetShell() {
    idleMode = true;
    framePending = true;
    buttonDown = false;
    quitting = false;
    quitCode = -1;
}
