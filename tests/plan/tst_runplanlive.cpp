// The main window in the test process on our stand-in server and target: the operator
// actions foreseen before Start are exactly the prompts the engine then raises, and each
// entry that ends well corrects the estimates; an entry stopped is timed before the run ends.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../e2e/runrig.h"
#include "../e2e/windowconfig.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/runplanner.h"
#include "mainframe/runplanview.h"
#include "mainframe/runprogress.h"
#include "schedule/scheduleedit.h"

using namespace e2e;

namespace
{
QString promptName(int type)
{
    switch (type) {
    case PromptICGases:
        return QStringLiteral("gases");
    case PromptHOCMMode:
        return QStringLiteral("mirror");
    case PromptMonoMode:
        return QStringLiteral("mono");
    default:
        return QStringLiteral("?");
    }
}
} // namespace

class TestRunPlanLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void foreseenPromptsAreTheEnginesAndEntriesTeach();
    void aStoppedEntryIsTimedBeforeTheRunEnds();
};

void TestRunPlanLive::initTestCase()
{
    QVERIFY(setUpWindowConfig());
}

void TestRunPlanLive::foreseenPromptsAreTheEnginesAndEntriesTeach()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(QDir::setCurrent(rig.path(QString()))); // the log and run report stay in the rig
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));

    // The mirror changes mode at 9.5 keV, the monochromator at 22 keV: gases and mirror before
    // zinc, gases before molybdenum, gases and monochromator before silver.
    const QStringList rows{row("1", "CuO A", "Cu", "CuO_A"), row("1", "CuO B", "Cu", "CuO_B"),
                           row("2", "ZnO A", "Zn", "ZnO_A"), row("2", "ZnO B", "Zn", "ZnO_B"),
                           row("3", "MoO3", "Mo", "MoO3_K"), row("4", "Ag foil", "Ag", "Ag_K")};
    auto body = std::make_unique<Body>();
    QVERIFY(body->loadScheduleFile(rig.writeSchedule(rows)));
    QCOMPARE(body->schedule().size(), rows.size());
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    QTRY_VERIFY_WITH_TIMEOUT(body->execCtrl()->isOn(ExecCtrl::TargetReady), StartMs);

    RunPlanner *planner = body->runPlanner();
    planner->refresh();
    QStringList foreseen;
    for (const OperatorAction &a : planner->plan().actions) {
        if (a.gases)
            foreseen << QStringLiteral("%1:gases").arg(a.number);
        if (a.hocm)
            foreseen << QStringLiteral("%1:mirror").arg(a.number);
        if (a.mono)
            foreseen << QStringLiteral("%1:mono").arg(a.number);
    }
    QCOMPARE(foreseen, (QStringList{"1:gases", "1:mirror", "1:mono", "3:gases", "3:mirror",
                                    "5:gases", "6:gases", "6:mono"}));

    // What the engine raises, with the entry it is running as the window shows it.
    QStringList raised;
    auto *currentNo = body->findChild<QLineEdit *>(QStringLiteral("CurrentNo"));
    connect(
        body->engine(), &Exec::newPrompt, this,
        [&raised, currentNo](const QString &, PromptType type) {
            raised << QStringLiteral("%1:%2").arg(currentNo->text(), promptName(type));
        },
        Qt::QueuedConnection);
    QSignalSpy logged(body.get(), &Body::logged);

    body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QElapsedTimer clock;
    clock.start();
    while (countOf(rig.commands(), QStringLiteral("Stop")) < 1 ||
           currentNo->text() != QLatin1String("-")) {
        QVERIFY2(clock.elapsed() < RunMs, "the run did not end");
        for (Prompt *p : body->prompter()->prompts())
            p->confirm();
        QTest::qWait(20);
    }
    QCOMPARE(raised, foreseen);

    QStringList lines;
    for (const QList<QVariant> &args : logged)
        lines << args.at(0).toString();
    QCOMPARE(lines.filter(QStringLiteral("Expected prompt before ")).size(), 4);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Entry \\d took "))).size(),
             rows.size());
    QCOMPARE(planner->estimator().sampleCount(0), rows.size());
    QTRY_VERIFY_WITH_TIMEOUT(
        body->runPlanView()->remainingText().startsWith(QStringLiteral("Schedule takes about")),
        StartMs);
}

// Stop during a measurement whose end never comes: the engine lowers its run, then ends the open
// entry. The planner takes the entry's end first and the run's end after it.
void TestRunPlanLive::aStoppedEntryIsTimedBeforeTheRunEnds()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(QDir::setCurrent(rig.path(QString())));
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--lose-end"), QStringLiteral("1")}));
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    auto body = std::make_unique<Body>();
    QVERIFY(body->loadScheduleFile(rig.writeSchedule({row("1", "CuO A", "Cu", "CuO_A")})));
    QTRY_VERIFY_WITH_TIMEOUT(body->execCtrl()->isOn(ExecCtrl::TargetReady), StartMs);

    body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(body->prompter()->prompts().size(), 3, StartMs);
    for (Prompt *p : body->prompter()->prompts())
        p->confirm();
    QVERIFY(rig.waitForCommand(QStringLiteral("Start")));
    RunPlanner *planner = body->runPlanner();
    QTRY_VERIFY_WITH_TIMEOUT(planner->isRunning(), StartMs);
    body->findChild<QPushButton *>(QStringLiteral("Stop"))->click();
    // The engine's "finished" comes after every state of the stop.
    QTRY_VERIFY_WITH_TIMEOUT(!body->runProgress()->isRunning(), StartMs);
    QVERIFY(!planner->isRunning());
    QVERIFY(planner->estimateOf(body->schedule().at(0)).measuredSec >= 0);
    QCOMPARE(planner->estimator().sampleCount(0), 0); // a stopped entry teaches nothing
}

QTEST_MAIN(TestRunPlanLive)
#include "tst_runplanlive.moc"
