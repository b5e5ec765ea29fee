// SPDX-License-Identifier: GPL-3.0-or-later
// The name-entry dialog for a game that placed in the hall of fame.
#pragma once

#include <string>

// NameEntryDialog: AfterFinish, only when newRank is not -1.
void NameEntryDialog();
// SetNameDialogSummary: the creation handler. How the finished game went,
// shown beside the prompt, one line of it a line; none until it is set.
void SetNameDialogSummary(std::string (*summary)());
