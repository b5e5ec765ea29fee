// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of the shell's process-wide state.
#include "app/shell.h"

int idleMode = 1;
int framePending = 1;
int buttonDown = 0;
int quitting = 0;

void ResetShell() {
    idleMode = 1;
    framePending = 1;
    buttonDown = 0;
    quitting = 0;
}
