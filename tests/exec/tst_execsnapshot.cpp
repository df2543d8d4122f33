// The engine takes one snapshot of an entry's values as the entry starts, in one hand-over
// into the GUI thread, and sends that snapshot whatever is edited while the entry runs.
#include <QtTest>

#include "config/configstore.h"
#include "config/tables.h"
#include "engineharness.h"
#include "exec/execbindings.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/xraydatabase.h"

namespace
{
// A target that answers at once: moves end, the block count is `blocks`, measurements end,
// and the operator confirms every prompt.
class InstantTarget : public QObject
{
public:
    InstantTarget(EngineHarness &h, int blocks = 1)
    {
        connect(h.exec, &Exec::sendCmd, this, [&h, blocks](QString, QString, QString cmd) {
            if (cmd.startsWith(QLatin1String("SetCurrentEnergy")))
                h.post([&h] { h.exec->setMainThIsMoving(false); });
            else if (cmd.startsWith(QLatin1String("MoveSHolderTo")))
                h.post([&h] { h.exec->setSHolderIsMoving(false); });
            else if (cmd == QLatin1String("GetBlockNum"))
                h.post([&h, blocks] { h.exec->setReceivedBlockNum(blocks); });
            else if (cmd == QLatin1String("MeasDark"))
                h.post([&h] { h.exec->setInDarkMeas(false); });
            else if (cmd == QLatin1String("Start"))
                endMeasurementOf(h);
        });
        connect(h.exec, &Exec::newPrompt, this, [&h](QString, PromptType type) {
            h.post([&h, type] { h.exec->noticedPromptOk(type); });
        });
    }
};

// Hears the run's end in the GUI thread, after every command sent before it has reached the
// recorder (a spy hears the end at once in the engine's thread, ahead of those commands).
class EndWatch : public QObject
{
public:
    explicit EndWatch(EngineHarness &h)
    {
        connect(
            h.exec, &Exec::finished, this, [this] { m_ended = true; }, Qt::QueuedConnection);
    }
    bool wait()
    {
        return QTest::qWaitFor([this] { return m_ended; }, 20000);
    }

private:
    bool m_ended = false;
};

// Entry kinds of the hand-over table.
ExecEntryValues entryOfKind(const QString &kind, int k)
{
    ExecEntryValues v = k % 2 ? zincK(QString::number(k + 1)) : copperK(QString::number(k + 1));
    if (kind == QLatin1String("user blocks")) {
        v.blockDefType = 2;
        v.blocks = 1;
    } else if (kind == QLatin1String("block file")) {
        v.blockDefType = 1;
    } else if (kind == QLatin1String("dark")) {
        v.measDark = 1;
    } else if (kind == QLatin1String("unchecked")) {
        v.exec = false;
    }
    return v;
}

// Edits `e` as an operator might while it is being measured.
void editEntry(FakeEntry *e, const QString &field)
{
    ExecEntryValues &v = e->values;
    if (field == QLatin1String("holder"))
        v.holderNo = QStringLiteral("7");
    else if (field == QLatin1String("data file"))
        v.dataFile = QStringLiteral("other.dat");
    else if (field == QLatin1String("comment"))
        v.comment = QStringLiteral("edited");
    else if (field == QLatin1String("measuring times"))
        e->times = QStringLiteral("5, 9");
    else if (field == QLatin1String("dark"))
        v.measDark = 1;
    else if (field == QLatin1String("scan type")) {
        v.scanType = 1;
        v.measModeCode = 9;
    } else if (field == QLatin1String("block definition")) {
        v.blockDefType = 2;
        v.blocks = 1;
    } else if (field == QLatin1String("first node")) {
        v.nodePositions = {8700, 10079};
        v.firstNodeEnergyEV = 8700;
    }
}
} // namespace

class TestExecSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void oneHandOverPerEntry_data();
    void oneHandOverPerEntry();
    void editsWhileTheEntryRunsAreNotSent_data();
    void editsWhileTheEntryRunsAreNotSent();
    void entryBeforeIsComparedAsItWasMeasured();
    void measuringTimesForTheBlockCountAsked_data();
    void measuringTimesForTheBlockCountAsked();
    void blockFileChangedAfterItsLoadIsNotSent();

private:
    // Runs the harness's entries to the end with an instant target; false when it did not end.
    bool runToTheEnd(EngineHarness &h, int blocks = 1);
};

void TestExecSnapshot::initTestCase()
{
    Exec::registerMetaTypes();
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
}

void TestExecSnapshot::init()
{
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

bool TestExecSnapshot::runToTheEnd(EngineHarness &h, int blocks)
{
    InstantTarget target(h, blocks);
    EndWatch end(h);
    h.start();
    return end.wait();
}

void TestExecSnapshot::oneHandOverPerEntry_data()
{
    QTest::addColumn<QStringList>("kinds");
    // Reads of each entry: one by the checks at Start, one as it starts; a block file's entry is
    // read again after its file is loaded, in the same hand-over.
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<int>("started");
    QTest::newRow("standard sets") << QStringList{"standard", "standard"} << QList<int>{2, 2} << 2;
    QTest::newRow("user blocks") << QStringList{"user blocks", "user blocks"} << QList<int>{2, 2}
                                 << 2;
    QTest::newRow("block files") << QStringList{"block file", "block file"} << QList<int>{3, 3}
                                 << 2;
    QTest::newRow("dark measured") << QStringList{"dark", "standard"} << QList<int>{2, 2} << 2;
    QTest::newRow("an unchecked entry between")
        << QStringList{"standard", "unchecked", "standard"} << QList<int>{2, 2, 2} << 2;
}

void TestExecSnapshot::oneHandOverPerEntry()
{
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, reads);
    QFETCH(int, started);
    EngineHarness h;
    for (int k = 0; k < kinds.size(); ++k) {
        FakeEntry *e = h.addEntry(entryOfKind(kinds.at(k), k));
        e->blockFile = std::make_shared<ExecEntryValues>(e->values);
    }
    h.setTargetReady();
    QSignalSpy executing(h.exec, &Exec::executing);
    quint64 before = 0;
    h.inEngine([&] { before = h.exec->handOverCount(); });
    QVERIFY(runToTheEnd(h));
    QCOMPARE(executing.size(), started);
    QVERIFY(h.recorder.commands.contains(QStringLiteral("Start")));
    quint64 after = 0;
    h.inEngine([&] { after = h.exec->handOverCount(); });
    QCOMPARE(after - before, quint64(1 + started)); // Start, then one per entry
    for (int k = 0; k < kinds.size(); ++k) {
        QCOMPARE(h.access->reads.value(h.entries.at(k)), reads.at(k));
        QCOMPARE(h.entries.at(k)->blockFileLoads,
                 kinds.at(k) == QLatin1String("block file") ? 1 : 0);
    }
    QCOMPARE(h.access->readsOutsideGuiThread.load(), 0);
}

void TestExecSnapshot::editsWhileTheEntryRunsAreNotSent_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field : {"holder", "data file", "comment", "measuring times", "dark",
                              "scan type", "block definition", "first node"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

void TestExecSnapshot::editsWhileTheEntryRunsAreNotSent()
{
    // Edited while its prompts wait, after its first commands went out: the rest of the entry
    // goes out as it stood when it started.
    QFETCH(QString, field);
    QStringList unedited;
    {
        EngineHarness h;
        h.addEntry(copperK());
        h.setTargetReady();
        QVERIFY(runToTheEnd(h, 2));
        unedited = h.recorder.commands;
    }
    EngineHarness h;
    FakeEntry *e = h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    EndWatch end(h);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    QVERIFY(h.waitForCommand(QStringLiteral("SelectEdge 0")));
    editEntry(e, field);
    InstantTarget target(h, 2);
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    QVERIFY(end.wait());
    QCOMPARE(h.recorder.commands, unedited);
}

void TestExecSnapshot::entryBeforeIsComparedAsItWasMeasured()
{
    // Entry 1 is edited into entry 2's twin while it is measured: entry 2 is still asked for and
    // traced against copper at holder 1, where the beamline and the target stand.
    EngineHarness h;
    FakeEntry *first = h.addEntry(copperK("1"));
    h.addEntry(zincK("2"));
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy logs(h.exec, &Exec::traceLog);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum")));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("Start")));
    first->values = zincK("2");
    const int from = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_COMPARE(executing.size(), 2);
    QTRY_COMPARE(prompts.size(), 4);
    QVERIFY(prompts.at(3).at(0).toString().contains(QStringLiteral("(from Cu-K to Zn-K)")));
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2"), from));
    QCOMPARE(h.commandsFrom(from), QStringList({"SelectAtom 30", "SelectEdge 0",
                                                "SetCurrentEnergy 9.3586", "MoveSHolderTo 2"}));
    QTRY_VERIFY(logs.contains(
        QVariantList{QStringLiteral("ExecP = 1, new Start = 9358.6, old Start = 8679"),
                     QVariant::fromValue(ExecLog::TraceLine)}));
    QVERIFY(logs.contains(QVariantList{QStringLiteral("ExecP = 1, new Holder = 2, old Holder = 1"),
                                       QVariant::fromValue(ExecLog::TraceLine)}));
    QCOMPARE(finished.size(), 0);
}

void TestExecSnapshot::measuringTimesForTheBlockCountAsked_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("one time for every block")
        << "300" << 3 << QStringList{"SetMeasTime 0 300", "SetMeasTime 1 300", "SetMeasTime 2 300"};
    QTest::newRow("the last time beyond the text")
        << "1, 2.5" << 4
        << QStringList{"SetMeasTime 0 1", "SetMeasTime 1 2.5", "SetMeasTime 2 2.5",
                       "SetMeasTime 3 2.5"};
    QTest::newRow("commas and blanks mixed")
        << " 1,,2\t4 " << 3 << QStringList{"SetMeasTime 0 1", "SetMeasTime 1 2", "SetMeasTime 2 4"};
    QTest::newRow("an item that is no number")
        << "5 x" << 2 << QStringList{"SetMeasTime 0 5", "SetMeasTime 1 0"};
    QTest::newRow("more times than blocks") << "1 2 3" << 1 << QStringList{"SetMeasTime 0 1"};
}

void TestExecSnapshot::measuringTimesForTheBlockCountAsked()
{
    // The target answers the block count after the snapshot was taken: each block's time comes
    // from the entry's text, whatever the count.
    QFETCH(QString, times);
    QFETCH(int, blocks);
    QFETCH(QStringList, sent);
    EngineHarness h;
    h.addEntry(copperK())->times = times;
    h.setTargetReady();
    QVERIFY(runToTheEnd(h, blocks));
    QCOMPARE(h.recorder.commands.filter(QStringLiteral("SetMeasTime ")), sent);
}

void TestExecSnapshot::blockFileChangedAfterItsLoadIsNotSent()
{
    // A real entry's block file is loaded as the entry starts; the file changed while the prompts
    // wait does not change the blocks that go out.
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_FIXTURES "/beamline.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    FileDir dir;
    const QString path =
        dir.write(QStringLiteral("blocks.prm"), "QN 1\nQB 0 8700 50 4\nQB 1 9200 0 0\n");
    QVERIFY(!path.isEmpty());
    auto e = std::make_unique<ScheduleEntry>();
    e->setText(EntryField::HolderNo, QStringLiteral("1"));
    e->setChoice(EntryField::BlockDefType, 1);
    e->setText(EntryField::BlockDefFile, path);
    e->validate();
    QVERIFY2(!e->hasErrors(), qPrintable(e->errors().join(u'\n')));
    EngineHarness h;
    h.inEngine([&h] { h.exec->setEntryAccess(makeScheduleEntryAccess()); });
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy finished(h.exec, &Exec::finished);
    QList<ScheduleEntry *> list{e.get()};
    h.post([&h, list] { h.exec->start(list); });
    QTRY_VERIFY(!prompts.isEmpty());
    QVERIFY(h.waitForCommand(QStringLiteral("SelectEdge 0")));
    QVERIFY(!dir.write(QStringLiteral("blocks.prm"),
                       "QN 2\nQB 0 8800 30 2\nQB 1 9000 40 3\nQB 2 9300 0 0\n")
                 .isEmpty());
    InstantTarget target(h);
    for (const QVariantList &prompt : std::as_const(prompts))
        h.post([&h, prompt] { h.exec->noticedPromptOk(prompt.at(1).value<PromptType>()); });
    QVERIFY(QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, 20000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(h.recorder.commands.contains(QStringLiteral("SetCurrentEnergy 8.7")));
    QCOMPARE(h.recorder.commands.filter(QRegularExpression(QStringLiteral("^SetBlock"))),
             QStringList({"SetBlockUnit 0", "SetBlockNum 1", "SetBlock 0 8700 9200 0 4 50"}));
}

QTEST_MAIN(TestExecSnapshot)
#include "tst_execsnapshot.moc"
