// SPDX-License-Identifier: GPL-3.0-or-later
// The About box and the help viewer. The help file is HTML under its old name;
// it is looked for in the working directory, beside the program, and in the
// installed data folder, in that order.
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
#include <QTextBrowser>
#include <QVBoxLayout>

#ifndef PERUNOKA_DATA_DIR
#define PERUNOKA_DATA_DIR "/usr/share/perunoka"
#endif

namespace plat::qt {

namespace {

QString FindHelpFile(const QString& name) {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QStringList folders{QDir::currentPath(), programDir,
                              programDir + QStringLiteral("/../share/perunoka"),
                              QStringLiteral(PERUNOKA_DATA_DIR)};
    for (const QString& folder : folders) {
        QFileInfo info(QDir(folder), name);
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

QPointer<QTextBrowser> helpViewer;

} // namespace

} // namespace plat::qt

namespace plat {

void ShowAbout(const std::string& appText, const std::string& notice) {
    QDialog box(qt::Window());
    box.setWindowTitle(QStringLiteral("バージョン情報"));
    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(qt::AppIcon().pixmap(32, 32));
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
    if (!qt::helpViewer) {
        // A window of its own, owned by the main window so that it goes with it.
        qt::helpViewer = new QTextBrowser(qt::Window());
        qt::helpViewer->setWindowFlag(Qt::Window);
        qt::helpViewer->setAttribute(Qt::WA_DeleteOnClose);
        qt::helpViewer->setOpenExternalLinks(false);
        qt::helpViewer->resize(560, 520);
    }
    QString path = qt::FindHelpFile(name);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        qt::helpViewer->setSearchPaths({QFileInfo(path).absolutePath()});
        qt::helpViewer->setHtml(QString::fromUtf8(file.readAll()));
        qt::helpViewer->setWindowTitle(QStringLiteral("ペルノカ ヘルプ"));
        qt::helpViewer->scrollToAnchor(QStringLiteral("contents"));
    } else {
        qt::helpViewer->setWindowTitle(QStringLiteral("ペルノカ ヘルプ"));
        qt::helpViewer->setHtml(
            QStringLiteral("<h2>ヘルプが見つかりません</h2>"
                           "<p>ヘルプファイル「%1」が、作業フォルダにもプログラムの"
                           "フォルダにも見つかりませんでした。</p>")
                .arg(name.toHtmlEscaped()));
    }
    qt::helpViewer->show();
    qt::helpViewer->raise();
    qt::helpViewer->activateWindow();
}

} // namespace plat
