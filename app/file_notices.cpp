// SPDX-License-Identifier: GPL-3.0-or-later
// The notices' texts, translated under the context "Files". Each names the
// file from the root and gives the system's reason in its own words.
#include "app/file_notices.h"

#include "platform/api/text.h"

#include <cerrno>

// Words the notices about files that could not be kept. The error overload of FileReason is the
// base: 0 is no system error here but stands for a thing that is not a regular file. The
// FileTrouble overload reduces each kind to such a number, and the notices set the resulting
// reason beside the path. The two records notices return an empty string for a kind that has
// nothing to tell.
std::string FileReason(int error) {
    if (error == 0)
        return plat::Translate("Files", "普通のファイルではありません");
    return plat::ErrorText(error);
}

std::string FileReason(const FileTrouble& trouble) {
    switch (trouble.kind) {
    case FileTrouble::Folder:
        // A folder gets the system's words for EISDIR, whatever trouble.error holds.
        return FileReason(EISDIR);
    case FileTrouble::NotAFile:
        return FileReason(0);
    default:
        // The number must be a real error here, since 0 would read as "not a regular file".
        return FileReason(trouble.error);
    }
}

std::string UnkeptRecordsNotice(const RecordsTrouble& trouble) {
    const std::string reason = FileReason(trouble.error);
    switch (trouble.kind) {
    case RecordsTrouble::ReadOnly:
        return plat::Format(
            plat::Translate(
                "Files",
                "記録ファイル %1 に書き込めません（%2）。\n"
                "殿堂入りの表と設定は読み込みましたが、今回の記録と設定の変更は保存されません。"),
            {trouble.path, reason});
    case RecordsTrouble::Unopened:
        return plat::Format(
            plat::Translate(
                "Files",
                "記録ファイル %1 を開けません（%2）。\n"
                "初期の殿堂入りの表と設定で遊べますが、今回の記録と設定は保存されません。"),
            {trouble.path, reason});
    case RecordsTrouble::NotMade:
        return plat::Format(
            plat::Translate(
                "Files",
                "記録ファイル %1 を作れません（%2）。\n"
                "初期の殿堂入りの表と設定で遊べますが、今回の記録と設定は保存されません。"),
            {trouble.path, reason});
    default:
        return std::string();
    }
}

std::string RecordsSaveNotice(const RecordsSave& save) {
    switch (save.kind) {
    // No reason is given: the records were saved, and only the name leads elsewhere now.
    case RecordsSave::Moved:
        return plat::Format(
            plat::Translate(
                "Files", "qp_data.dat は、起動したときに開いた記録ファイルをもう指していません。\n"
                         "記録はそのファイルに保存しました。いまの場所:\n%1"),
            {save.place});
    case RecordsSave::Beside:
        return plat::Format(plat::Translate("Files",
                                            "記録ファイル %1 に保存できませんでした（%2）。\n"
                                            "記録は代わりに次のファイルに保存しました:\n%3"),
                            {save.file, FileReason(save.error), save.place});
    // Two failures, two reasons: `error` belongs to the records file, `besideError` to the one
    // tried next to it.
    case RecordsSave::Lost:
        return plat::Format(
            plat::Translate(
                "Files",
                "記録を保存できませんでした。\n"
                "記録ファイル %1 に書き込めず（%2）、そばに別のファイルも作れませんでした（%3）。\n"
                "今回の殿堂入りの表と設定は失われました。"),
            {save.file, FileReason(save.error), FileReason(save.besideError)});
    default:
        return std::string();
    }
}

// Formats twice: first a line of path and reason per file, then the joined lines as %1 of the
// whole notice. An empty list would still give the sentence, with nothing under it, so call it
// with at least one file.
std::string UnwrittenHistoryNotice(const std::vector<UnwrittenFile>& files) {
    std::string lines;
    for (const UnwrittenFile& file : files) {
        // The break goes before every line but the first, so the list ends without a blank line.
        if (!lines.empty())
            lines += '\n';
        lines += plat::Format(plat::Translate("Files", "%1（%2）"),
                              {file.path, FileReason(file.trouble)});
    }
    return plat::Format(
        plat::Translate("Files",
                        "次のファイルに成績の記録を書き込めません。今回の記録の一部は残りません。"
                        "ゲームはこのまま続けられます。\n%1"),
        {lines});
}
