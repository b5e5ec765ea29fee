// The real window on Qt's offscreen platform: its size, and the mouse as the
// game expects it when a press and its release fall in different places.
#include "app/shell.h"
#include "app/window.h"
#include "platform/qt/qt_app.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

class WindowTest : public QObject {
    Q_OBJECT

private:
    QMainWindow* Main() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w))
                return main;
        return nullptr;
    }
    QWidget* Board() { return Main()->findChild<QWidget*>("board"); }
    int Paw() { return Board()->property("pawCursor").toInt(); }

private slots:
    void initTestCase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "perunoka-window-XXXXXX").string();
        QVERIFY(mkdtemp(pattern.data()) != nullptr);
        QVERIFY(chdir(pattern.c_str()) == 0);
        plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }

    void clientAreaIsBoardAndStatusBar() {
        QWidget* client = Main()->centralWidget();
        QCOMPARE(client->size(), QSize(639, 499));
        QCOMPARE(Board()->size(), QSize(639, 479));
        QCOMPARE(Main()->windowTitle(), QString::fromUtf8("ペルノカ"));
        QVERIFY(!(Main()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Main()->minimumSize(), Main()->maximumSize());
    }

    void releaseOutsideTheBoardLeavesTheButtonDown() {
        QWidget* board = Board();
        QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(buttonDown, 1);
        // Released over the status bar: Qt delivers it to the board, which must
        // not hand it to the game.
        QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, QPoint(100, 490));
        QCOMPARE(buttonDown, 1);
        QTest::mouseMove(board, QPoint(200, 200));
        QCOMPARE(Paw(), 1);
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(210, 210));
        QCOMPARE(buttonDown, 0);
        QCOMPARE(Paw(), 0);
    }

    void rightButtonIsSwallowed() {
        QTest::mousePress(Board(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(buttonDown, 0);
        QTest::mouseRelease(Board(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    }

    void cleanupTestCase() { plat::qt::CloseMainWindow(); }
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
