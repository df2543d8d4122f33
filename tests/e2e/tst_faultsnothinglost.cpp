// Nothing the operator typed or the program logged is lost or given away: a schedule save
// killed at any moment leaves the old or the new file, log lines written before a crash are
// on disk, and the key never shows in the log window, the log file, the history file or the
// debug output.
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "faultsbody.h"
#include "msgclient/serverhistory.h"
#include "simprocesses.h"

using namespace faults;

namespace
{
// Starts the child and waits until its output holds `text`; false when it ended first.
bool startChild(SimProcess &child, const QStringList &args, const QByteArray &text)
{
    child.process->start(QStringLiteral(VIMBREL_FAULTS_CHILD), args);
    if (!child.process->waitForStarted(5000))
        return false;
    // The wait is bounded as well: after 30 s without the text the result is false, even if the
    // child still runs.
    QElapsedTimer guard;
    guard.start();
    while (!child.saw(text) && child.running() && guard.elapsed() < 30000)
        child.process->waitForReadyRead(100);
    // Looks once more, so that text which came just as the child ended still counts.
    return child.saw(text);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing file apart from an empty one, and it equals no saved schedule, so
    // the comparisons fail on it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Global because a Qt message handler is a plain function without a context pointer to carry the
// list.
QStringList debugOutput;
void keepDebugOutput(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    debugOutput << msg;
}
} // namespace

// Saving and logging run in a child process, so that a hard kill can hit them at any point while
// the test lives on to inspect the files. The key test instead builds a Program here, against a
// server process, and searches everything it put out.
class TestFaultsNothingLost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void killedScheduleSaveLeavesOldOrNewFile();
    void logLinesBeforeACrashAreOnDisk_data();
    void logLinesBeforeACrashAreOnDisk();
    void keyNeverShows_data();
    void keyNeverShows();

private:
    QTemporaryDir m_dir;
    // Drawn once and printed by initTestCase. The tests seed their own generators from it, so
    // putting the printed value here repeats the same draws, though not the exact instant of a
    // kill.
    quint32 m_seed = 0;
};

void TestFaultsNothingLost::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(setUpProgram());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    m_seed = QRandomGenerator::global()->generate();
    qInfo("kill moments drawn with seed %u", m_seed);
}

void TestFaultsNothingLost::killedScheduleSaveLeavesOldOrNewFile()
{
    QRandomGenerator rng(m_seed);
    const QString file = m_dir.filePath(QStringLiteral("schedule.csv"));
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 10; ++round) {
        SimProcess child;
        QVERIFY(startChild(child, {QStringLiteral("save"), file, m_dir.path()}, "ready"));
        // Wait for a few saves at most, so the kill falls anywhere within one.
        const int saves = rng.bounded(1, 6);
        // The upper bound is exclusive, so saves is 1 to 5; the extra pause below is 0 to 14 ms.
        QTRY_VERIFY_WITH_TIMEOUT(child.saw("saved " + QByteArray::number(saves)), 20000);
        QTest::qWait(rng.bounded(0, 15));
        child.killHard();
        // The child must be gone before the files are read, or it could still change them between
        // the reads.
        QVERIFY(!child.running());

        const QByteArray now = readBytes(file);
        const QByteArray a = readBytes(m_dir.filePath(QStringLiteral("a.csv")));
        const QByteArray b = readBytes(m_dir.filePath(QStringLiteral("b.csv")));
        // Checks the references first: 2000 line ends show that a.csv is there in full, and a and
        // b must differ or the tally of old and new would mean nothing.
        QCOMPARE(a.count('\n'), 2000);
        QVERIFY(a != b);
        QVERIFY2(now == a || now == b,
                 qPrintable(QStringLiteral("round %1: a file of %2 bytes, %3 lines")
                                .arg(round)
                                .arg(now.size())
                                .arg(now.count('\n'))));
        (now == a ? sawA : sawB) += 1;
    }
    // Temporary files left by a kill are counted for the report and do not fail the test.
    const QStringList leftovers =
        QDir(m_dir.path())
            .entryList({QStringLiteral("schedule.csv.*")}, QDir::Files | QDir::Hidden);
    qInfo("10 kills: old or new file each time (%d A, %d B); %d unfinished temporary files left "
          "beside it",
          sawA, sawB, int(leftovers.size()));
}

void TestFaultsNothingLost::logLinesBeforeACrashAreOnDisk_data()
{
    QTest::addColumn<bool>("midBurst");
    QTest::newRow("killed during a burst of lines") << true;
    QTest::newRow("killed after the last line") << false;
}

void TestFaultsNothingLost::logLinesBeforeACrashAreOnDisk()
{
    QFETCH(bool, midBurst);
    constexpr int Count = 2000;
    QRandomGenerator rng(m_seed + (midBurst ? 1 : 2));
    // The blanks of the row's name become hyphens, as in log-killed-after-the-last-line.dat. Each
    // row has its own file, so no lines of the other row are counted.
    const QString file = m_dir.filePath(
        QStringLiteral("log-%1.dat").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    SimProcess child;
    const int killAfter = midBurst ? rng.bounded(20, Count - 100) : Count;
    QVERIFY(startChild(child, {QStringLiteral("log"), file, QString::number(Count)},
                       midBurst ? "logged " + QByteArray::number(killAfter) : QByteArray("done")));
    child.killHard();

    // Every line the child had reported is there, whole and in order; the child may have
    // logged a few more before it reported them.
    child.saw(QByteArray());
    // The lookahead rejects a report that has another one after it, so "logged 41" and "logged 42"
    // on two lines give 42. Without a match toInt() gives 0 and the next check fails.
    static const QRegularExpression reported(QStringLiteral("logged (\\d+)\\n(?!.*logged)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const int lastReported = reported.match(QString::fromUtf8(child.output)).captured(1).toInt();
    QVERIFY(lastReported >= killAfter);
    const QByteArray content = readBytes(file);
    // A missing final line end would mean a torn last line. It is chopped off before the split,
    // which would otherwise add an empty entry.
    QVERIFY(content.endsWith('\n'));
    const QList<QByteArray> lines = content.chopped(1).split('\n');
    QVERIFY2(
        lines.size() >= lastReported,
        qPrintable(
            QStringLiteral("%1 lines on disk, %2 logged").arg(lines.size()).arg(lastReported)));
    static const QRegularExpression shape(QStringLiteral(
        "^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: line (\\d+) of the run$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = shape.match(QString::fromUtf8(lines[i]));
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() == i + 1, lines[i].constData());
    }
}

void TestFaultsNothingLost::keyNeverShows_data()
{
    QTest::addColumn<QByteArray>("clientKeys");
    QTest::addColumn<QByteArray>("serverKey");
    QTest::addColumn<bool>("accepted");
    const QByteArray key = "Kq7-RECOGNISABLE-KEY-5Zx";
    QTest::newRow("accepted") << key + '\n' << key << true;
    // All three keys carry the marker that is searched for at the end, so showing any of them
    // would be found, not just the one in use.
    QTest::newRow("accepted, second of three")
        << "Kq7-RECOGNISABLE-KEY-0\n" + key + "\nKq7-RECOGNISABLE-KEY-2\n"
        << key << true;
    QTest::newRow("refused") << key + '\n' << QByteArray("another-key") << false;
}

void TestFaultsNothingLost::keyNeverShows()
{
    QFETCH(QByteArray, clientKeys);
    QFETCH(QByteArray, serverKey);
    QFETCH(bool, accepted);
    static int round = 0; // folder names without blanks: the configuration takes one item
    ++round;
    // A new folder for each row, keys-1 to keys-3, keeps one row's keys from being used in the
    // next.
    const QString keys = m_dir.filePath(QStringLiteral("keys-%1").arg(round));
    writeKeys(keys, QString::fromUtf8(serverKey), QStringLiteral("dorvak-key"));
    const QString clientKeyFile = keys + QStringLiteral("/client.key");
    QFile f(clientKeyFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(clientKeys);
    // Closed here so that the content is on disk before the program reads it.
    f.close();
    // Whatever the history file holds later was then written by this row.
    QFile::remove(ServerHistory::DefaultFileName);

    SimProcess server;
    // The challenge 1 picks the second key of a file of three.
    const quint16 port =
        startServer(server, keys, 0, {QStringLiteral("--challenge"), QStringLiteral("1")});
    QVERIFY(port != 0);
    debugOutput.clear();
    // Installed before the Program is built, so that its start-up messages are caught as well.
    const QtMessageHandler old = qInstallMessageHandler(keepDebugOutput);
    {
        pointClientAt(port, clientKeyFile, false);
        Program program;
        const QString logFile = m_dir.filePath(QStringLiteral("log-key-%1.dat").arg(round));
        program.logWindow()->setLogFileName(logFile);
        program.logWindow()->setWriteTo(true);
        program.logWindow()->setVerbose(true);
        QSignalSpy verbose(program.client(), &Tarvo::vlog);
        // The operator edits the server fields, which go to the history file, and connects twice.
        auto *hostLE = program.client()->findChild<QLineEdit *>(QStringLiteral("hostLE"));
        auto *portLE = program.client()->findChild<QLineEdit *>(QStringLiteral("portLE"));
        // Emitting the signal stands for leaving the field, without changing its text.
        emit hostLE->editingFinished();
        emit portLE->editingFinished();
        for (int attempt = 0; attempt < 2; ++attempt) {
            program.client()->connectToTarvo();
            QTRY_VERIFY_WITH_TIMEOUT(
                program.logText().contains(accepted ? QStringLiteral("Connected To Tarvo")
                                                    : QStringLiteral("did not accept the key")),
                10000);
            if (accepted)
                program.client()->connectToTarvo(); // Disconnect
            // An accepted client was disconnected by the second call above, a refused one ends
            // here without it.
            QTRY_COMPARE_WITH_TIMEOUT(program.statusText(), QStringLiteral("Disconnected"), 10000);
        }
        // Shows that the log reached the point of sending the key; without this, finding no key
        // below would prove nothing. The log file and the history get the same kind of check.
        QVERIFY(program.logText().contains(QStringLiteral("sending key [Pelmot][")));
        QStringList seen{program.logText(), readAllText(logFile),
                         readAllText(ServerHistory::DefaultFileName)};
        for (const QList<QVariant> &line : verbose)
            seen << line.at(0).toString();
        // Put back before the search, so that messages from here on go to the normal handler and
        // debugOutput is complete when it is added.
        qInstallMessageHandler(old);
        seen << debugOutput;
        QVERIFY(readAllText(logFile).contains(QStringLiteral("sending key [Pelmot][")));
        QVERIFY(readAllText(ServerHistory::DefaultFileName).contains(QStringLiteral("127.0.0.1")));
        for (const QString &text : seen)
            QVERIFY2(!text.contains(QStringLiteral("RECOGNISABLE")), qPrintable(text.left(2000)));
    }
    qInstallMessageHandler(old);
}

QTEST_MAIN(TestFaultsNothingLost)
#include "tst_faultsnothinglost.moc"
