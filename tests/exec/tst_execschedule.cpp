// The engine with real schedule entries, its status panel and the client.
#include <QtTest>

#include "config/configstore.h"
#include "config/tables.h"
#include "engineharness.h"
#include "exec/execbindings.h"
#include "execview/engineclient.h"
#include "execview/execctrl.h"
#include "msgclient/tarvo.h"
#include "schedule/blockfile.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/xraydatabase.h"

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
    void blockFileIsReadOnceAsItsEntryStarts();
    void refusedStartIsShownOnThePanel();
    void unconnectedClientRefusesTheStart();
    void removedEntryIsSkippedWithoutCrash();
    void entryEditedIntoErrorWhileWaitingEndsInError_data();
    void entryEditedIntoErrorWhileWaitingEndsInError();

private:
    void runToMoves(EngineHarness &h, const QList<ScheduleEntry *> &entries);
};

void TestExecSchedule::initTestCase()
{
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_FIXTURES "/beamline.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    Exec::registerMetaTypes();
}

// The fixture: a new entry (copper K at 8978.9 eV, quick scan, standard XAFS set from R-300 to
// R+1100, measuring time 300, data file "Cu-0001.dat", comment "Cu Reference") on `holder`.
static ScheduleEntry *copperEntry(const QString &holder = QStringLiteral("1"))
{
    auto *e = new ScheduleEntry;
    e->setText(EntryField::HolderNo, holder);
    e->validate();
    return e;
}

// A copper entry whose blocks come from the file at `path`.
static ScheduleEntry *blockFileEntry(const QString &path)
{
    ScheduleEntry *e = copperEntry();
    e->setChoice(EntryField::BlockDefType, 1);
    e->setText(EntryField::BlockDefFile, path);
    return e;
}

void TestExecSchedule::runToMoves(EngineHarness &h, const QList<ScheduleEntry *> &entries)
{
    h.inEngine([&h] { h.exec->setEntryAccess(makeScheduleEntryAccess()); });
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.post([&h, entries] { h.exec->start(entries); });
    QTRY_COMPARE(prompts.size(), 3);
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
}

void TestExecSchedule::copperEntryIsReadInTheGuiThread()
{
    EngineHarness h;
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    // The monochromator goes to node 0, R-300 of the edge, in keV.
    QCOMPARE(h.recorder.commands,
             QStringList({"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0",
                          "SetCurrentEnergy 8.6789", "MoveSHolderTo 1", "SetXafsMode 1",
                          "SelectXafsMeasMode 5", "SetXafsFileName Cu-0001.dat",
                          "SetXafsMeasComment Cu Reference", "SelectXafsMeasType 0", "GetBlockNum",
                          "SetMeasTime 0 300", "Start"}));
}

void TestExecSchedule::startEnergyGoesOutInKeVWhateverTheUnit_data()
{
    // Node 0 at 8678.9 eV as the entry shows it: the wavelength is hc / 8.6789 keV, the angle
    // that of Si(111) (d = 3.13553 A), the crystal chosen for the copper edge.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eV") << 0 << "8678.9";
    QTest::newRow("keV") << 1 << "8.6789";
    QTest::newRow("A") << 2 << "1.42857";
    QTest::newRow("deg") << 3 << "13.1678";
}

void TestExecSchedule::startEnergyGoesOutInKeVWhateverTheUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, shown);
    EngineHarness h;
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    e->setChoice(EntryField::BlockUnit, unit);
    QSignalSpy logs(h.exec, &Exec::traceLog);
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    QCOMPARE(h.recorder.commands.filter(QStringLiteral("SetCurrentEnergy")),
             QStringList({"SetCurrentEnergy 8.6789"}));
    // The trace line shows the start as the entry shows it.
    QTRY_VERIFY(!logs.isEmpty());
    QCOMPARE(logs.at(0).at(0).toString(),
             QStringLiteral("ExecP = 0, new Start = %1, old Start = %1").arg(shown));
}

void TestExecSchedule::userBlocksOfARealEntry()
{
    // The step set of the standard XAFS set cut to three blocks, R+50, R+500 of
    // the 8978.9 eV edge, with 40, 300 and 180 points from its steps of 6.5, 0.3 and 2.5 eV.
    EngineHarness h;
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    e->setChoice(EntryField::ScanType, 1);
    e->setChoice(EntryField::MeasMode, 1);
    e->setChoice(EntryField::BlockDefType, 2);
    e->newRequestedBlocks(3);
    e->setText(EntryField::MeasTimes, QStringLiteral("2, 4"));
    QCOMPARE(e->blocks(), 3);
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(
        h.commandsFrom(from),
        QStringList({"SetXafsMode 0", "SelectXafsMeasMode 2", "SetXafsFileName Cu-0001.dat",
                     "SetXafsMeasComment Cu Reference", "SetBlockUnit 0", "SetBlockNum 3",
                     "SetBlock 0 8678.9 8938.9 0 2 40", "SetBlock 1 8938.9 9028.9 0 4 300",
                     "SetBlock 2 9028.9 9478.9 0 4 180", "SetXafsFileName Cu-0001.dat", "Start"}));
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
    std::unique_ptr<ScheduleEntry> e(blockFileEntry(path));
    e->finishText(EntryField::BlockDefFile); // as typing the name does
    QCOMPARE(e->blocks(), 1);
    QCOMPARE(e->selectedBlocks().node(0).position, 8678.9);
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.recorder.commands.mid(3, 2),
             QStringList({"SetCurrentEnergy 8.7", "MoveSHolderTo 1"}));
    QCOMPARE(h.commandsFrom(from + 4),
             QStringList({"SetBlockUnit 1", "SetBlockNum 2", "SetBlock 0 8.7 8.9 0 4 20",
                          "SetBlock 1 8.9 9.1 0 6 50", "SetXafsFileName Cu-0001.dat", "Start"}));
    QCOMPARE(e->blocks(), 2);
    QCOMPARE(e->choice(EntryField::BlockUnit), 1);
}

void TestExecSchedule::blockFileGoneAfterStartEndsTheEntryWithAnError()
{
    FileDir dir;
    const QString path = dir.write(QStringLiteral("gone.prm"),
                                   "QN 2\nQB 0 8700 20 4\nQB 1 8900 50 6\nQB 2 9100 0 0\n");
    QVERIFY(!path.isEmpty());
    EngineHarness h;
    std::unique_ptr<ScheduleEntry> before(copperEntry());
    std::unique_ptr<ScheduleEntry> e(blockFileEntry(path));
    e->setText(EntryField::HolderNo, QStringLiteral("2"));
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

void TestExecSchedule::savedUserBlocksGoOutUnchangedAsFile_data()
{
    // Nodes at 8700, 8850, ... eV with 20, 23, ... points, times "2, 4.5"; the angles are those
    // of Si(111), the wavelengths hc / E.
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("quick, 3 blocks, eV")
        << 0 << 3 << 0
        << QStringList{"SetBlockUnit 0", "SetBlockNum 3", "SetBlock 0 8700 8850 0 2 20",
                       "SetBlock 1 8850 9000 0 4.5 23", "SetBlock 2 9000 9150 0 4.5 26"};
    QTest::newRow("quick, 1 block, deg")
        << 0 << 1 << 3
        << QStringList{"SetBlockUnit 3", "SetBlockNum 1", "SetBlock 0 13.1353 12.9088 0 2 20"};
    QTest::newRow("step, 5 blocks, keV") << 1 << 5 << 1
                                         << QStringList{"SetBlockUnit 1",
                                                        "SetBlockNum 5",
                                                        "SetBlock 0 8.7 8.85 0 2 20",
                                                        "SetBlock 1 8.85 9 0 4.5 23",
                                                        "SetBlock 2 9 9.15 0 4.5 26",
                                                        "SetBlock 3 9.15 9.3 0 4.5 29",
                                                        "SetBlock 4 9.3 9.45 0 4.5 32"};
    QTest::newRow("step, 2 blocks, A")
        << 1 << 2 << 2
        << QStringList{"SetBlockUnit 2", "SetBlockNum 2", "SetBlock 0 1.42511 1.40095 0 2 20",
                       "SetBlock 1 1.40095 1.3776 0 4.5 23"};
}

void TestExecSchedule::savedUserBlocksGoOutUnchangedAsFile()
{
    // Blocks set by hand, saved with "Save" and measured as "File": the engine loads the file at
    // its block stage and sends the count, positions, times and points that were set.
    QFETCH(int, scanType);
    QFETCH(int, count);
    QFETCH(int, unit);
    QFETCH(QStringList, sent);
    QTemporaryDir dir;
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    e->setChoice(EntryField::ScanType, scanType);
    e->setChoice(EntryField::BlockDefType, 2);
    e->setBlocks(count);
    for (int k = 0; k <= count; ++k)
        e->editNode(k, 0, QString::number(8700 + 150 * k));
    for (int k = 0; k < count; ++k)
        e->editNode(k, 1, QString::number(20 + 3 * k));
    e->setText(EntryField::MeasTimes, QStringLiteral("2, 4.5"));
    e->setChoice(EntryField::BlockUnit, unit);
    const QString path = dir.filePath(QStringLiteral("mine.prm"));
    QVERIFY(e->saveBlockFile(path));
    e->setChoice(EntryField::BlockDefType, 1);
    e->setText(EntryField::BlockDefFile, path);
    QVERIFY(e->validate() || !e->hasErrors());

    EngineHarness h;
    runToMoves(h, {e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    const int from = h.recorder.commands.size();
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.commandsFrom(from + 4),
             sent + QStringList({"SetXafsFileName Cu-0001.dat", "Start"}));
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
        ScheduleEntry *e = copperEntry(holder);
        e->setText(EntryField::TargetElm, element);
        e->finishText(EntryField::TargetElm);
        e->setChoice(EntryField::MonoCrystal, crystal);
        e->setChoice(EntryField::BlockDefType, 2);
        e->setBlocks(1);
        e->editNode(0, 0, QString::number(from));
        e->editNode(1, 0, QString::number(from + 500));
        e->editNode(0, 1, QStringLiteral("50"));
        e->setChoice(EntryField::BlockUnit, 3);
        e->validate();
        return e;
    };
    std::unique_ptr<ScheduleEntry> a;
    std::unique_ptr<ScheduleEntry> b;
    if (si311First) {
        b.reset(userBlocksInDeg(QStringLiteral("2"), QStringLiteral("Mo"), 2, 19800));
        a.reset(userBlocksInDeg(QStringLiteral("1"), QStringLiteral("Cu"), 1, 8700));
    } else {
        a.reset(userBlocksInDeg(QStringLiteral("1"), QStringLiteral("Cu"), 1, 8700));
        b.reset(userBlocksInDeg(QStringLiteral("2"), QStringLiteral("Mo"), 2, 19800));
    }
    QVERIFY2(!a->hasErrors(), qPrintable(a->errors().join('\n')));
    QVERIFY2(!b->hasErrors(), qPrintable(b->errors().join('\n')));
    // First-order Bragg angles of 8700 and 9200 eV on Si(111) (d = 3.13553 A), of 19800 and
    // 20300 eV on Si(311) (d = 1.63747 A). With the other entry's spacing they would be
    // 25.7952 and 24.2994, or 5.7307 and 5.58909.
    const QString own111 = QStringLiteral("SetBlock 0 13.1353 12.4097 0 300 50");
    const QString own311 = QStringLiteral("SetBlock 0 11.0231 10.7483 0 300 50");
    const QList<ScheduleEntry *> order = si311First ? QList<ScheduleEntry *>{b.get(), a.get()}
                                                    : QList<ScheduleEntry *>{a.get(), b.get()};
    const QString firstHolder = si311First ? QStringLiteral("2") : QStringLiteral("1");
    const QString secondHolder = si311First ? QStringLiteral("1") : QStringLiteral("2");
    EngineHarness h;
    runToMoves(h, order);
    QVERIFY(h.waitForCommand("MoveSHolderTo " + firstHolder));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start"));
    const int afterFirst = h.recorder.commands.size();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    endMeasurementOf(h);
    // The two edges lie in different mirror-mode ranges: the operator is asked first.
    QTRY_VERIFY(!prompts.isEmpty());
    for (const QVariantList &prompt : std::as_const(prompts))
        h.post([&h, prompt] { h.exec->noticedPromptOk(prompt.at(1).value<PromptType>()); });
    QVERIFY(h.waitForCommand("MoveSHolderTo " + secondHolder, afterFirst));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", afterFirst + 1));
    const QStringList sent = h.recorder.commands.filter(QStringLiteral("SetBlock "));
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
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    e->setChoice(EntryField::BlockDefType, 2);
    e->setBlocks(1);
    e->editNode(0, 0, QStringLiteral("8700"));
    e->editNode(1, 0, QStringLiteral("9200"));
    e->editNode(0, 1, QStringLiteral("50"));
    if (what == QLatin1String("points")) {
        e->editNode(0, 1, text);
    } else if (what == QLatin1String("times")) {
        e->setText(EntryField::MeasTimes, text);
    } else if (what == QLatin1String("end")) {
        e->editNode(1, 0, text);
    } else {
        const QString path = dir.filePath(QStringLiteral("odd.prm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        e->setChoice(EntryField::BlockDefType, 1);
        e->setText(EntryField::BlockDefFile, path);
        e->finishText(EntryField::BlockDefFile); // as typing the name does
    }
    EngineHarness h;
    h.inEngine([&h] { h.exec->setEntryAccess(makeScheduleEntryAccess()); });
    h.setTargetReady();
    QList<ScheduleEntry *> list{e.get()};
    h.post([&h, list] { h.exec->start(list); });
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
    std::unique_ptr<ScheduleEntry> before(copperEntry());
    std::unique_ptr<ScheduleEntry> e(copperEntry(QStringLiteral("2")));
    e->setChoice(EntryField::BlockDefType, 1);
    e->setText(EntryField::BlockDefFile, path);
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

void TestExecSchedule::blockFileIsReadOnceAsItsEntryStarts()
{
    // The file is replaced right after the engine's first read of it as its entry starts: the
    // blocks checked and the blocks sent are those of that one reading.
    FileDir dir;
    const QString path =
        dir.write(QStringLiteral("once.prm"), "QN 1\nQB 0 8700 50 4\nQB 1 9200 0 0\n");
    QVERIFY(!path.isEmpty());
    std::unique_ptr<ScheduleEntry> before(copperEntry());
    std::unique_ptr<ScheduleEntry> e(blockFileEntry(path));
    e->setText(EntryField::HolderNo, QStringLiteral("2"));
    QVERIFY2(e->validate() || !e->hasErrors(), qPrintable(e->errors().join('\n')));
    EngineHarness h;
    runToMoves(h, {before.get(), e.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    int reads = 0;
    setBlockFileReadObserver([&](const QString &fname) {
        if (fname == path && ++reads == 1)
            dir.write(QStringLiteral("once.prm"), "QN 1\nQB 0 8800 30 2\nQB 1 9300 0 0\n");
    });
    const auto unobserve = qScopeGuard([] { setBlockFileReadObserver({}); });
    const int from = h.recorder.commands.size();
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 2", from));
    QCOMPARE(reads, 1);
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(
        h.commandsFrom(from),
        QStringList({"SelectAtom 29", "SelectEdge 0", "SetCurrentEnergy 8.7", "MoveSHolderTo 2",
                     "SetXafsMode 1", "SelectXafsMeasMode 5", "SetXafsFileName Cu-0001.dat",
                     "SetXafsMeasComment Cu Reference", "SetBlockUnit 0", "SetBlockNum 1",
                     "SetBlock 0 8700 9200 0 4 50", "SetXafsFileName Cu-0001.dat", "Start"}));
    QCOMPARE(reads, 1);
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
    std::unique_ptr<ScheduleEntry> e(copperEntry());
    QList<ScheduleEntry *> list{e.get()};
    h.post([&h, list] { h.exec->start(list); });
    QTRY_COMPARE(h.errorMessage(), QStringLiteral("Not connected to Tarvo."));
    QVERIFY(!h.running());
}

void TestExecSchedule::removedEntryIsSkippedWithoutCrash()
{
    EngineHarness h;
    auto *first = copperEntry();
    auto *second = copperEntry(QStringLiteral("2"));
    std::unique_ptr<ScheduleEntry> third(copperEntry(QStringLiteral("3")));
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
    QTest::addColumn<int>("field"); // an EntryField
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("data file outside Latin-1")
        << int(EntryField::DataFile) << QStringLiteral("\u9285_K")
        << QStringLiteral("The data file name \"\u9285_K\" has characters outside Latin-1: the "
                          "target would write \"?_K\".");
    QTest::newRow("holder cleared") << int(EntryField::HolderNo) << QString()
                                    << QStringLiteral("Holder No. must be specified.");
    QTest::newRow("element not known") << int(EntryField::TargetElm) << QStringLiteral("Xx")
                                       << QStringLiteral("Target Element must be specified.");
}

void TestExecSchedule::entryEditedIntoErrorWhileWaitingEndsInError()
{
    // Valid at Start, given an error while the entry before it is measured: nothing of it is
    // sent, and it ends in error with the first of its errors.
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    EngineHarness h;
    std::unique_ptr<ScheduleEntry> first(copperEntry());
    std::unique_ptr<ScheduleEntry> second(copperEntry(QStringLiteral("2")));
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    runToMoves(h, {first.get(), second.get()});
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    second->setText(EntryField(field), text);
    second->finishText(EntryField(field));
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
