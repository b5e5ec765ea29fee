// SPDX-License-Identifier: GPL-3.0-or-later
// The name goes straight into the row the game took, as typed: no trimming and
// no check of the characters beyond what the field accepts.
#include "records/name_dialog.h"

#include "platform/api/dialog.h"
#include "platform/api/text.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "resources/dialogs.h"

#include <string>

namespace {

std::string (*gameSummary)() = nullptr;

void StoreName(const std::string& cp932) {
    NameNewRow(cp932.empty() ? std::string(UnnamedMark) : cp932);
}

void OnNameInit() {
    plat::LimitDlgItemText(IdNameEdit, MaxNameBytes);
    if (gameSummary)
        plat::SetDlgItemText(IdNameSummary, gameSummary());
}

void OnNameCommand(int id) {
    if (id == plat::IdOk) {
        std::string name;
        // The field accepts only what cp932 can encode, so this cannot fail.
        plat::Utf8ToCp932(plat::GetDlgItemText(IdNameEdit), name);
        StoreName(name);
        plat::EndDialog(plat::IdOk);
    } else if (id == plat::IdCancel) {
        StoreName(UnnamedMark);
        plat::EndDialog(plat::IdCancel);
    }
}

void OnNameScroll() {}

} // namespace

void NameEntryDialog() {
    static const plat::DialogHandlers handlers{
        .OnInit = OnNameInit, .OnCommand = OnNameCommand, .OnScroll = OnNameScroll};
    plat::DialogBox(NameDialogTemplate, handlers);
}

void SetNameDialogSummary(std::string (*summary)()) {
    gameSummary = summary;
}
