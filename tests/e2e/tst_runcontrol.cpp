// The main window in the test process, its client on our stand-in server and target (child
// processes on 127.0.0.1): Stop and the three Resume modes, the colour of an entry the target
// failed, and a target that drops out and comes back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "../mainframe/entryform.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "runrig.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"
#include "windowconfig.h"

using namespace e2e;

namespace
{
const QColor EndedWellLook{176, 192, 192};
const QColor EndedBadlyLook{255, 192, 192};
const QColor StoppedLook{255, 214, 150};

// The commands that show where a run went: entries begun, moves, starts and stops.
QStringList milestones(const QStringList &commands)
{
    QStringList m;
    for (const QString &c : commands) {
        if (c.startsWith(QLatin1String("SelectAtom ")) ||
            c.startsWith(QLatin1String("MoveSHolderTo ")) || c == "Start" || c == "Stop")
            m << c;
        else if (c.startsWith(QLatin1String("SetCurrentEnergy ")))
            m << QStringLiteral("SetCurrentEnergy");
    }
    return m;
}
} // namespace

class TestRunControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void stopAndResume_data();
    void stopAndResume();
    void targetErrorTurnsTheEntryPink_data();
    void targetErrorTurnsTheEntryPink();
    void targetDropsAndComesBack();
    void entryBeingMeasuredTakesNoEdits();

private:
    // Server and target up, the main window connected to them with `rows` loaded.
    void openWindow(Rig &rig, const QStringList &rows);
    template <typename T> T *widget(const char *name) const
    {
        T *w = m_body->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QString currentNo() const { return widget<QLineEdit>("CurrentNo")->text(); }
    bool targetReadyLamp() const { return m_body->execCtrl()->isOn(ExecCtrl::TargetReady); }
    // Confirms every pending prompt; returns how many there were.
    int confirmPrompts();
    // Waits until the target has `stops` "Stop" and the window shows no running entry,
    // confirming prompts as they come when `confirm`. Returns the prompts confirmed
    // meanwhile, -1 on time-out.
    int runUntilStopped(const Rig &rig, int stops, bool confirm = true, int target = -1);

    std::unique_ptr<Body> m_body;
};

void TestRunControl::initTestCase()
{
    QVERIFY(setUpWindowConfig());
}

void TestRunControl::cleanup()
{
    m_body.reset();
}

void TestRunControl::openWindow(Rig &rig, const QStringList &rows)
{
    QVERIFY(rig.valid());
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    m_body = std::make_unique<Body>();
    QVERIFY(m_body->loadScheduleFile(rig.writeSchedule(rows)));
    QCOMPARE(m_body->schedule().size(), rows.size());
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    QTRY_VERIFY_WITH_TIMEOUT(targetReadyLamp(), StartMs);
}

int TestRunControl::confirmPrompts()
{
    const QList<Prompt *> pending = m_body->prompter()->prompts();
    for (Prompt *p : pending)
        p->confirm();
    return int(pending.size());
}

int TestRunControl::runUntilStopped(const Rig &rig, int stops, bool confirm, int target)
{
    int confirmed = 0;
    QElapsedTimer clock;
    clock.start();
    while (countOf(rig.commands(target), QStringLiteral("Stop")) < stops ||
           currentNo() != QLatin1String("-")) {
        if (clock.elapsed() > RunMs)
            return -1;
        if (confirm)
            confirmed += confirmPrompts();
        QTest::qWait(20);
    }
    return confirmed;
}

void TestRunControl::stopAndResume_data()
{
    QTest::addColumn<bool>("whileMeasuring");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("afterResume");
    QTest::addColumn<int>("promptsAfterResume");
    const QStringList entry2to3{"SelectAtom 29",   "Start", "SelectAtom 30", "SetCurrentEnergy",
                                "MoveSHolderTo 2", "Start", "Stop"};
    // Here and Begin both run the stopped entry again from its first stage (Here only keeps
    // the measuring flag): as the entry at index 0 it gets its three prompts and both moves.
    const QStringList again =
        QStringList{"SelectAtom 29", "SetCurrentEnergy", "MoveSHolderTo 1", "Start"} + entry2to3;
    // Stopped while the first entry's three prompts wait: they are confirmed while stopped.
    QTest::newRow("prompts pending, This(here)") << false << "ResumeFromHere" << again << 5;
    QTest::newRow("prompts pending, This(Begin)") << false << "ResumeFromInit" << again << 5;
    // The first entry was set up (its prompts confirmed) but nothing moved: the next entry has
    // the same edge and holder, and is moved there.
    QTest::newRow("prompts pending, Next")
        << false << "ResumeFromNext"
        << QStringList{"SelectAtom 29", "SetCurrentEnergy", "MoveSHolderTo 1"} + entry2to3.mid(1)
        << 2;
    // Stopped during the first measurement: "Stop" ends it on the target.
    QTest::newRow("measuring, This(here)") << true << "ResumeFromHere" << again << 5;
    QTest::newRow("measuring, This(Begin)") << true << "ResumeFromInit" << again << 5;
    QTest::newRow("measuring, Next") << true << "ResumeFromNext" << entry2to3 << 2;
}

void TestRunControl::stopAndResume()
{
    QFETCH(bool, whileMeasuring);
    QFETCH(QString, mode);
    QFETCH(QStringList, afterResume);
    QFETCH(int, promptsAfterResume);
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    QStringList rows = threeEntries();
    // A step scan of 620 points at 1 s: several seconds at the time scale, time to press Stop.
    if (whileMeasuring)
        rows[0] = row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                      QStringLiteral("CuO_A"), QStringLiteral("Step"));
    openWindow(rig, rows);

    widget<QPushButton>("Go")->click();
    QVERIFY(rig.waitForCommand(QStringLiteral("SelectEdge")));
    QTRY_COMPARE_WITH_TIMEOUT(m_body->prompter()->prompts().size(), 3, StartMs);
    if (whileMeasuring) {
        QCOMPARE(confirmPrompts(), 3);
        QVERIFY(rig.waitForCommand(QStringLiteral("Start")));
    }
    QCOMPARE(currentNo(), QStringLiteral("1"));
    widget<QPushButton>("Stop")->click();
    QVERIFY(runUntilStopped(rig, 1, false) >= 0);
    const QStringList beforeResume = rig.commands();
    QCOMPARE(beforeResume.last(), QStringLiteral("Stop"));
    QCOMPARE(countOf(beforeResume, QStringLiteral("SelectAtom")), 1);
    // Stopped by the operator, whether it measured or not: never shown as ended well.
    QCOMPARE(backgroundOf(formOf(m_body->schedule()[0])), StoppedLook);
    // The prompts outlive the stop; confirming them now lowers the engine's flags.
    QCOMPARE(confirmPrompts(), whileMeasuring ? 0 : 3);

    widget<QRadioButton>(qPrintable(mode))->setChecked(true);
    widget<QPushButton>("Resume")->click();
    const int prompts = runUntilStopped(rig, 2);
    QVERIFY2(prompts >= 0, qPrintable(rig.commands().join('\n')));
    QCOMPARE(milestones(rig.commands().mid(beforeResume.size())), afterResume);
    QCOMPARE(prompts, promptsAfterResume);
    QCOMPARE(backgroundOf(formOf(m_body->schedule()[2])), EndedWellLook);
}

void TestRunControl::targetErrorTurnsTheEntryPink_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("failedEntry");
    QTest::addColumn<QString>("shownError");
    const QString notStarted = QStringLiteral("The measurement could not be started.");
    QTest::newRow("first start fails") << QStringList{"--fail-start", "1"} << 0 << notStarted;
    QTest::newRow("second start fails") << QStringList{"--fail-start", "2"} << 1 << notStarted;
    QTest::newRow("second holder move fails")
        << QStringList{"--fail-holder", "2"} << 2 << QString();
    QTest::newRow("second file name refused")
        << QStringList{"--refuse", "SetXafsFileName:2"} << 1
        << "Entry 2: Dorvak refused \"SetXafsFileName CuO_B\": Er: SetXafsFileName CuO_B refused "
           "on purpose.";
    QTest::newRow("error event on the third mode")
        << QStringList{"--refuse-event", "SelectXafsMeasMode:3"} << 2
        << "Entry 3: Dorvak reported an error: SelectXafsMeasMode 1: refused on purpose.";
    QTest::newRow("no block count")
        << QStringList{"--block-count", "0"} << 0
        << "Entry 1: Dorvak answered GetBlockNum with [0], not a block count; no measuring time "
           "can be set.";
}

void TestRunControl::targetErrorTurnsTheEntryPink()
{
    QFETCH(QStringList, fault);
    QFETCH(int, failedEntry);
    QFETCH(QString, shownError);
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget(fault));
    openWindow(rig, threeEntries());
    widget<QPushButton>("Go")->click();
    QVERIFY(runUntilStopped(rig, 1) >= 0);

    const QStringList commands = rig.commands();
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    QCOMPARE(perEntry(commands).size(), failedEntry + 1);
    // The entries before it keep the look of having ended well, those after it of not yet run.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(backgroundOf(formOf(m_body->schedule()[i])), i < failedEntry    ? EndedWellLook
                                                              : i == failedEntry ? EndedBadlyLook
                                                                                 : QColor());
    QCOMPARE(currentNo(), QStringLiteral("-"));
    if (!shownError.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(m_body->execCtrl()->errMsg().contains(shownError), StartMs);
        QVERIFY(m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(m_body->execCtrl()->isOn(ExecCtrl::ErrSHolderMove), StartMs);
    }
}

void TestRunControl::targetDropsAndComesBack()
{
    Rig rig;
    QVERIFY(rig.startServer());
    // RemoteOn, SetAutoModeEnable 0 and the first entry's twelve commands up to its Start:
    // the target drops while the engine waits for the end of that measurement.
    QVERIFY(rig.startTarget({QStringLiteral("--disconnect-after"), QStringLiteral("14")}));
    openWindow(rig, threeEntries());
    widget<QPushButton>("Go")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_body->prompter()->prompts().size(), 3, StartMs);
    QCOMPARE(confirmPrompts(), 3);
    QVERIFY2(rig.waitForTargetEnd(), qPrintable(rig.commands(0).join('\n')));
    QCOMPARE(rig.commands(0).last(), QStringLiteral("Start"));
    // The server reports the target gone: not ready, but the run is not ended by it.
    QTRY_VERIFY_WITH_TIMEOUT(!targetReadyLamp(), StartMs);
    QCOMPARE(currentNo(), QStringLiteral("1"));

    // A new target process logs in: it is greeted like the first one.
    QVERIFY(rig.startTarget());
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs, 1));
    QTRY_VERIFY_WITH_TIMEOUT(targetReadyLamp(), StartMs);

    // Nothing from before the loss is trusted: the new target gets "Stop" and the interrupted
    // entry from its first stage, without the beamline prompts already confirmed, and the run
    // ends by itself.
    const int prompts = runUntilStopped(rig, 2, true, 1);
    QVERIFY2(prompts >= 0, qPrintable(rig.commands(1).join('\n')));
    QCOMPARE(prompts, 2); // the third entry's, as without the loss (see stopAndResume, Next)
    const QStringList second = rig.commands(1);
    QCOMPARE(second.mid(0, 4), (QStringList{"RemoteOn", "Stop", "SetAutoModeEnable 0", "IsBusy"}));
    QCOMPARE(second.at(4), QStringLiteral("SelectAtom 29"));
    QCOMPARE(milestones(second),
             QStringList({"Stop", "SelectAtom 29", "SetCurrentEnergy", "MoveSHolderTo 1", "Start",
                          "SelectAtom 29", "Start", "SelectAtom 30", "SetCurrentEnergy",
                          "MoveSHolderTo 2", "Start", "Stop"}));
    QCOMPARE(backgroundOf(formOf(m_body->schedule()[2])), EndedWellLook);
}

void TestRunControl::entryBeingMeasuredTakesNoEdits()
{
    // Typed into while it is measured, the entry keeps showing what the target was sent; an
    // entry waiting for its turn takes the edit and is measured with it.
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    QStringList rows = threeEntries();
    rows[0] = row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                  QStringLiteral("CuO_A"), QStringLiteral("Step"));
    openWindow(rig, rows);
    ScheduleEntry *measured = m_body->schedule()[0];
    ScheduleEntry *waiting = m_body->schedule()[2];
    widget<QPushButton>("Go")->click();
    QVERIFY(rig.waitForCommand(QStringLiteral("SelectEdge")));
    QTRY_COMPARE_WITH_TIMEOUT(m_body->prompter()->prompts().size(), 3, StartMs);
    QCOMPARE(confirmPrompts(), 3);
    QVERIFY(rig.waitForCommand(QStringLiteral("Start")));
    QCOMPARE(countOf(rig.commands(), QStringLiteral("Stop")), 0);

    QTest::keyClick(formOf(measured)->DataFile, Qt::Key_End);
    QTest::keyClicks(formOf(measured)->DataFile, QStringLiteral("_new"));
    QTest::keyClicks(formOf(measured)->HolderNo, QStringLiteral("7"));
    QTest::keyClick(formOf(measured)->ScanType, Qt::Key_Up);
    QTest::keyClick(formOf(measured)->Exec, Qt::Key_Space);
    QTest::keyClick(formOf(waiting)->DataFile, Qt::Key_End);
    QTest::keyClicks(formOf(waiting)->DataFile, QStringLiteral("_2"));
    QCOMPARE(formOf(measured)->DataFile->text(), QStringLiteral("CuO_A"));
    QCOMPARE(formOf(measured)->HolderNo->text(), QStringLiteral("1"));
    QCOMPARE(formOf(measured)->ScanType->currentIndex(), 1);
    QVERIFY(formOf(measured)->Exec->isChecked());
    QCOMPARE(formOf(waiting)->DataFile->text(), QStringLiteral("ZnO_K_2"));

    QVERIFY(runUntilStopped(rig, 1) >= 0);
    const QList<QStringList> entries = perEntry(rig.commands());
    QCOMPARE(entries.size(), 3);
    QVERIFY(entries[0].contains(QStringLiteral("SetXafsFileName CuO_A")));
    QVERIFY(entries[2].contains(QStringLiteral("SetXafsFileName ZnO_K_2")));
    QCOMPARE(backgroundOf(formOf(measured)), EndedWellLook);
    QCOMPARE(formOf(measured)->DataFile->text(), QStringLiteral("CuO_A"));
    // Once it has ended it takes edits again.
    QTest::keyClick(formOf(measured)->DataFile, Qt::Key_End);
    QTest::keyClicks(formOf(measured)->DataFile, QStringLiteral("_again"));
    QCOMPARE(formOf(measured)->DataFile->text(), QStringLiteral("CuO_A_again"));
}

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
