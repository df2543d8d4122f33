// The run record end to end: the main window against our stand-in server and target as
// real processes on 127.0.0.1. Stop after this entry ends the run before the next entry and
// Resume with Next goes on; the run report beside the log file gets a line per entry and prompt.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

#include "config/configstore.h"
#include "config/tables.h"
#include "entryform.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "mainframe/runrecorder.h"
#include "msgclient/tarvo.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"
#include "xray/xraydatabase.h"

namespace
{
// Limit of each wait on the running program, in milliseconds. It only bounds a failing test, since
// the waits end as soon as their condition holds.
constexpr int WaitMs = 60000; // generous: the machine may be loaded

// Ends its process when it is destroyed, so a test that fails and returns early leaves no server
// or target behind once cleanup() resets the members.
struct Child {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Child()
    {
        // Asked to end first and killed only after 3 s without an answer. The wait after kill()
        // lets QProcess see the exit, as destroying it while the process runs gives a warning.
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
};

// Writes to the shared instance, so a value outlasts the test that set it. A test that changes a
// switch relies on cleanup() to put it back.
void setConfig(const QString &key, const QString &value)
{
    ConfigStore::instance().set(key, value, QLatin1Char(' ') + value);
}

// A file that cannot be opened, or an empty path, gives an empty list. Tests can therefore poll a
// file that another process or the run has yet to create.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestRunRecord : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once, but init() and cleanup() around each test function and each of its
    // data rows. Every row of stopAfterFollowsTheButtonState() thus starts its own server, target
    // and window.
    void initTestCase();
    void init();
    void cleanup();

    void stopAfterThisEntryThenResumeNext();
    void stopAfterFollowsTheButtonState_data();
    void stopAfterFollowsTheButtonState();
    void stopAfterCannotBeArmedWhileIdle();
    void busyDuringTheRun();
    void reportOfARunWithOneError();
    void goOnAfterAnErrorMeasuresTheNextEntry();
    void noReportWhenSwitchedOff();
    void promptsConfirmedAfterResumeAreRecorded();
    void blockFileGoneAfterStartIsReportedAsError();

private:
    // Starts tarvo-server and dorvak-sim (its n-th Start refused when failStart > 0) and a
    // main window connected to them, with the three-entry schedule loaded.
    void startRig(int failStart);
    // Runs the event loop until `done` holds, confirming every prompt as the operator would.
    bool waitFor(const std::function<bool()> &done);
    // The commands the target received, in order.
    QStringList targetCommands() const;
    // Looks the widget up by object name in the present window. The pointer is null if no button
    // has the name, and holds only until cleanup() destroys m_body.
    QPushButton *button(const char *name) const { return m_body->findChild<QPushButton *>(name); }
    QLineEdit *lineEdit(const char *name) const { return m_body->findChild<QLineEdit *>(name); }
    QString reportFile() const;

    // Shared by all the tests: the data home and the CSV file location lie in it. What a single
    // test produces goes to m_runDir instead.
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_runDir;
    std::unique_ptr<Child> m_server;
    std::unique_ptr<Child> m_target;
    std::unique_ptr<Body> m_body;
    // The file the target writes its received commands to. startRig() sets the path before it
    // starts the target, and targetCommands() reads it.
    QString m_transcript;
    // Ends of runs counted since init(). A Stop counts as an end too, so a run that was stopped
    // and then resumed to its end reaches 2.
    int m_finished = 0;
};

void TestRunRecord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any window exists, so that data kept under the XDG data home goes to the
    // temporary folder and not to that of the user running the test.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    // The example configuration is read into a local store and serves only to build the tables.
    // The shared instance gets from here just the keys set one by one below.
    ConfigStore tables;
    QVERIFY(tables.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(tables));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    // The port is not among these keys: it is known only once a server is listening, so startRig()
    // sets it for each test.
    setConfig(QStringLiteral("TARVO_IP"), QStringLiteral("127.0.0.1"));
    setConfig(QStringLiteral("NAME_ON_TARVO"), QStringLiteral("Pelmot"));
    setConfig(QStringLiteral("KEY_ON_TARVO"),
              QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys/Pelmot.key"));
    setConfig(QStringLiteral("TARGET_NAME_ON_TARVO"), QStringLiteral("Dorvak"));
    setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("1"));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), m_dir.path());
}

void TestRunRecord::init()
{
    // Replacing the pointer deletes the previous test's folder. By then cleanup() has ended the
    // window and the processes that wrote into it.
    m_runDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runDir->isValid());
    m_finished = 0;
}

void TestRunRecord::cleanup()
{
    // Both switches go back to what the other tests count on: a report is written, and a run ends
    // at an error. QtTest calls cleanup() after a failed test as well, so a failure does not carry
    // over.
    setConfig(QStringLiteral("RUN_REPORT"), QStringLiteral("1"));
    setConfig(QStringLiteral("GO_ON_AFTER_ERROR"), QStringLiteral("0"));
    // The window goes first, then the target, then the server both were connected to, so that
    // neither client loses its server while it is still running.
    m_body.reset();
    m_target.reset();
    m_server.reset();
}

void TestRunRecord::startRig(int failStart)
{
    m_server = std::make_unique<Child>();
    // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
    // server prints the port it got, which is read back below.
    m_server->process->start(QStringLiteral(VIMBREL_TARVO_SERVER),
                             {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--keys"),
                              QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys")});
    QVERIFY(m_server->process->waitForStarted(10000));
    QByteArray out;
    static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
    QRegularExpressionMatch m;
    QElapsedTimer guard;
    guard.start();
    // The line may arrive in pieces, so the output is gathered and searched as a whole after each
    // read. "listening on 40123" gives the port 40123; without such a line the loop ends after
    // about 10 s.
    while (!(m = listening.match(QString::fromUtf8(out))).hasMatch() && guard.elapsed() < 10000) {
        m_server->process->waitForReadyRead(100);
        out += m_server->process->readAllStandardOutput();
    }
    QVERIFY2(m.hasMatch(), out.constData());
    const QString port = m.captured(1);

    m_transcript = m_runDir->filePath(QStringLiteral("dorvak.transcript"));
    QStringList args{QStringLiteral("--host"),
                     QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"),
                     port,
                     QStringLiteral("--name"),
                     QStringLiteral("Dorvak"),
                     QStringLiteral("--key"),
                     QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys/Dorvak.key"),
                     QStringLiteral("--time-scale"),
                     QStringLiteral("0.01"),
                     QStringLiteral("--transcript"),
                     m_transcript};
    // Passed only when a refusal is wanted: startRig(2) adds "--fail-start 2", startRig(0) leaves
    // the option out.
    if (failStart > 0)
        args << QStringLiteral("--fail-start") << QString::number(failStart);
    m_target = std::make_unique<Child>();
    m_target->process->start(QStringLiteral(VIMBREL_DORVAK_SIM), args);
    QVERIFY(m_target->process->waitForStarted(10000));

    // Each server has another port, so the setting must be renewed before the window that is to
    // connect to it is built.
    setConfig(QStringLiteral("TARVO_PORT"), port);
    m_body = std::make_unique<Body>();
    // The run report is written beside the log file, so this name is also what brings the reports
    // into m_runDir, where reportFile() looks for them.
    m_body->logArea()->setLogFileName(m_runDir->filePath(QStringLiteral("log-test.dat")));
    // Queued, so the count rises only after the engine's emit has returned and the event loop runs
    // again. A test that sees the new count finds the directly connected slots done.
    connect(
        m_body->engine(), &Exec::finished, this, [this] { ++m_finished; }, Qt::QueuedConnection);
    QVERIFY(m_body->loadScheduleFile(QStringLiteral(VIMBREL_FIXTURES "/record-three.csv")));
    QCOMPARE(m_body->schedule().size(), 3);
    // Every test starts from a target that is ready, so none of them presses Start while the
    // connection is still being made.
    QVERIFY2(waitFor([this] { return m_body->execCtrl()->isOn(ExecCtrl::TargetReady); }),
             "the target was not reached");
}

// The condition is tested before the time, so one that already holds returns at once and confirms
// nothing. False comes only after WaitMs.
bool TestRunRecord::waitFor(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > WaitMs)
            return false;
        // One prompt a round, with the list fetched anew each time because confirming may change
        // it. A test that needs prompts left open must not wait with this function.
        if (m_body && !m_body->prompter()->prompts().isEmpty())
            m_body->prompter()->prompts().first()->confirm();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short pause leaves processor time to the server and the target, which the condition
        // usually depends on.
        QTest::qWait(5);
    }
    return true;
}

// Keeps what follows the target's address. In "Pelmot>Dorvak.remote SelectAtom 30" the mark is
// found at 6 and is 15 characters long, so the text from 21 on is taken: "SelectAtom 30". Lines
// without the mark, or with no sender before it, are passed over.
QStringList TestRunRecord::targetCommands() const
{
    QStringList commands;
    for (const QString &line : readLines(m_transcript)) {
        const int to = line.indexOf(QLatin1String(">Dorvak.remote "));
        if (to > 0)
            commands << line.mid(to + int(qstrlen(">Dorvak.remote "))).trimmed();
    }
    return commands;
}

// Empty when there is no report and also when there is more than one, so a test that finds a name
// has shown too that a Resume did not begin a second report.
QString TestRunRecord::reportFile() const
{
    const QStringList reports =
        QDir(m_runDir->path()).entryList({QStringLiteral("run-*.csv")}, QDir::Files, QDir::Name);
    return reports.size() == 1 ? m_runDir->filePath(reports.first()) : QString();
}

void TestRunRecord::stopAfterThisEntryThenResumeNext()
{
    startRig(0);
    QPushButton *stopAfter = button("StopAfter");
    QVERIFY(stopAfter);
    QVERIFY(stopAfter->isCheckable());
    QVERIFY(!stopAfter->isChecked());

    button("Go")->click();
    // The button can only be armed during a run, so the test waits until the first entry is shown
    // as the current one.
    QVERIFY(waitFor([this] { return lineEdit("CurrentNo")->text() == QLatin1String("1"); }));
    stopAfter->click();
    QVERIFY(stopAfter->isChecked());
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not stop");
    QVERIFY(waitFor([stopAfter] { return !stopAfter->isChecked(); })); // used up
    QCOMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
    // This colour marks an entry that ended well; the pink (255, 192, 192) in the tests below
    // marks one that ended in error.
    QCOMPARE(backgroundOf(formOf(m_body->schedule().at(0))), QColor(176, 192, 192));

    // The first entry measured to its end; nothing of the second was sent, then "Stop".
    QStringList commands = targetCommands();
    // The target is another process and its transcript may lag behind the window, so the file is
    // read again until "Stop" is in it. The lambda leaves the last reading in commands for the
    // checks that follow.
    QVERIFY(
        waitFor([&] { return (commands = targetCommands()).contains(QStringLiteral("Stop")); }));
    QCOMPARE(commands.count(QStringLiteral("Start")), 1);
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    QVERIFY(!commands.contains(QStringLiteral("SelectAtom 30")));

    // Resume with Next runs the second and third entries.
    QVERIFY(m_body->findChild<QRadioButton *>("ResumeFromNext")->isChecked());
    button("Resume")->click();
    QVERIFY2(waitFor([this] { return m_finished == 2; }), "the resumed run did not end");
    commands = targetCommands();
    // The one Start before the stop plus those of the second and third entries: the first entry
    // was not measured again.
    QCOMPARE(commands.count(QStringLiteral("Start")), 3);
    const int firstStop = commands.indexOf(QStringLiteral("Stop"));
    // The second entry's element directly follows the Stop, so nothing of the first entry was sent
    // once more in between.
    QCOMPARE(commands.indexOf(QStringLiteral("SelectAtom 30")), firstStop + 1);

    // One report for the run, its resumption included.
    const QString report = reportFile();
    QVERIFY2(!report.isEmpty(), "no run report beside the log file");
    const QStringList lines = readLines(report);
    // Leaves out the heading, which begins with "kind,", and the prompt lines.
    QStringList entryLines = lines.filter(QRegularExpression(QStringLiteral("^entry,")));
    QCOMPARE(entryLines.size(), 3);
    // Run planning's estimates fill the estimate column (seconds, before the result).
    const QRegularExpression estimated(QStringLiteral(",\\d+,\\d+,ended well,$"));
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(entryLines[k].startsWith(QStringLiteral("entry,%1,").arg(k + 1)),
                 qPrintable(entryLines[k]));
        QVERIFY2(estimated.match(entryLines[k]).hasMatch(), qPrintable(entryLines[k]));
    }
}

void TestRunRecord::reportOfARunWithOneError()
{
    startRig(2); // the second "Start" is refused
    int asked = 0;
    // Puts known numbers in place of the planned estimates. Steps count from 0, so the first entry
    // gets 100 and the second 200, the values the patterns below expect in the estimate column.
    m_body->runRecorder()->setEstimateHook([&asked](ScheduleEntry *entry, int step) {
        ++asked;
        return entry ? 100.0 * (step + 1) : -1.0;
    });
    button("Go")->click();
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    QCOMPARE(backgroundOf(formOf(m_body->schedule().at(1))), QColor(255, 192, 192));

    const QString report = reportFile();
    QVERIFY2(!report.isEmpty(), "no run report beside the log file");
    QStringList lines;
    QVERIFY(waitFor([&] { return (lines = readLines(report)).size() >= 2; }));
    QCOMPARE(lines.first(),
             QStringLiteral("kind,entry,sample id,holder,element-edge,data file,start,end,"
                            "duration s,estimate s,result,message"));
    const QStringList entries = lines.filter(QRegularExpression(QStringLiteral("^entry,")));
    // The run ends at the refused entry, as going on after an error is off, so the third entry has
    // no line.
    QCOMPARE(entries.size(), 2);
    const QRegularExpression well(QStringLiteral("^entry,1,CuFoil,1,Cu-K,rec_cu1,\\d{4}-\\d\\d-"
                                                 "\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{4}-\\d\\d-\\d\\d "
                                                 "\\d\\d:\\d\\d:\\d\\d,\\d+,100,ended well,$"));
    QVERIFY2(well.match(entries[0]).hasMatch(), qPrintable(entries[0]));
    // The refused entry still gets a full line with both times and a duration. Its message is
    // matched only in part, and the pattern allows any text around that part.
    const QRegularExpression error(QStringLiteral(
        "^entry,2,ZnO,2,Zn-K,rec_zn2,[^,]+,[^,]+,\\d+,200,error,.*could not be started.*$"));
    QVERIFY2(error.match(entries[1]).hasMatch(), qPrintable(entries[1]));
    QCOMPARE(asked, 2); // the third entry never started

    // The prompts of the run: the first entry's three, each confirmed, and what the second
    // entry asked for; all come before the line of the entry they held.
    const QStringList prompts = lines.filter(QRegularExpression(QStringLiteral("^prompt,")));
    // At least three, because the second entry may have asked for something before its Start was
    // refused. The first three lines must belong to the first entry.
    QVERIFY2(prompts.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    // A confirmed prompt has its start, end and duration filled in, while the data file and
    // estimate columns stay empty. The kind of prompt stands in the result column, and the three
    // may come in any order.
    const QRegularExpression confirmed(QStringLiteral(
        "^prompt,1,CuFoil,1,Cu-K,,[^,]+,[^,]+,\\d+,,(IC gases|mirror mode|monochromator mode),"));
    for (int k = 0; k < 3; ++k)
        QVERIFY2(confirmed.match(prompts[k]).hasMatch(), qPrintable(prompts[k]));
    QVERIFY(lines.indexOf(prompts[2]) < lines.indexOf(entries[0]));
}

void TestRunRecord::promptsConfirmedAfterResumeAreRecorded()
{
    startRig(0);
    QStringList logged;
    // Connected before Start is pressed, so that the log line of the Start itself is caught.
    connect(m_body.get(), &Body::logged, this,
            [&logged](const QString &msg, const QColor &) { logged << msg; });
    button("Go")->click();
    // The first entry's three prompts come up; the operator stops instead of confirming them.
    QElapsedTimer guard;
    guard.start();
    // A plain loop in place of waitFor(), which would confirm the prompts that have to stay open
    // here.
    while (m_body->prompter()->prompts().size() < 3 && guard.elapsed() < WaitMs)
        QTest::qWait(10);
    QCOMPARE(m_body->prompter()->prompts().size(), 3);
    button("Stop")->click();
    // The prompts must stay unconfirmed until the run has ended, so this wait does not use
    // waitFor() either.
    QElapsedTimer stopGuard;
    stopGuard.start();
    while (m_finished < 1 && stopGuard.elapsed() < WaitMs)
        QTest::qWait(10);
    QCOMPARE(m_finished, 1);
    // Goes on within the first entry, so its prompts are due again; the waitFor() below then
    // confirms them.
    m_body->findChild<QRadioButton *>("ResumeFromHere")->click();
    button("Resume")->click();
    // Confirmed after the Resume, the run goes to its end.
    QVERIFY2(waitFor([this] { return m_finished == 2; }), "the resumed run did not end");

    const QString report = reportFile();
    QVERIFY2(!report.isEmpty(), "no run report beside the log file");
    QStringList prompts;
    QVERIFY(waitFor([&] {
        prompts = readLines(report).filter(QRegularExpression(QStringLiteral("^prompt,1,")));
        // Three lines written at the Stop and three more after the confirmations.
        return prompts.size() >= 6;
    }));
    // Written unconfirmed at the Stop, then again with the time of their Ok.
    for (const char *what : {"IC gases", "mirror mode", "monochromator mode"}) {
        // The four commas after the start time leave end, duration and estimate empty. The
        // confirmed pattern below differs in having an end and a duration.
        const QRegularExpression unconfirmed(
            QStringLiteral("^prompt,1,CuFoil,1,Cu-K,,[^,]+,,,,%1,").arg(what));
        const QRegularExpression confirmed(
            QStringLiteral("^prompt,1,CuFoil,1,Cu-K,,[^,]+,[^,]+,\\d+,,%1,").arg(what));
        QVERIFY2(!prompts.filter(unconfirmed).isEmpty(), qPrintable(prompts.join('\n')));
        QVERIFY2(!prompts.filter(confirmed).isEmpty(), qPrintable(prompts.join('\n')));
    }

    // The log says what the operator did, in words, and carries no developer trace.
    for (const char *line :
         {"Operator: Start pressed (3 entries checked).", "Operator: Stop pressed.",
          "Operator: Resume pressed (from where this entry stopped).",
          "Operator: prompt confirmed (IC gases).", "Operator: prompt confirmed (mirror mode).",
          "Operator: prompt confirmed (monochromator mode)."})
        QVERIFY2(logged.contains(QString::fromUtf8(line)), line);
    auto *shown = m_body->logArea()->findChild<QTextEdit *>(QStringLiteral("LogDisp"));
    QVERIFY(shown);
    // Waits until a command is on display first; otherwise the check for absent trace text would
    // also pass on a log that is still empty.
    QVERIFY(
        waitFor([shown] { return shown->toPlainText().contains(QStringLiteral("SelectAtom")); }));
    QVERIFY2(!shown->toPlainText().contains(QStringLiteral("ExecP")),
             qPrintable(shown->toPlainText()));
}

void TestRunRecord::goOnAfterAnErrorMeasuresTheNextEntry()
{
    // Set before startRig() builds the window, whose check box must then show it.
    setConfig(QStringLiteral("GO_ON_AFTER_ERROR"), QStringLiteral("1"));
    startRig(2); // the second "Start" is refused
    QVERIFY(m_body->findChild<QCheckBox *>("GoOnAfterError")->isChecked());
    button("Go")->click();
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    // The refused Start is in the transcript as well: one for the first entry, the refused one,
    // and one for the third.
    QCOMPARE(targetCommands().count(QStringLiteral("Start")), 3);
    // The failed entry shows its error, the one after it was measured.
    QCOMPARE(backgroundOf(formOf(m_body->schedule().at(0))), QColor(176, 192, 192));
    QCOMPARE(backgroundOf(formOf(m_body->schedule().at(1))), QColor(255, 192, 192));
    QCOMPARE(backgroundOf(formOf(m_body->schedule().at(2))), QColor(176, 192, 192));
    QCOMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));

    const QString report = reportFile();
    QVERIFY2(!report.isEmpty(), "no run report beside the log file");
    QStringList entries;
    QVERIFY(waitFor([&] {
        entries = readLines(report).filter(QRegularExpression(QStringLiteral("^entry,")));
        return entries.size() >= 3;
    }));
    QVERIFY2(entries[1].contains(QStringLiteral(",error,")), qPrintable(entries[1]));
    QVERIFY2(entries[2].startsWith(QStringLiteral("entry,3,")) &&
                 entries[2].contains(QStringLiteral(",ended well,")),
             qPrintable(entries[2]));
}

void TestRunRecord::noReportWhenSwitchedOff()
{
    // Like the other switches, it is set before the window is built.
    setConfig(QStringLiteral("RUN_REPORT"), QStringLiteral("0"));
    startRig(0);
    button("Go")->click();
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    QCOMPARE(targetCommands().count(QStringLiteral("Start")), 3);
    QCOMPARE(QDir(m_runDir->path()).entryList({QStringLiteral("run-*.csv")}, QDir::Files),
             QStringList());
}

void TestRunRecord::blockFileGoneAfterStartIsReportedAsError()
{
    startRig(0);
    const QString path = m_runDir->filePath(QStringLiteral("zn.prm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QN 1\nQB 0 9400 20 1\nQB 1 9700 0 0\n");
    file.close();
    // The second entry is the one to fail, so the first shows that the run was going well until
    // then.
    ScheduleEntry *zinc = m_body->schedule().at(1);
    formOf(zinc)->BlockDefType->setCurrentIndex(1);
    formOf(zinc)->BlockDefFile->setText(path);
    button("Go")->click();
    // No events are processed between the click and the removal, so the run cannot get as far as
    // the second entry while the file still exists.
    QVERIFY(QFile::remove(path)); // after Start took the entry, before its blocks are set
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    QCOMPARE(backgroundOf(formOf(zinc)), QColor(255, 192, 192));
    const QStringList sent = targetCommands();
    // The second entry fails while it is being prepared, before its own Start, and the run ends
    // there without reaching the third.
    QCOMPARE(sent.count(QStringLiteral("Start")), 1); // the first entry only
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^SetBlock"))), QStringList());

    QStringList lines;
    // As long as there is no report, reportFile() gives an empty path and readLines() an empty
    // list, so the wait simply goes on.
    QVERIFY(waitFor([&] { return (lines = readLines(reportFile())).size() >= 3; }));
    const QStringList entries = lines.filter(QRegularExpression(QStringLiteral("^entry,")));
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries[1].startsWith(QStringLiteral("entry,2,ZnO,")), qPrintable(entries[1]));
    QVERIFY2(entries[1].contains(QStringLiteral(",error,")), qPrintable(entries[1]));
    QVERIFY2(entries[1].contains(QStringLiteral("cannot be used: it does not exist.")),
             qPrintable(entries[1]));
}

// Ways to check the button without the mouse. In Qt, toggle() and setChecked() emit toggled() but
// not clicked(), so the last two rows fail if the window listens for clicks alone.
void TestRunRecord::stopAfterFollowsTheButtonState_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("space key") << "key";
    QTest::newRow("toggled as accessibility does") << "toggle";
    QTest::newRow("checked from code") << "setChecked";
}

void TestRunRecord::stopAfterFollowsTheButtonState()
{
    QFETCH(QString, how);
    startRig(0);
    QPushButton *stopAfter = button("StopAfter");
    button("Go")->click();
    QVERIFY(waitFor([this] { return lineEdit("CurrentNo")->text() == QLatin1String("1"); }));
    // A disabled button ignores the key, so the test waits until the run has enabled it.
    QVERIFY(waitFor([stopAfter] { return stopAfter->isEnabled(); }));
    if (how == "key") {
        stopAfter->setFocus();
        QTest::keyClick(stopAfter, Qt::Key_Space);
    } else if (how == "toggle") {
        stopAfter->toggle();
    } else {
        stopAfter->setChecked(true);
    }
    QVERIFY(stopAfter->isChecked());
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not stop");
    const QStringList commands = targetCommands();
    QCOMPARE(commands.count(QStringLiteral("Start")), 1);
    QVERIFY(!commands.contains(QStringLiteral("SelectAtom 30")));
    // After the run the button is released and disabled again, so the request does not carry over
    // to the next run.
    QVERIFY(waitFor([stopAfter] { return !stopAfter->isChecked() && !stopAfter->isEnabled(); }));
}

void TestRunRecord::stopAfterCannotBeArmedWhileIdle()
{
    startRig(0);
    QPushButton *stopAfter = button("StopAfter");
    // While idle the button is disabled, which keeps mouse and keyboard from arming it.
    QVERIFY(!stopAfter->isEnabled());
    // Even when it is checked anyway (from code, an accessibility tool), the engine refuses.
    stopAfter->setChecked(true);
    // The check is taken back without a run. Had it stayed armed, the run below would end after
    // one Start and not three.
    QVERIFY(waitFor([stopAfter] { return !stopAfter->isChecked(); }));
    button("Go")->click();
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    QCOMPARE(targetCommands().count(QStringLiteral("Start")), 3); // every entry was measured
}

void TestRunRecord::busyDuringTheRun()
{
    startRig(0);
    // Attached once the window is connected, so only events sent from here on are recorded.
    QSignalSpy events(m_body->tarvo(), &Tarvo::sendingEventToTarvo);
    QVERIFY(!m_body->tarvo()->busy());
    button("Go")->click();
    QVERIFY(waitFor([this] { return lineEdit("CurrentNo")->text() == QLatin1String("1"); }));
    QVERIFY(waitFor([this] { return m_body->tarvo()->busy(); })); // IsBusy answers 1
    QVERIFY2(waitFor([this] { return m_finished == 1; }), "the run did not end");
    // The run's end may be counted before the busy state is cleared, so this is waited for; the
    // second event is then recorded too.
    QVERIFY(waitFor([this] { return !m_body->tarvo()->busy(); }));
    QStringList sent;
    for (const QList<QVariant> &args : events)
        sent << args.at(0).toString();
    // One 1 and one 0 for three entries: busy lasts for the whole run and does not drop between
    // entries, when others could take the target for free.
    QCOMPARE(sent,
             (QStringList{"Pelmot>System _ChangedIsBusy 1", "Pelmot>System _ChangedIsBusy 0"}));
}

QTEST_MAIN(TestRunRecord)
#include "tst_runrecord.moc"
