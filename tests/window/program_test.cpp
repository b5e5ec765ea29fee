// The built program as a process: the stop signals end it the way the close
// box does, saving the records once.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// A records file that differs from what the program writes back: its odd
// sound value (read as "on") is stored as 1 at exit, so the saved byte shows
// whether the save happened.
QByteArray MarkedRecords() {
    QFile defaults(QStringLiteral(PERUNOKA_SOURCE_DIR "/tests/data/default_records.dat"));
    if (!defaults.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = defaults.readAll();
    bytes[220] = 7;
    return bytes;
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void stopSignalsSaveAndExit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void stopSignalsSaveAndExit() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray marked = MarkedRecords();
        QCOMPARE(marked.size(), 240);
        QFile file(dir.filePath("qp_data.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(marked);
        file.close();

        QProcess program;
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PERUNOKA_BINARY), {});
        QVERIFY(program.waitForStarted());
        QTest::qWait(700); // past start-up and into the idle animation
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray saved = file.readAll();
        QCOMPARE(saved.size(), 240);
        QCOMPARE(int(saved[220]), 1);
        QCOMPARE(saved.left(220), marked.left(220));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)

#include "program_test.moc"
