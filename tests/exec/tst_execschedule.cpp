// The engine with real schedule entries, its status panel and the client.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "config/configstore.h"
#include "config/tables.h"
#include "engineharness.h"
#include "exec/execbindings.h"
#include "execview/engineclient.h"
#include "execview/execctrl.h"
#include "msgclient/tarvo.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/units.h"

class TestExecSchedule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void copperEntryIsReadInTheGuiThread();
    void startEnergyGoesOutInKeVWhateverTheUnit_data();
    void startEnergyGoesOutInKeVWhateverTheUnit();
    void userBlocksOfARealEntry();
    void blockFileOfARealEntryIsLoadedBeforeItsBlocksAreSent();
    void blockFileGoneAfterStartEndsTheEntryWithAnError();
    void savedUserBlocksGoOutUnchangedAsFile_data();
    void savedUserBlocksGoOutUnchangedAsFile();
    void mixedCrystalsSendEachEntrysOwnAngles_data();
    void mixedCrystalsSendEachEntrysOwnAngles();
    void absurdBlocksAreRefusedAtStart_data();
    void absurdBlocksAreRefusedAtStart();
    void blockFileTurnedAbsurdAfterStartEndsTheEntry();
    void refusedStartIsShownOnThePanel();
    void unconnectedClientRefusesTheStart();
    void removedEntryIsSkippedWithoutCrash();
    void entryEditedIntoErrorWhileWaitingEndsInError_data();
    void entryEditedIntoErrorWhileWaitingEndsInError();

private:
    void runToMoves(EngineHarness &h, const QList<ScheduleEdit *> &entries);
    QList<ScheduleEdit *> m_entries;
};

void TestExecSchedule::initTestCase()
{
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_FIXTURES "/beamline.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    Exec::registerMetaTypes();
}

static ScheduleEdit *copperEntry(const QString &holder = QStringLiteral("1"))
{
    auto *e = new ScheduleEdit;
    e->HolderNo->setText(holder);
    e->validate();
    return e;
}

// A copper entry whose blocks come from the file at `path`.
static ScheduleEdit *blockFileEntry(const QString &path)
{
    ScheduleEdit *e = copperEntry();
    e->BlockDefType->setCurrentIndex(1);
    e->BlockDefFile->setText(path);
    return e;
}

// The entries the forms show, as the engine takes them.
static QList<ScheduleEntry *> modelsOf(const QList<ScheduleEdit *> &forms)
{
    QList<ScheduleEntry *> models;
    for (ScheduleEdit *f : forms)
        models << f->entry();
    return models;
}

void TestExecSchedule::runToMoves(EngineHarness &h, const QList<ScheduleEdit *> &entries)
{
    h.inEngine([&h] { h.exec->setEntryAccess(makeScheduleEntryAccess()); });
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.post([&h, entries] { h.exec->start(modelsOf(entries)); });
    QTRY_COMPARE(prompts.size(), 3);
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
}

void TestExecSchedule::copperEntryIsReadInTheGuiThread()
{
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    const double startEV = e->selectedBlocks()->node(0)->nodePosition();
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    QCOMPARE(h.recorder.commands,
             QStringList(
                 {"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0",
                  "SetCurrentEnergy " + QString::number(startEV / 1000, 'g', 6), "MoveSHolderTo 1",
                  "SetXafsMode 1", "SelectXafsMeasMode 5", "SetXafsFileName " + e->DataFile->text(),
                  "SetXafsMeasComment " + e->Comment->text(), "SelectXafsMeasType 0", "GetBlockNum",
                  "SetMeasTime 0 " + QString::number(e->measTime(0), 'g', 6), "Start"}));
    QCOMPARE(startEV, e->edgeEnergy() - 300);
}

void TestExecSchedule::startEnergyGoesOutInKeVWhateverTheUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("eV") << 0;
    QTest::newRow("keV") << 1;
    QTest::newRow("A") << 2;
    QTest::newRow("deg") << 3;
}

void TestExecSchedule::startEnergyGoesOutInKeVWhateverTheUnit()
{
    QFETCH(int, unit);
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    e->BlockUnit->setCurrentIndex(unit);
    const double startEV = e->selectedBlocks()->node(0)->nodePosition();
    const double shown = Units::instance().keVToUnit(startEV / 1000, unit);
    QSignalSpy logs(h.exec, &Exec::traceLog);
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    QVERIFY(h.recorder.commands.contains("SetCurrentEnergy " +
                                         QString::number(startEV / 1000, 'g', 6)));
    // The trace line shows the start as the entry shows it.
    QTRY_VERIFY(!logs.isEmpty());
    QCOMPARE(logs.at(0).at(0).toString(),
             QStringLiteral("ExecP = 0, new Start = %1, old Start = %1")
                 .arg(QString::number(shown, 'g', 6)));
}

void TestExecSchedule::userBlocksOfARealEntry()
{
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    e->ScanType->setCurrentIndex(1);
    e->MeasMode->setCurrentIndex(1);
    e->BlockDefType->setCurrentIndex(2);
    e->newRequestedBlocks(3);
    e->MeasTimes->setText(QStringLiteral("2, 4"));
    QCOMPARE(e->Blocks->value(), 3);
    const OneBlocks *set = e->selectedBlocks();
    QStringList expected;
    for (int k = 0; k < 3; ++k) {
        expected << QStringLiteral("SetBlock %1 %2 %3 0 %4 %5")
                        .arg(k)
                        .arg(QString::number(set->node(k)->nodePosition(), 'g', 6),
                             QString::number(set->node(k + 1)->nodePosition(), 'g', 6),
                             QString::number(k == 0 ? 2 : 4))
                        .arg(set->node(k)->pointCount());
    }
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.commandsFrom(from),
             QStringList(
                 {"SetXafsMode 0", "SelectXafsMeasMode 2", "SetXafsFileName " + e->DataFile->text(),
                  "SetXafsMeasComment " + e->Comment->text(), "SetBlockUnit 0", "SetBlockNum 3"}) +
                 expected + QStringList({"SetXafsFileName " + e->DataFile->text(), "Start"}));
}

void TestExecSchedule::blockFileOfARealEntryIsLoadedBeforeItsBlocksAreSent()
{
    // The file's count, unit and times are what goes out, not the entry's fields before the load;
    // its node 0 (8.7 keV, the entry's own 8678.9 eV) is where the monochromator goes first.
    FileDir dir;
    const QString path =
        dir.write(QStringLiteral("two.prm"), "N 2\nU 1\nQN 2\nQB 0 8.7 20 4\nQB 1 8.9 50 6\n"
                                             "QB 2 9.1 0 0\nSN 1\nSB 0 8 10 1\nSB 1 9 0 0\n");
    QVERIFY(!path.isEmpty());
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> e(blockFileEntry(path));
    emit e->BlockDefFile->editingFinished(); // as typing the name does
    QCOMPARE(e->Blocks->value(), 1);
    QCOMPARE(e->selectedBlocks()->node(0)->nodePosition(), 8678.9);
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.recorder.commands.mid(3, 2),
             QStringList({"SetCurrentEnergy 8.7", "MoveSHolderTo 1"}));
    QCOMPARE(h.commandsFrom(from + 4),
             QStringList({"SetBlockUnit 1", "SetBlockNum 2", "SetBlock 0 8.7 8.9 0 4 20",
                          "SetBlock 1 8.9 9.1 0 6 50", "SetXafsFileName " + e->DataFile->text(),
                          "Start"}));
    QCOMPARE(e->Blocks->value(), 2);
    QCOMPARE(e->BlockUnit->currentIndex(), 1);
}

void TestExecSchedule::blockFileGoneAfterStartEndsTheEntryWithAnError()
{
    FileDir dir;
    const QString path = dir.write(QStringLiteral("gone.prm"),
                                   "QN 2\nQB 0 8700 20 4\nQB 1 8900 50 6\nQB 2 9100 0 0\n");
    QVERIFY(!path.isEmpty());
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> before(copperEntry());
    std::unique_ptr<ScheduleEdit> e(blockFileEntry(path));
    e->HolderNo->setText(QStringLiteral("2"));
    e->validate();
    QVERIFY2(!e->hasErrors(), qPrintable(e->errors().join(u'\n'))); // Start takes it
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    runToMoves(h, {before.get(), e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    // Gone after Start, while the entry before it is measured.
    QVERIFY(QFile::remove(path));
    const int from = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    const QString reason =
        QStringLiteral("Entry 2: the block file [%1] cannot be used: it does not exist.").arg(path);
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    QCOMPARE(ended.at(1).at(2).toString(), reason);
    QCOMPARE(h.errorMessage(), reason);
    // Nothing moved, nothing of blocks and no Start went out for it.
    QCOMPARE(h.commandsFrom(from), QStringList({"Stop"}));
}

// The block commands the engine sends for the selected set of `e` as it stands.
static QStringList blockCommands(ScheduleEdit *e)
{
    const OneBlocks *set = e->selectedBlocks();
    const int n = e->Blocks->value();
    QStringList commands{QStringLiteral("SetBlockUnit %1").arg(e->BlockUnit->currentIndex()),
                         QStringLiteral("SetBlockNum %1").arg(n)};
    for (int k = 0; k < n; ++k)
        commands << QStringLiteral("SetBlock %1 %2 %3 0 %4 %5")
                        .arg(k)
                        .arg(QString::number(set->nodeValue(k), 'g', 6),
                             QString::number(set->nodeValue(k + 1), 'g', 6),
                             QString::number(e->measTime(k), 'g', 6))
                        .arg(set->node(k)->pointCount());
    return commands;
}

void TestExecSchedule::savedUserBlocksGoOutUnchangedAsFile_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("unit");
    QTest::newRow("quick, 3 blocks, eV") << 0 << 3 << 0;
    QTest::newRow("quick, 1 block, deg") << 0 << 1 << 3;
    QTest::newRow("step, 5 blocks, keV") << 1 << 5 << 1;
    QTest::newRow("step, 2 blocks, A") << 1 << 2 << 2;
}

void TestExecSchedule::savedUserBlocksGoOutUnchangedAsFile()
{
    // Blocks set by hand, saved with "Save" and measured as "File": the engine loads the file at
    // its block stage and sends the count, positions, times and points that were set.
    QFETCH(int, scanType);
    QFETCH(int, count);
    QFETCH(int, unit);
    QTemporaryDir dir;
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    e->ScanType->setCurrentIndex(scanType);
    e->BlockDefType->setCurrentIndex(2);
    e->Blocks->setValue(count);
    OneBlocks *set = e->selectedBlocks();
    for (int k = 0; k <= count; ++k)
        set->node(k)->setStartText(QString::number(8700 + 150 * k));
    for (int k = 0; k < count; ++k)
        set->node(k)->setPointsText(QString::number(20 + 3 * k));
    e->MeasTimes->setText(QStringLiteral("2, 4.5"));
    e->BlockUnit->setCurrentIndex(unit);
    const QStringList expected = blockCommands(e.get());
    const QString path = dir.filePath(QStringLiteral("mine.prm"));
    e->saveBlockFile(path);
    e->BlockDefType->setCurrentIndex(1);
    e->BlockDefFile->setText(path);
    QVERIFY(e->validate() || !e->hasErrors());

    EngineHarness h;
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.commandsFrom(from + 4),
             expected + QStringList({"SetXafsFileName " + e->DataFile->text(), "Start"}));
}

void TestExecSchedule::mixedCrystalsSendEachEntrysOwnAngles_data()
{
    QTest::addColumn<bool>("si311First");
    QTest::newRow("Si(111) entry, then Si(311)") << false;
    QTest::newRow("Si(311) entry, then Si(111)") << true;
}

void TestExecSchedule::mixedCrystalsSendEachEntrysOwnAngles()
{
    // A copper entry on Si(111) and a molybdenum entry on Si(311), user blocks in "deg": each is
    // sent the angles of its own crystal, whichever entry chose a crystal last.
    QFETCH(bool, si311First);
    auto userBlocksInDeg = [](const QString &holder, const QString &element, int crystal,
                              double from) {
        ScheduleEdit *e = copperEntry(holder);
        e->TargetElm->setText(element);
        emit e->TargetElm->editingFinished();
        e->MonoCrystal->setCurrentIndex(crystal);
        e->BlockDefType->setCurrentIndex(2);
        e->Blocks->setValue(1);
        e->selectedBlocks()->node(0)->setStartText(QString::number(from));
        e->selectedBlocks()->node(1)->setStartText(QString::number(from + 500));
        e->selectedBlocks()->node(0)->setPointsText(QStringLiteral("50"));
        e->BlockUnit->setCurrentIndex(3);
        e->validate();
        return e;
    };
    std::unique_ptr<ScheduleEdit> a;
    std::unique_ptr<ScheduleEdit> b;
    if (si311First) {
        b.reset(userBlocksInDeg(QStringLiteral("2"), QStringLiteral("Mo"), 2, 19800));
        a.reset(userBlocksInDeg(QStringLiteral("1"), QStringLiteral("Cu"), 1, 8700));
    } else {
        a.reset(userBlocksInDeg(QStringLiteral("1"), QStringLiteral("Cu"), 1, 8700));
        b.reset(userBlocksInDeg(QStringLiteral("2"), QStringLiteral("Mo"), 2, 19800));
    }
    QVERIFY2(!a->hasErrors(), qPrintable(a->errors().join('\n')));
    QVERIFY2(!b->hasErrors(), qPrintable(b->errors().join('\n')));
    // First-order Bragg angles worked out here for each spacing.
    auto angle = [](double eV, double d) {
        return QString::number(std::asin(12.398424360742055 / (eV / 1000) / (2 * d)) * 180 /
                                   3.141592653589793,
                               'g', 6);
    };
    auto setBlock = [&](double from, double d) {
        return QStringLiteral("SetBlock 0 %1 %2 0 300 50")
            .arg(angle(from, d), angle(from + 500, d));
    };
    const QList<ScheduleEdit *> order = si311First ? QList<ScheduleEdit *>{b.get(), a.get()}
                                                   : QList<ScheduleEdit *>{a.get(), b.get()};
    EngineHarness h;
    runToMoves(h, order);
    QVERIFY(h.waitForCommand("MoveSHolderTo " + order.at(0)->HolderNo->text()));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start"));
    const int afterFirst = h.recorder.commands.size();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    endMeasurementOf(h);
    // The two edges lie in different mirror-mode ranges: the operator is asked first.
    QTRY_VERIFY(!prompts.isEmpty());
    for (const QVariantList &prompt : std::as_const(prompts))
        h.post([&h, prompt] { h.exec->noticedPromptOk(prompt.at(1).value<PromptType>()); });
    QVERIFY(h.waitForCommand("MoveSHolderTo " + order.at(1)->HolderNo->text(), afterFirst));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", afterFirst + 1));
    const QStringList sent = h.recorder.commands.filter(QStringLiteral("SetBlock "));
    const QString own111 = setBlock(8700, 3.13553);
    const QString own311 = setBlock(19800, 1.63747);
    // With the other entry's spacing the angles would differ.
    QVERIFY(own111 != setBlock(8700, 1.63747));
    QVERIFY(own311 != setBlock(19800, 3.13553));
    QCOMPARE(sent, si311First ? QStringList({own311, own111}) : QStringList({own111, own311}));
}

void TestExecSchedule::absurdBlocksAreRefusedAtStart_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("points") << "points"
                            << "2147483647"
                            << "Block 0 has 2147483647 points; a block has 1 to 100000.";
    QTest::newRow("time") << "times"
                          << "1e+308"
                          << "Measuring time \"1e+308\" of block 0 is not a number of seconds "
                             "above 0 and up to 86400.";
    QTest::newRow("negative time")
        << "times"
        << "-300"
        << "Measuring time \"-300\" of block 0 is not a number of seconds above 0 and up to 86400.";
    QTest::newRow("end position") << "end"
                                  << "1e+308"
                                  << "Block node 1 at 1e+308 eV is outside the reach of crystal "
                                     "Si111 (1977.1 to 113284.4 eV).";
    QTest::newRow("block file")
        << "file"
        << "QN 1\nQB 0 8700 2147483647 1e+308\nQB 1 1e+308 0 0\n"
        << "Block file odd.prm: Block node 1 at 1e+308 eV is outside the reach of crystal Si111 "
           "(1977.1 to 113284.4 eV).";
}

void TestExecSchedule::absurdBlocksAreRefusedAtStart()
{
    // The engine itself refuses a run in which an entry would send what no instrument can do.
    QFETCH(QString, what);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    e->BlockDefType->setCurrentIndex(2);
    e->Blocks->setValue(1);
    e->selectedBlocks()->node(0)->setStartText(QStringLiteral("8700"));
    e->selectedBlocks()->node(1)->setStartText(QStringLiteral("9200"));
    e->selectedBlocks()->node(0)->setPointsText(QStringLiteral("50"));
    if (what == QLatin1String("points")) {
        e->selectedBlocks()->node(0)->setPointsText(text);
    } else if (what == QLatin1String("times")) {
        e->MeasTimes->setText(text);
    } else if (what == QLatin1String("end")) {
        e->selectedBlocks()->node(1)->setStartText(text);
    } else {
        const QString path = dir.filePath(QStringLiteral("odd.prm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        e->BlockDefType->setCurrentIndex(1);
        e->BlockDefFile->setText(path);
        emit e->BlockDefFile->editingFinished(); // as typing the name does
    }
    EngineHarness h;
    h.inEngine([&h] { h.exec->setEntryAccess(makeScheduleEntryAccess()); });
    h.setTargetReady();
    QList<ScheduleEdit *> list{e.get()};
    h.post([&h, list] { h.exec->start(modelsOf(list)); });
    QTRY_COMPARE(h.errorMessage(),
                 QStringLiteral("Entry 1 cannot be measured as set (%1); the run is not started.")
                     .arg(reason));
    QVERIFY(!h.running());
    QCoreApplication::processEvents();
    QCOMPARE(h.recorder.commands, QStringList());
}

void TestExecSchedule::blockFileTurnedAbsurdAfterStartEndsTheEntry()
{
    // The file was fine at Start and is changed before the engine loads it: nothing of it is sent.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.prm"));
    auto writeFile = [&path](const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    writeFile("QN 1\nQB 0 8700 50 300\nQB 1 9200 0 0\n");
    std::unique_ptr<ScheduleEdit> before(copperEntry());
    std::unique_ptr<ScheduleEdit> e(copperEntry(QStringLiteral("2")));
    e->BlockDefType->setCurrentIndex(1);
    e->BlockDefFile->setText(path);
    QVERIFY(!e->validate() || !e->hasErrors());
    QVERIFY2(!e->hasErrors(), qPrintable(e->errors().join('\n')));
    EngineHarness h;
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    runToMoves(h, {before.get(), e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    // Changed while the entry before it is measured.
    writeFile("QN 1\nQB 0 8700 50 -1\nQB 1 9200 0 0\n");
    const int from = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_VERIFY(!h.running());
    QCOMPARE(h.errorMessage(),
             QStringLiteral("Entry 2 cannot be measured as set: Block file later.prm: Measuring "
                            "time \"-1\" of block 0 "
                            "is not a number of seconds above 0 and up to 86400."));
    QVERIFY(h.recorder.commands.filter(QStringLiteral("SetBlock")).isEmpty());
    QCOMPARE(h.commandsFrom(from), QStringList({"Stop"}));
    QTRY_COMPARE(ended.size(), 2);
    QCOMPARE(ended.last().at(1).toInt(), int(Exec::EntryEndedWithError));
}

void TestExecSchedule::refusedStartIsShownOnThePanel()
{
    EngineHarness h;
    *h.connected = false;
    ExecCtrl *panel = h.execCtrl();
    QVERIFY(panel);
    h.inEngine([&h] { h.exec->setInXafsMeas(true); });
    QTRY_VERIFY(panel->isOn(ExecCtrl::InXAFSMeas));
    h.start();
    QTRY_COMPARE(panel->errMsg(), QStringLiteral("Not connected to Tarvo."));
    QVERIFY(panel->isOn(ExecCtrl::ErrStartingXafsMeas));
    QVERIFY(!panel->isOn(ExecCtrl::InXAFSMeas));
    h.post([&h] { h.exec->setErrRemote(true, QStringLiteral(" beam lost")); });
    QTRY_COMPARE(panel->errRemoteMsg(), QStringLiteral(" beam lost"));
    QVERIFY(panel->isOn(ExecCtrl::ErrRemote));
    panel->show();
    h.post([&h] { h.exec->showExecStat(false); });
    QTRY_VERIFY(panel->isHidden());
    h.post([&h] { h.exec->showExecStat(true); });
    QTRY_VERIFY(panel->isVisible());
}

void TestExecSchedule::unconnectedClientRefusesTheStart()
{
    EngineHarness h;
    Tarvo client;
    Tarvo *c = &client;
    setUpEngineClient(h.exec, c, QStringLiteral("Dorvak.remote"));
    h.setTargetReady();
    std::unique_ptr<ScheduleEdit> e(copperEntry());
    QList<ScheduleEdit *> list{e.get()};
    h.post([&h, list] { h.exec->start(modelsOf(list)); });
    QTRY_COMPARE(h.errorMessage(), QStringLiteral("Not connected to Tarvo."));
    QVERIFY(!h.running());
}

void TestExecSchedule::removedEntryIsSkippedWithoutCrash()
{
    EngineHarness h;
    auto *first = copperEntry();
    auto *second = copperEntry(QStringLiteral("2"));
    std::unique_ptr<ScheduleEdit> third(copperEntry(QStringLiteral("3")));
    QSignalSpy executing(h.exec, &Exec::executing);
    runToMoves(h, {first, second, third.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy logs(h.exec, &Exec::log);
    // The running entry and the one after it leave the schedule during the run.
    delete second;
    delete first;
    lowerMovesOf(h);
    QTRY_COMPARE(executing.size(), 2);
    QCOMPARE(executing.at(1).at(0).toInt(), 2);
    QVERIFY(logs.contains(
        QVariantList{QStringLiteral("Entry 1 is no longer in the schedule; it is skipped."),
                     QVariant::fromValue(ExecLog::NoteLine)}));
    QVERIFY(logs.contains(
        QVariantList{QStringLiteral("Entry 2 is no longer in the schedule; it is skipped."),
                     QVariant::fromValue(ExecLog::NoteLine)}));
    // The beamline was set for copper by entry 1 and the monochromator sent to its start:
    // entry 3 has no prompt and moves the holder only.
    QVERIFY(h.waitForCommand("MoveSHolderTo 3"));
    const int edge = int(h.recorder.commands.lastIndexOf("SelectEdge 0"));
    QCOMPARE(h.recorder.commands.mid(edge + 1), QStringList({"MoveSHolderTo 3"}));
    QCOMPARE(prompts.size(), 0);
    QVERIFY(!h.recorder.commands.contains("GetBlockNum"));
}

void TestExecSchedule::entryEditedIntoErrorWhileWaitingEndsInError_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("data file outside Latin-1")
        << "DataFile" << QStringLiteral("\u9285_K")
        << QStringLiteral("The data file name \"\u9285_K\" has characters outside Latin-1: the "
                          "target would write \"?_K\".");
    QTest::newRow("holder cleared")
        << "HolderNo" << QString() << QStringLiteral("Holder No. must be specified.");
    QTest::newRow("element not known") << "TargetElm" << QStringLiteral("Xx")
                                       << QStringLiteral("Target Element must be specified.");
}

void TestExecSchedule::entryEditedIntoErrorWhileWaitingEndsInError()
{
    // Valid at Start, given an error while the entry before it is measured: nothing of it is
    // sent, and it ends in error with the first of its errors.
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    EngineHarness h;
    std::unique_ptr<ScheduleEdit> first(copperEntry());
    std::unique_ptr<ScheduleEdit> second(copperEntry(QStringLiteral("2")));
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    runToMoves(h, {first.get(), second.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    auto *edit = second->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(text);
    emit edit->editingFinished();
    QVERIFY(second->hasErrors());
    const int from = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_VERIFY(!h.running());
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWell));
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    QCOMPARE(h.errorMessage(), QStringLiteral("Entry 2 cannot be measured as set: %1").arg(error));
    QCOMPARE(h.commandsFrom(from), QStringList({"Stop"}));
}

QTEST_MAIN(TestExecSchedule)
#include "tst_execschedule.moc"
