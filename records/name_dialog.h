// SPDX-License-Identifier: GPL-3.0-or-later
// The name-entry dialog for a game that placed in the hall of fame.
#pragma once

// NameEntryDialog: AfterFinish, only when newRank is not -1.
void NameEntryDialog();
