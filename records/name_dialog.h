// SPDX-License-Identifier: GPL-3.0-or-later
// The name-entry dialog for a game that placed in the hall of fame.
#pragma once

#include "platform/api/dialog.h"

#include <string>

// NameEntryDialog: AfterFinish, only when newRank is not -1.
void NameEntryDialog();
// SetNameDialogSummary: the creation handler. How the finished game went,
// shown beside the prompt, one line of it a line; none until it is set.
void SetNameDialogSummary(std::string (*summary)());

// The texts under the name field: the room left in it, counted in half-width
// characters (bytes of cp932), and what it left out of the last text typed or
// pasted; the note is empty when nothing was.
std::string NameRoomText(int bytesLeft);
std::string NameNoteText(const plat::EditRefusal& left);
