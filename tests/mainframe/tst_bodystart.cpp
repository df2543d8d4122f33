// What Start asks of the schedule besides valid values: the whole schedule loaded, an entry to
// measure, and the warnings of the checked entries logged and accepted.
#include "bodytestcase.h"

#include <QBuffer>
#include <QTimer>

#include "mainframe/autorun.h"
#include "mainframe/datafileclashes.h"
#include "mainframe/targetevents.h"
#include "widgets/loadprogress.h"

#include <QProgressDialog>

// Most tests work on the window made by init(). The unattended ones replace it through
// useUnattendedBody(), and cleanup() then restores the ordinary configuration. Two tests drive an
// AutoRun alone, and one asks DataFileClashes directly, without using the window.
class TestBodyStart : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUpBody(); }
    void cleanup()
    {
        // The window goes first, so that it does not live to see its configuration replaced.
        tearDownBody();
        if (m_unattended) { // the next tests are not unattended
            // An empty store drops the options set for the unattended run; setUpCase() then fills
            // in again what the tests share.
            ConfigStore::instance() = ConfigStore();
            setUpCase();
            m_unattended = false;
        }
    }

    void startDuringALoadIsRefused();
    void unattendedStartWaitsForTheLoad();
    void unattendedExitIsZeroOnlyWhenEveryEntryEndedWell_data();
    void unattendedExitIsZeroOnlyWhenEveryEntryEndedWell();
    void unattendedWindowStartsOnceTheLoadIsIn();
    void startWaitsWhileTheEntriesAreChecked();
    void nothingToMeasureIsRefused_data();
    void nothingToMeasureIsRefused();
    void warningsAreLoggedAndAskedOnce();
    void unattendedStartNeedsTheWarningsAccepted_data();
    void unattendedStartNeedsTheWarningsAccepted();
    void silentServerIsShownAsNotAnswering();
    void namesOneFileSystemWritesAsOneClash_data();
    void namesOneFileSystemWritesAsOneClash();

private:
    // The window of an unattended run with these options besides -autorun.
    void useUnattendedBody(const QStringList &options)
    {
        // init() has already built an ordinary window. The options must be in the store before a
        // window is built, so that one is taken down and another made.
        tearDownBody();
        // Set before anything can fail, so that cleanup() resets the configuration in that case
        // too.
        m_unattended = true;
        for (const QString &o : QStringList{QStringLiteral("-autorun")} + options)
            ConfigStore::instance().set(o, QString(), QString());
        setUpBody();
    }
    QString longSchedule(int rows)
    {
        // Rows of their own data files and samples: nothing but the load holds Start back.
        QByteArray text;
        // Row 7 reads "1,S7,c,,f7.dat,Cu,K,..." and so shares neither sample nor data file with
        // another row. Shared files would bring warnings, and Start would ask about them.
        for (int k = 1; k <= rows; ++k)
            text += "1,S" + QByteArray::number(k) + ",c,,f" + QByteArray::number(k) +
                    ".dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
        return writeFile("long.csv", text);
    }
    bool m_unattended = false;

    // A valid entry with a sample ID and a data file of its own: no warnings.
    ScheduleEntry *addClean(const QString &letter)
    {
        // The number is worked out before the entry is added: the first entry in an empty schedule
        // gets "1", the third "3".
        ScheduleEntry *e = addAtBottom(letter, QString::number(m_body->schedule().size() + 1));
        form(e)->DataFile->setText(letter + QStringLiteral(".dat"));
        // setText() does not emit editingFinished(), which comes only from a user's editing, so
        // the test emits it.
        emit form(e)->DataFile->editingFinished();
        e->validate();
        return e;
    }
    static QStringList lines(const QSignalSpy &spy)
    {
        QStringList out;
        for (const QList<QVariant> &args : spy)
            out << args.at(0).toString();
        return out;
    }
};

void TestBodyStart::startDuringALoadIsRefused()
{
    const QString path = longSchedule(1000);
    LoadProgress *progress = m_body->scheduleList()->loadProgress();
    progress->setThreshold(0); // the load turns the event loop from its first step
    m_body->show();
    // The F5 key is sent to the window, and Qt delivers shortcuts only in the active window.
    m_body->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_body.get()));
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy refused(m_body.get(), &Body::startRefused);

    // While the file is read: the Start button, then its key.
    qsizetype entriesSeen = -1;
    QString box;
    // Queued before the load, because loadScheduleFile() returns only when all is read; the timer
    // fires when the load lets the event loop run.
    QTimer::singleShot(0, m_body.get(), [&] {
        entriesSeen = m_body->schedule().size();
        QVERIFY(m_body->scheduleList()->isLoading());
        button("Go")->click();
        QTest::keyClick(m_body.get(), Qt::Key_F5);
        if (m_body->runNoticeBox())
            box = m_body->runNoticeBox()->text();
    });
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(entriesSeen, 0);
    QCOMPARE(started.size(), 0);
    // One refusal for the button and one for the key: both ways go through the same check.
    QCOMPARE(refused.size(), 2);
    QVERIFY2(box.contains(QStringLiteral("A schedule is being loaded: Start waits until the whole "
                                         "schedule is in.")),
             qPrintable(box));

    // Once it is in, Start hands over every entry.
    QCOMPARE(m_body->schedule().size(), 1000);
    // A warning would make Start open its question instead of handing the entries over, and the
    // next check would fail for the wrong reason.
    QVERIFY2(!m_body->schedule().first()->hasWarnings(),
             qPrintable(m_body->schedule().first()->warnings().join('\n')));
    button("Go")->click();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0][0].value<QList<ScheduleEntry *>>().size(), 1000);
}

void TestBodyStart::unattendedExitIsZeroOnlyWhenEveryEntryEndedWell_data()
{
    QTest::addColumn<int>("result"); // how the second entry ended, as the engine's EntryEnd
    QTest::addColumn<bool>("runOk");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("named");
    QTest::newRow("ended well") << 0 << true << 0 << "";
    // In this row and the two after it the run itself is reported as good, so the status of 1 can
    // come only from the way entry 2 ended.
    QTest::newRow("stopped") << 2 << true << 1 << "entry 2: stopped";
    QTest::newRow("end released") << 3 << true << 1 << "entry 2: end of measurement released";
    QTest::newRow("measured again") << 4 << true << 1 << "entry 2: measured again (cu_2.dat)";
    // Here the run itself failed. No text is expected for the entry, and the test skips the
    // comparison when this column is empty.
    QTest::newRow("error") << 1 << false << 1 << "";
}

void TestBodyStart::unattendedExitIsZeroOnlyWhenEveryEntryEndedWell()
{
    QFETCH(int, result);
    QFETCH(bool, runOk);
    QFETCH(int, status);
    QFETCH(QString, named);
    // No window takes part: the object is fed through its notice calls, and its two signals and
    // its printed text are the result.
    AutoRun::Options options;
    options.autorun = true;
    // Declared before the object that writes to it, so that it outlives it.
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    AutoRun batch(options, nullptr, &out);
    QSignalSpy start(&batch, &AutoRun::startRequested);
    QSignalSpy ending(&batch, &AutoRun::ending);
    batch.noticeTargetReady();
    // The start request does not come within the call, so it is awaited; the entries are reported
    // only after it, in the order of a real run.
    QTRY_COMPARE(start.size(), 1);
    batch.noticeEntryEnded(0, 0, QString());
    // Entries are counted from 0 here and from 1 in the text: index 1 is "entry 2". The file name
    // goes along only for result 4, whose message quotes it.
    batch.noticeEntryEnded(1, result, result == 4 ? QStringLiteral("cu_2.dat") : QString());
    batch.noticeRunFinished(runOk);
    QTRY_COMPARE(ending.size(), 1);
    QCOMPARE(ending[0][0].toInt(), status);
    if (!named.isEmpty())
        QVERIFY2(ending[0][1].toString().contains(named), qPrintable(ending[0][1].toString()));
}

void TestBodyStart::unattendedStartWaitsForTheLoad()
{
    AutoRun::Options options;
    options.autorun = true;
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    AutoRun batch(options, nullptr, &out);
    QSignalSpy start(&batch, &AutoRun::startRequested);
    // The load is announced before the target is ready; the request must then be held back, not
    // lost.
    batch.noticeLoadBusy(true);
    batch.noticeTargetReady();
    // Reported twice on purpose: the note about waiting may be printed only once.
    batch.noticeTargetReady();
    QCOMPARE(start.size(), 0);
    QCOMPARE(out.data().count("Start waits until the schedule is loaded"), 1);
    // The end of the load releases the Start that was held; the target does not have to report
    // itself ready again.
    batch.noticeLoadBusy(false);
    QTRY_COMPARE(start.size(), 1);
    QCOMPARE(out.data().count("Autorun: the target is ready; Start."), 1);
    // Later loads do not press it again.
    batch.noticeLoadBusy(true);
    batch.noticeLoadBusy(false);
    // A second request would be delivered by the event loop, so the loop gets a turn before the
    // count is taken again.
    QCoreApplication::processEvents();
    QCOMPARE(start.size(), 1);
    QCOMPARE(out.data().count("Autorun: the target is ready; Start."), 1);
    QVERIFY(!batch.hasFinished());
}

void TestBodyStart::unattendedWindowStartsOnceTheLoadIsIn()
{
    // The target becomes ready while the load turns the event loop: the run starts only once
    // every row is in.
    useUnattendedBody({});
    const QString path = longSchedule(1000);
    m_body->scheduleList()->loadProgress()->setThreshold(0);
    // The test emits this object's signal in place of a real target, so no connection is needed.
    auto *events = m_body->findChild<TargetEvents *>();
    QVERIFY(events);
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    // Records that the target became ready in the middle of the load. If the timer fired only
    // later, the test would pass without having tried the case.
    bool turned = false;
    QTimer::singleShot(0, m_body.get(), [&] {
        turned = m_body->scheduleList()->isLoading();
        emit events->targetReady();
    });
    QVERIFY(m_body->loadScheduleFile(path));
    QVERIFY(turned);
    // loadScheduleFile() has returned but the event loop has not run since: the held Start is not
    // given from inside the load, only afterwards.
    QCOMPARE(started.size(), 0);
    QCOMPARE(refused.size(), 0);
    QTRY_COMPARE(started.size(), 1);
    // Without a server the engine refuses it afterwards; nothing else did.
    for (const QList<QVariant> &args : refused)
        QCOMPARE(args.at(0).toString(), QStringLiteral("Not connected to Tarvo."));
    QCOMPARE(started[0][0].value<QList<ScheduleEntry *>>().size(), 1000);
}

void TestBodyStart::startWaitsWhileTheEntriesAreChecked()
{
    // The file is read, its entries are being checked: -autorun's Start (the target becomes
    // ready) waits until the whole load is in.
    useUnattendedBody({});
    const QString path = longSchedule(1000);
    LoadProgress *progress = m_body->scheduleList()->loadProgress();
    progress->setThreshold(0);
    // With no pause between turns the event loop also runs during the checking of the entries;
    // otherwise that phase could pass without the timer below firing.
    progress->setTurnInterval(0);
    auto *events = m_body->findChild<TargetEvents *>();
    QVERIFY(events);
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    bool checking = false;
    // An interval of 0 fires on each turn of the event loop. A single shot would come too early,
    // while the file is still being read, so the timer keeps looking until the phase is reached.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, m_body.get(), [&] {
        // There is no dialog before the load has shown its progress, so a null pointer means: look
        // again on the next turn.
        const QProgressDialog *dialog = progress->dialog();
        if (!dialog || !dialog->labelText().contains(QStringLiteral("entries checked")))
            return;
        // Stopped before the signal is sent, so that the target is reported ready once and not on
        // each later turn.
        watch.stop();
        checking = m_body->scheduleList()->isLoading();
        emit events->targetReady();
    });
    // Must run before the load begins, because the next call does not return until the load is
    // over.
    watch.start();
    QVERIFY(m_body->loadScheduleFile(path));
    QVERIFY(checking);
    QCOMPARE(started.size(), 0);
    QCOMPARE(refused.size(), 0);
    QTRY_COMPARE(started.size(), 1);
    QCOMPARE(started[0][0].value<QList<ScheduleEntry *>>().size(), 1000);
}

void TestBodyStart::nothingToMeasureIsRefused_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty schedule") << 0 << "Nothing to measure: the schedule is empty.";
    QTest::newRow("every entry unchecked")
        << 2 << "Nothing to measure: no entry of the schedule is checked.";
}

void TestBodyStart::nothingToMeasureIsRefused()
{
    QFETCH(int, entries);
    QFETCH(QString, why);
    // The entries are valid and start out checked, so one click unchecks each. With 0 the loop
    // does nothing and the schedule stays empty.
    for (int i = 0; i < entries; ++i)
        form(addClean(QString(QChar(u'A' + i))))->Exec->click();
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    button("Go")->click();
    QCOMPARE(started.size(), 0);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused[0][0].toString(), why);
    // The box is still open after click() has returned, so it does not block the window while it
    // waits for an answer.
    QMessageBox *box = m_body->runNoticeBox();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Start refused: %1").arg(why));
}

void TestBodyStart::warningsAreLoggedAndAskedOnce()
{
    // D gets no warning. It is there to show that the count of three leaves it out while the run
    // still includes it.
    ScheduleEntry *a = addClean(QStringLiteral("A"));
    ScheduleEntry *b = addClean(QStringLiteral("B"));
    ScheduleEntry *c = addClean(QStringLiteral("C"));
    addClean(QStringLiteral("D"));
    // One file written twice, spelled differently; a comment the target would get as "?".
    form(b)->DataFile->setText(QStringLiteral("a.DAT"));
    emit form(b)->DataFile->editingFinished();
    form(c)->Comment->setText(QStringLiteral("Cu \u2603"));
    emit form(c)->Comment->editingFinished();
    // A is validated again as well: its own values are unchanged, but its warning arises from the
    // name B has now.
    for (ScheduleEntry *e : {a, b, c})
        e->validate();
    QVERIFY(a->hasWarnings() && b->hasWarnings() && c->hasWarnings());
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy logged(m_body.get(), &Body::logged);

    button("Go")->click();
    QCOMPARE(started.size(), 0);
    const QStringList warned = lines(logged).filter(QStringLiteral("Warning at Start: "));
    // Both clash warnings quote "A.dat": the one for B gives the spelling of entry 1, not its own
    // "a.DAT".
    QCOMPARE(warned,
             (QStringList{
                 QStringLiteral("Warning at Start: Entry 1 (A), File Name: Entry 2 writes the same "
                                "data file \"A.dat\"."),
                 QStringLiteral("Warning at Start: Entry 2 (B), File Name: Entry 1 writes the same "
                                "data file \"A.dat\"."),
                 QStringLiteral("Warning at Start: Entry 3 (C), Sample Description/Comment: The "
                                "comment \"Cu \u2603\" has characters outside Latin-1: the target "
                                "would receive \"Cu ?\".")}));
    QMessageBox *box = m_body->startWarningsBox();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("3 warning(s) of the checked entries. Start the run "
                                         "anyway?"));
    // Each listed once, as logged.
    QCOMPARE(box->informativeText().split(u'\n').size(), 3);
    // The box lists the warnings without the log's prefix, so that is cut off before counting. A
    // count of 1 rules out both a missing and a doubled line.
    for (const QString &w : warned)
        QCOMPARE(box->informativeText().count(w.mid(QStringLiteral("Warning at Start: ").size())),
                 1);

    box->button(QMessageBox::No)->click();
    QCOMPARE(started.size(), 0);
    QVERIFY(
        lines(logged).contains(QStringLiteral("Start cancelled: the warnings were not accepted.")));

    // Refusing once is not remembered: the next Start asks again, in the same box object, which
    // the pointer from the first question still reaches.
    button("Go")->click();
    QVERIFY(box->isVisible());
    box->button(QMessageBox::Yes)->click();
    QCOMPARE(started.size(), 1);
    // Accepting the warnings starts the whole schedule, the three entries with warnings and D.
    QCOMPARE(started[0][0].value<QList<ScheduleEntry *>>().size(), 4);
}

void TestBodyStart::unattendedStartNeedsTheWarningsAccepted_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("not accepted") << false;
    QTest::newRow("-accept-warnings") << true;
}

void TestBodyStart::unattendedStartNeedsTheWarningsAccepted()
{
    // The same window in an unattended run: no question, the option decides.
    QFETCH(bool, accept);
    useUnattendedBody(accept ? QStringList{QStringLiteral("-accept-warnings")} : QStringList());
    ScheduleEntry *a = addClean(QStringLiteral("A"));
    // A missing sample ID is a warning and not an error, so the outcome depends on the option
    // alone.
    form(a)->SampleId->clear();
    a->validate();
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    // Emitted directly, which skips the wait for the target: this test is about what the window
    // does with the request.
    emit m_body->autoRun()->startRequested();
    QCOMPARE(started.size(), accept ? 1 : 0);
    // Read at once. With the warnings accepted the engine will refuse as well for lack of a
    // server, but that comes later through its thread.
    QCOMPARE(refused.size(), accept ? 0 : 1);
    QVERIFY(!m_body->startWarningsBox());
    if (!accept)
        QCOMPARE(refused[0][0].toString(),
                 QStringLiteral("1 warning(s) of the checked entries were not accepted (start "
                                "with -accept-warnings to run anyway): Entry 1, Sample ID: Sample "
                                "ID is not specified."));
}

void TestBodyStart::silentServerIsShownAsNotAnswering()
{
    // The engine holds for a server away; the window says that it had stopped answering.
    QLineEdit *stage = lineEdit("StageName");
    const QString away = QStringLiteral("Not connected to Tarvo");
    // Comes before the hold, because the window has to know of the silence when it puts together
    // the text for the hold.
    emit m_body->tarvo()->tarvoNotAnswering();
    emit m_body->engine()->runHeld(away);
    QTRY_COMPARE(stage->toolTip(), QStringLiteral("Not connected to Tarvo (the server stopped "
                                                  "answering)"));
    // Once it has answered a log-in again, a later hold is shown as it is.
    emit m_body->tarvo()->tarvoIsReady();
    // An empty reason ends the hold. The empty tooltip is awaited, so that the text found
    // afterwards must come from the new hold.
    emit m_body->engine()->runHeld(QString());
    QTRY_COMPARE(stage->toolTip(), QString());
    emit m_body->engine()->runHeld(away);
    QTRY_COMPARE(stage->toolTip(), away);
}

void TestBodyStart::namesOneFileSystemWritesAsOneClash_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("clash");
    QTest::newRow("same") << "CuO.dat"
                          << "CuO.dat" << true;
    QTest::newRow("letter case") << "CuO.dat"
                                 << "cuo.DAT" << true;
    QTest::newRow("./") << "CuO.dat"
                        << "./CuO.dat" << true;
    // Two differences at once, the doubled slash and the letter case; both have to be evened out
    // for the names to match.
    QTest::newRow("double slash") << "run/CuO.dat"
                                  << "run//cuo.dat" << true;
    QTest::newRow("blanks at the ends") << "CuO.dat"
                                        << " CuO.dat " << true;
    QTest::newRow("other name") << "CuO.dat"
                                << "CuO_2.dat" << false;
    // The same file name in two folders gives two files, so the folder must take part in the
    // comparison.
    QTest::newRow("other folder") << "a/CuO.dat"
                                  << "b/CuO.dat" << false;
}

void TestBodyStart::namesOneFileSystemWritesAsOneClash()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, clash);
    // Entries work as plain data, without forms or a schedule; their numbers come from their place
    // in the list handed over.
    ScheduleEntry a;
    ScheduleEntry b;
    a.setText(EntryField::DataFile, first);
    b.setText(EntryField::DataFile, second);
    const QHash<ScheduleEntry *, QStringList> found = DataFileClashes::clashes({&a, &b});
    // A clash is recorded for both sides, and entries without one are not in the result at all: 2
    // or 0.
    QCOMPARE(found.size(), clash ? 2 : 0);
    // The second entry is told the first one's spelling: in the row "letter case" its text names
    // "CuO.dat", not "cuo.DAT".
    if (clash)
        QCOMPARE(found.value(&b), QStringList{QStringLiteral("Entry 1 writes the same data file "
                                                             "\"%1\".")
                                                  .arg(first.trimmed())});
}

QTEST_MAIN(TestBodyStart)
#include "tst_bodystart.moc"
