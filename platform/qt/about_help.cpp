// SPDX-License-Identifier: GPL-3.0-or-later
// The About box and the help viewer. The help file is HTML under its old name;
// it is looked for in the working directory, beside the program, and in the
// installed data folder, in that order, in the player's language first.
#include "platform/qt/language.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace plat::qt {

namespace {

QString FindFile(const QString& name) {
    const QStringList folders = QStringList{QDir::currentPath()} + DataFolders();
    for (const QString& folder : folders) {
        QFileInfo info(QDir(folder), name);
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

// The help in the player's language: "Qp_help.hlp" in English is
// "Qp_help_en.hlp", wherever it is found; else the file as named.
QString FindHelpFile(const QString& name) {
    const QString language = TranslationName();
    if (!language.isEmpty()) {
        const QFileInfo named(name);
        const QString suffix = named.suffix().isEmpty() ? QString() : "." + named.suffix();
        const QString translated = FindFile(named.completeBaseName() + "_" + language + suffix);
        if (!translated.isEmpty())
            return translated;
    }
    return FindFile(name);
}

QTextBrowser* MakeHelpViewer() {
    // A window of its own, owned by the main window so that it goes with it.
    auto* viewer = new QTextBrowser(Window());
    viewer->setWindowFlag(Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setOpenExternalLinks(false);
    viewer->resize(560, 520);
    // The keys a desktop's document windows close on.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        QObject::connect(new QShortcut(key, viewer), &QShortcut::activated, viewer,
                         &QWidget::close);
    return viewer;
}

QPointer<QTextBrowser> helpViewer;

} // namespace

} // namespace plat::qt

namespace plat {

void ShowAbout(const std::string& appText, const std::string& notice) {
    QDialog box(qt::Window());
    box.setWindowTitle(QCoreApplication::translate("About", "バージョン情報"));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    // At the screen's resolution: at 200 % the 64-pixel picture, not the
    // 32-pixel one stretched.
    icon->setPixmap(qt::AppIcon().pixmap(QSize(32, 32), box.devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(&box);
    text->setText(QStringLiteral("<b>%1</b><br>%2")
                      .arg(QString::fromStdString(appText).toHtmlEscaped(),
                           QString::fromStdString(notice).toHtmlEscaped()));
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void OpenHelp(const std::string& fileName) {
    QString name = QString::fromStdString(fileName);
    if (!qt::helpViewer)
        qt::helpViewer = qt::MakeHelpViewer();
    QString path = qt::FindHelpFile(name);
    QFile file(path);
    qt::helpViewer->setWindowTitle(QCoreApplication::translate("Help", "ペルノカ ヘルプ"));
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        qt::helpViewer->setSearchPaths({QFileInfo(path).absolutePath()});
        qt::helpViewer->setHtml(QString::fromUtf8(file.readAll()));
        qt::helpViewer->scrollToAnchor(QStringLiteral("contents"));
    } else {
        qt::helpViewer->setHtml(
            QCoreApplication::translate("Help",
                                        "<h2>ヘルプが見つかりません</h2>"
                                        "<p>ヘルプファイル「%1」が、作業フォルダにもプログラムの"
                                        "フォルダにも見つかりませんでした。</p>")
                .arg(name.toHtmlEscaped()));
    }
    qt::helpViewer->show();
    qt::helpViewer->raise();
    qt::helpViewer->activateWindow();
}

} // namespace plat
