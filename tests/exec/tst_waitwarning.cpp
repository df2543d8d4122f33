// A flag that holds the run longer than WAIT_WARNING_SEC is reported in the log and on the
// status panel, by name and with the time it was raised, again at every interval, without
// changing the run; 0 turns the report off.
#include <QtTest>

#include <QRegularExpression>

#include "config/configstore.h"
#include "config/tables.h"
#include "engineharness.h"
#include "exec/execbindings.h"
#include "execview/execctrl.h"

namespace
{
const QRegularExpression
    heldLine(QStringLiteral("^\"(.+)\" has held the run since (\\d\\d:\\d\\d:\\d\\d)\\.$"));

// The engine's log lines, delivered in this thread as the log window gets them.
struct LogLines {
    QObject context;
    QStringList lines;
    explicit LogLines(Exec *exec)
    {
        QObject::connect(exec, &Exec::log, &context,
                         [this](const QString &msg, ExecLog::Kind) { lines << msg; });
    }
    QStringList heldBy(const QString &flag) const
    {
        QStringList out;
        for (const QString &l : lines) {
            const QRegularExpressionMatch m = heldLine.match(l);
            if (m.hasMatch() && m.captured(1) == flag)
                out << l;
        }
        return out;
    }
};
} // namespace

class TestWaitWarning : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void heldFlagIsReportedAgainAtEveryInterval();
    void panelNamesEveryHeldFlagUntilItIsLowered();
    void zeroTurnsTheReportOff();
    void limitFromConfiguration_data();
    void limitFromConfiguration();

private:
    void startHeldByPrompts(EngineHarness &h, int limitSec);
};

void TestWaitWarning::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

// The first entry always asks for the three beamline prompts; left unanswered, they hold.
void TestWaitWarning::startHeldByPrompts(EngineHarness &h, int limitSec)
{
    h.inEngine([&h, limitSec] { h.exec->setWaitWarningSec(limitSec); });
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
}

void TestWaitWarning::heldFlagIsReportedAgainAtEveryInterval()
{
    EngineHarness h;
    LogLines logs(h.exec);
    const QTime before = QTime::currentTime();
    QElapsedTimer sinceStart;
    sinceStart.start();
    startHeldByPrompts(h, 1);
    const QTime after = QTime::currentTime();
    QTRY_VERIFY_WITH_TIMEOUT(logs.heldBy(QStringLiteral("IC Gases Changing")).size() >= 2, 10000);
    const qint64 elapsedSec = sinceStart.elapsed() / 1000;

    const QStringList gases = logs.heldBy(QStringLiteral("IC Gases Changing"));
    QCOMPARE(gases.at(1), gases.at(0)); // the same flag, raised at the same moment
    QVERIFY2(gases.size() <= elapsedSec,
             qPrintable(QStringLiteral("%1 reports in %2 s").arg(gases.size()).arg(elapsedSec)));
    const QTime since =
        QTime::fromString(heldLine.match(gases.at(0)).captured(2), QStringLiteral("hh:mm:ss"));
    QVERIFY(since.isValid());
    if (after >= before) // not across midnight
        QVERIFY2(since >= before.addMSecs(-before.msec()) && since <= after,
                 qPrintable(gases.at(0)));
    QTRY_VERIFY(!logs.heldBy(QStringLiteral("Higher Order Cut is Changing")).isEmpty());
    QTRY_VERIFY(!logs.heldBy(QStringLiteral("Monochromator is Changing")).isEmpty());

    // The run itself is unchanged: still at its first stages, nothing more sent.
    QVERIFY(h.running());
    QCOMPARE(h.recorder.commands,
             (QStringList{"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0"}));
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY(
        panel->waitMsg().contains(QStringLiteral("\"IC Gases Changing\" has held the run since")));

    // A stop takes the note off the panel.
    h.post([&h] { h.exec->stop(true); });
    QTRY_VERIFY(panel->waitMsg().isEmpty());
}

void TestWaitWarning::panelNamesEveryHeldFlagUntilItIsLowered()
{
    EngineHarness h;
    startHeldByPrompts(h, 1);
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    // Monochromator and holder move; neither end event comes.
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->waitMsg().contains(QStringLiteral("\"Main Th is Moving\" has held the run since")) &&
            panel->waitMsg().contains(
                QStringLiteral("\"Sample Holder is Moving\" has held the run since")),
        10000);
    QVERIFY(!panel->waitMsg().contains(QStringLiteral("IC Gases Changing"))); // lowered by its Ok

    h.post([&h] { h.exec->setMainThIsMoving(false); });
    QTRY_VERIFY_WITH_TIMEOUT(!panel->waitMsg().contains(QStringLiteral("Main Th is Moving")),
                             10000);
    QVERIFY(panel->waitMsg().contains(QStringLiteral("Sample Holder is Moving")));
    h.post([&h] { h.exec->setSHolderIsMoving(false); });
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum")));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("Start")));
    // Waiting for the end of the measurement is a hold like any other.
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->waitMsg().startsWith(QStringLiteral("\"In XAFS Meas\" has held the run since")),
        10000);
    QVERIFY(!panel->waitMsg().contains(QStringLiteral("Sample Holder is Moving")));
}

void TestWaitWarning::zeroTurnsTheReportOff()
{
    EngineHarness h;
    LogLines logs(h.exec);
    startHeldByPrompts(h, 0);
    QVERIFY(h.settle(250)); // at least 2.5 s of held ticks
    QCoreApplication::processEvents();
    for (const QString &l : logs.lines)
        QVERIFY2(!heldLine.match(l).hasMatch(), qPrintable(l));
    QVERIFY(h.execCtrl()->waitMsg().isEmpty());
    QVERIFY(h.running());
}

void TestWaitWarning::limitFromConfiguration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    // In this order: the first row sees no definition of the key at all.
    QTest::newRow("not configured") << QString() << 600;
    QTest::newRow("seconds") << "30" << 30;
    QTest::newRow("blanks around") << " 45 " << 45;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("not a number") << "ten" << 600;
    QTest::newRow("beyond int") << "99999999999" << 600;
}

void TestWaitWarning::limitFromConfiguration()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    if (!text.isNull())
        ConfigStore::instance().set(QStringLiteral("WAIT_WARNING_SEC"), text,
                                    QLatin1Char(' ') + text);
    QCOMPARE(waitWarningSecFromConfig(), seconds);
}

QTEST_MAIN(TestWaitWarning)
#include "tst_waitwarning.moc"
