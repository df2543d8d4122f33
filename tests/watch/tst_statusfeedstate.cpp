// The status service's snapshot takes the stage, the lamps, what the run waits for and the
// engine's messages from the published run state, not from the status panel or the stage field.
#include <QtTest>

#include <memory>

#include "../e2e/windowconfig.h"
#include "exec/runstate.h"
#include "execview/execctrl.h"
#include "mainframe/body.h"
#include "mainframe/statusfeed.h"
#include "schedule/scheduleentry.h"
#include "watch/runstates.h"

namespace
{
// A run of the window's first entry, measured now.
class OneEntryRun : public RunStateSource
{
public:
    // The entry is not owned; the parent owns this source.
    OneEntryRun(const QObject *entry, QObject *parent) : RunStateSource(parent), m_entry(entry) {}
    WatchRunState runState() const override { return WatchRunState::Running; }
    WatchHold hold() const override { return WatchHold::None; }
    QString heldWhy() const override { return QString(); }
    int runSize() const override { return 1; }
    // The run holds one entry, at step 0; another object gets -1, meaning it is not in the run.
    int stepOf(const QObject *entry) const override { return entry == m_entry ? 0 : -1; }
    int currentStep() const override { return 0; }
    WatchEntryState entryState(int) const override { return WatchEntryState::Measuring; }
    QDateTime entryStart(int) const override { return QDateTime::currentDateTime(); }
    QDateTime entryEnd(int) const override { return QDateTime(); }
    QString entryMessage(int) const override { return QString(); }

private:
    // Compared by address and not read through.
    const QObject *m_entry;
};
} // namespace

// Publishes a RunState, makes the panel disagree with it, and checks that StatusFeed's snapshot
// follows the published state. OneEntryRun supplies the run itself, so no measurement is started.
class TestStatusFeedState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void snapshotReadsThePublishedState();
};

void TestStatusFeedState::initTestCase()
{
    QVERIFY(e2e::setUpWindowConfig());
    e2e::setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("0"));
    e2e::setConfig(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"));
    e2e::setConfig(QStringLiteral("STATUS_HTTP_TOKEN"), QStringLiteral("feedstate-token"));
}

void TestStatusFeedState::snapshotReadsThePublishedState()
{
    auto body = std::make_unique<Body>();
    StatusFeed *feed = body->findChild<StatusFeed *>();
    QVERIFY(feed);
    QVERIFY(body->loadScheduleFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv")));
    QVERIFY(!body->schedule().isEmpty());
    // Set after the schedule is loaded, because the source needs its first entry. The feed is its
    // parent and deletes it.
    feed->setRunStates(new OneEntryRun(body->schedule().first(), feed));
    feed->entriesChanged();

    RunState state;
    state.running = true;
    state.currentEntry = 0;
    // The stage and its text differ on purpose in this test: the snapshot's stage has to be the
    // text, "In Meas.", and not something derived from the enum value.
    state.stage = RunStage::OneMeasEnd;
    state.stageText = QStringLiteral("In Meas.");
    state.setLamp(RunLamp::TargetIsReady, true);
    state.setLamp(RunLamp::InXafsMeas, true);
    state.setLamp(RunLamp::BusyAskingBlockNum, true);
    state.setLamp(RunLamp::ErrRemote, true); // shown, but the run does not wait for it
    state.errorMessage = QStringLiteral("Er: start refused");
    state.remoteErrorMessage = QStringLiteral("remote trouble");
    state.waitWarning = QStringLiteral("\"In XAFS Meas\" has held the run since 01:02:03.");
    body->runState()->publish(state);
    // The panel shows the state too; made to disagree, it leaves the snapshot to the state.
    body->execCtrl()->setLamp(ExecCtrl::TargetReady, false);
    // These calls come after publish(), since the panel shows the published state and would
    // otherwise overwrite them.
    body->execCtrl()->setErrMsg(QString());
    body->execCtrl()->setErrRemoteMsg(QString());

    const StatusSnapshot s = feed->build();
    QCOMPARE(s.current, 0);
    QCOMPARE(s.stage, QStringLiteral("In Meas."));
    // Four lamps are on but two hold the run: the ready lamp and the remote error lamp are left
    // out.
    QCOMPARE(s.waitingFor,
             (QStringList{QStringLiteral("inXafsMeas"), QStringLiteral("busyAskingBlockNum")}));
    // The snapshot lists the lamps that are off too, hence the filter below.
    QCOMPARE(s.lamps.size(), RunState::LampCount);
    QStringList on;
    for (const auto &lamp : s.lamps) {
        if (lamp.on)
            on << lamp.name;
    }
    // The order is the snapshot's own and not that of the setLamp() calls: errRemote was set last
    // but comes before busyAskingBlockNum.
    QCOMPARE(on, (QStringList{QStringLiteral("targetIsReady"), QStringLiteral("inXafsMeas"),
                              QStringLiteral("errRemote"), QStringLiteral("busyAskingBlockNum")}));
    // Follows the published TargetIsReady lamp, although the panel's own lamp was switched off
    // above.
    QVERIFY(s.targetConnected);
    QCOMPARE(s.errorMessage, QStringLiteral("Er: start refused"));
    QCOMPARE(s.remoteErrorMessage, QStringLiteral("remote trouble"));
    QCOMPARE(s.waitWarning, state.waitWarning);

    // The target gone and the run no longer held: the next snapshot says so.
    state.setLamp(RunLamp::TargetIsReady, false);
    // ErrRemote stays on in this second state, so the empty waitingFor below shows again that it
    // does not hold the run.
    state.setLamp(RunLamp::InXafsMeas, false);
    state.setLamp(RunLamp::BusyAskingBlockNum, false);
    state.stageText = QStringLiteral("One Meas. End");
    body->runState()->publish(state);
    // There is no entriesChanged() before this build(): a newly published state is enough for the
    // stage and the lamps to be renewed.
    const StatusSnapshot after = feed->build();
    QVERIFY(!after.targetConnected);
    QVERIFY(after.waitingFor.isEmpty());
    QCOMPARE(after.stage, QStringLiteral("One Meas. End"));
}

QTEST_MAIN(TestStatusFeedState)
#include "tst_statusfeedstate.moc"
