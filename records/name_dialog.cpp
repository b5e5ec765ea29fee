// SPDX-License-Identifier: GPL-3.0-or-later
// The name goes straight into the row the game took, as the field took it:
// no trimming. Under the field the player sees how much room is left and
// what the field left out of what was typed last.
#include "records/name_dialog.h"

#include "platform/api/dialog.h"
#include "platform/api/text.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "resources/dialogs.h"

#include <string>

namespace {

std::string (*gameSummary)() = nullptr;
// So many refused characters are named; a paste of a whole word in another
// script would not fit the note.
constexpr std::size_t NamedRefusals = 3;

void StoreName(const std::string& cp932) {
    NameNewRow(cp932.empty() ? std::string(UnnamedMark) : cp932);
}

void ShowRoomAndNote() {
    const int used = plat::Cp932Length(plat::GetDlgItemText(IdNameEdit));
    plat::SetDlgItemText(IdNameRoom, NameRoomText(MaxNameBytes - (used < 0 ? 0 : used)));
    plat::SetDlgItemText(IdNameNote, NameNoteText(plat::LastEditRefusal(IdNameEdit)));
}

void OnNameInit() {
    plat::LimitDlgItemText(IdNameEdit, MaxNameBytes);
    if (gameSummary)
        plat::SetDlgItemText(IdNameSummary, gameSummary());
    ShowRoomAndNote();
}

void OnNameCommand(int id) {
    if (id == IdNameEdit) {
        ShowRoomAndNote();
    } else if (id == plat::IdOk) {
        std::string name;
        // The field takes only what cp932 can encode, so this cannot fail.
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

std::string NameRoomText(int bytesLeft) {
    if (bytesLeft == 1)
        return plat::Translate("NameDialog", "あと 1 文字");
    return plat::Format(plat::Translate("NameDialog", "あと %1 文字"), {std::to_string(bytesLeft)});
}

std::string NameNoteText(const plat::EditRefusal& left) {
    std::string note;
    if (!left.refused.empty()) {
        std::string named;
        for (std::size_t i = 0; i < left.refused.size() && i < NamedRefusals; ++i)
            named += left.refused[i];
        if (left.refused.size() > NamedRefusals)
            named += "…";
        note = plat::Format(plat::Translate("NameDialog", "「%1」は使えません"), {named});
    }
    if (left.full) {
        if (!note.empty())
            note += "\n";
        note += plat::Translate("NameDialog", "これ以上は入りません");
    }
    return note;
}

void NameEntryDialog() {
    static const plat::DialogHandlers handlers{
        .OnInit = OnNameInit, .OnCommand = OnNameCommand, .OnScroll = OnNameScroll};
    plat::DialogBox(NameDialogTemplate, handlers);
}

void SetNameDialogSummary(std::string (*summary)()) {
    gameSummary = summary;
}
