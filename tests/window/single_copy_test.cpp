// SPDX-License-Identifier: GPL-3.0-or-later
// The name of the socket a running copy answers later starts on: the folder's
// own, whatever its path.
#include "platform/qt/single_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class SingleCopyTest : public QObject {
    Q_OBJECT

  private slots:
    // The folder is told by what it is, not by its path as text: folders whose
    // names are not UTF-8 each have a name of their own, and a second path to
    // one of them leads to its name.
    void foldersWhoseNamesAreNotTextHaveNamesOfTheirOwn() {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QByteArray root = QFile::encodeName(base.path());
        const QByteArray a = root + "/\xff\xfe-a", b = root + "/\xff\xfe-b";
        QCOMPARE(mkdir(a.constData(), 0700), 0);
        QCOMPARE(mkdir(b.constData(), 0700), 0);
        QCOMPARE(symlink(a.constData(), (root + "/link-to-a").constData()), 0);
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        auto nameIn = [](const QByteArray& folder) {
            return chdir(folder.constData()) == 0 ? plat::qt::FolderServerName() : QString();
        };
        const QString nameA = nameIn(a), nameB = nameIn(b),
                      nameByLink = nameIn(root + "/link-to-a");
        QCOMPARE(chdir(here.constData()), 0);
        // Platform: QTemporaryDir cannot name what is not UTF-8 to remove it.
        unlink((root + "/link-to-a").constData());
        rmdir(a.constData());
        rmdir(b.constData());
        QVERIFY(!nameA.isEmpty());
        QVERIFY(!nameB.isEmpty());
        QVERIFY(nameA != nameB);
        QCOMPARE(nameByLink, nameA);
        QVERIFY(nameA != plat::qt::FolderServerName());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "single_copy_test.moc"
