/*
 * Feeds text lines to the window's client as if they came from the message server, then checks
 * what they cause: lamps, the block count, answers handed on, and lines sent back. A line reads
 * "sender>receiver command parameters", and which senders count depends on the command. The engine
 * is reached through queued calls, so tests call flushEngine() or poll after deliver() before they
 * look at a lamp. Sent lines are compared straight after deliver(), with no wait.
 */
#include "bodytestcase.h"
#include "exec/runstate.h"
#include "mainframe/targetevents.h"

// The main window and its client: initial commands, the target's events and answers.
class TestTargetEvents : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so every row starts again from what setUpBody() makes.
    void init() { setUpBody(); }
    void cleanup() { tearDownBody(); }

    // The client and the target.
    void clientReadySendsTheInitialCommands();
    void events_data();
    void events();
    void eventsFromOtherSendersAreIgnored_data();
    void eventsFromOtherSendersAreIgnored();
    void disconnectedLowersTargetReady();
    void listNodesNamingTheTargetTwice();
    void listNodesFromAnotherNodeIsIgnored();
    void blockNumAnswers_data();
    void blockNumAnswers();
    void unknownCommandIsAnsweredAndLogged();
    void targetAnswersGoToTheEngine_data();
    void targetAnswersGoToTheEngine();
    void eventsReachTheEngineWithoutTheWindowsRelays();
};

// ---- the client and the target -------------------------------------------------------------

void TestTargetEvents::clientReadySendsTheInitialCommands()
{
    // The lines expected below are built from these two names, so a changed set-up fails here
    // first.
    QCOMPARE(m_body->tarvo()->nodeName(), QStringLiteral("Pelmot"));
    QCOMPARE(m_body->targetChannel(), QStringLiteral("Dorvak.remote"));
    emit m_body->tarvo()->tarvoIsReady();
    // The list comparison fixes order and number as well as text. Note that flgon names the node,
    // Dorvak, and not its channel, Dorvak.remote.
    QCOMPARE(sentLines(*m_sent),
             (QStringList{"Pelmot>System listnodes", "Pelmot>System flgon Dorvak",
                          "Pelmot>Logger hello"}));
}

void TestTargetEvents::events_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("lamp");
    QTest::addColumn<bool>("on");
    // The lamp column holds int, and a row's values must have exactly the column's type. events()
    // casts the number back to ExecCtrl::Lamp.
    const int holder = ExecCtrl::SHolderMoving;
    const int mainTh = ExecCtrl::MainThMoving;
    const int xafs = ExecCtrl::InXAFSMeas;
    QTest::newRow("changer moving 1") << "Dorvak>Pelmot _EvChangerMoving 1" << holder << true;
    QTest::newRow("changer moving 0") << "Dorvak>Pelmot _EvChangerMoving 0" << holder << false;
    // Just the parameter 1 turns this lamp on. Another number, a word or no parameter at all must
    // turn it off, as 0 does.
    QTest::newRow("changer moving 2") << "Dorvak>Pelmot _EvChangerMoving 2" << holder << false;
    QTest::newRow("changer moving, no number")
        << "Dorvak>Pelmot _EvChangerMoving yes" << holder << false;
    QTest::newRow("changer moving, nothing") << "Dorvak>Pelmot _EvChangerMoving" << holder << false;
    QTest::newRow("main th moving 1") << "Dorvak>Pelmot _EvMovingCurTh 1" << mainTh << true;
    QTest::newRow("start meas") << "Dorvak>Pelmot _EvStartMeas" << xafs << true;
    QTest::newRow("start quick meas") << "Dorvak>Pelmot _EvStartQMeas" << xafs << true;
    QTest::newRow("error starting") << "Dorvak>Pelmot _EvErrStartXAFSMeas no beam"
                                    << int(ExecCtrl::ErrStartingXafsMeas) << true;
    QTest::newRow("remote error") << "Dorvak>Pelmot _EvErrRemote motor stuck"
                                  << int(ExecCtrl::ErrRemote) << true;
    QTest::newRow("changer error")
        << "Dorvak>Pelmot _EvErrChangerMove jammed" << int(ExecCtrl::ErrSHolderMove) << true;
    QTest::newRow("connected") << "Dorvak>Pelmot _Connected" << int(ExecCtrl::TargetReady) << true;
    // An event of no known name has no lamp of its own, so this row picks one that starts off and
    // expects it to stay so.
    QTest::newRow("other event") << "Dorvak>Pelmot _EvSomethingElse 1" << xafs << false;
}

void TestTargetEvents::eventsReachTheEngineWithoutTheWindowsRelays()
{
    deliver(QStringLiteral("Dorvak>Pelmot _EvMovingCurTh 1"));
    flushEngine();
    // Reads the lamp from the run state, where events() asks execCtrl(), and polls because the
    // state may follow later than flushEngine() returns.
    QTRY_VERIFY(m_body->runState()->state().lamp(RunLamp::MainThIsMoving));
}

void TestTargetEvents::events()
{
    QFETCH(QString, line);
    QFETCH(int, lamp);
    QFETCH(bool, on);
    // A lamp that was off from the start would pass these rows even if the line did nothing. For
    // "changer moving 2", 1 raises the lamp first and 2 must then lower it.
    if (line.contains("ChangerMoving") && !on) {
        deliver(
            QStringLiteral("Dorvak>Pelmot _EvChangerMoving 1")); // it is lowered, not left alone
        QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::SHolderMoving));
    }
    deliver(line);
    flushEngine();
    // Compared once without polling, so the line's whole effect has to be in place when
    // flushEngine() returns.
    QCOMPARE(m_body->execCtrl()->isOn(ExecCtrl::Lamp(lamp)), on);
    // The text after the command must be kept, and in different places: a remote error in
    // errRemoteMsg(), a failed start in errMsg().
    if (line.contains("ErrRemote"))
        QVERIFY(m_body->execCtrl()->errRemoteMsg().contains(QStringLiteral("motor stuck")));
    if (line.contains("ErrStartXAFSMeas"))
        QVERIFY(m_body->execCtrl()->errMsg().contains(QStringLiteral("no beam")));
}

// An event counts only when its sender is exactly the node name. The channel, another node and a
// different case are each refused.
void TestTargetEvents::eventsFromOtherSendersAreIgnored_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("the target's channel") << "Dorvak.remote>Pelmot _EvStartMeas";
    QTest::newRow("another node") << "Other>Pelmot _EvStartMeas";
    QTest::newRow("case differs") << "dorvak>Pelmot _EvStartMeas";
    QTest::newRow("connected from another node") << "Other>Pelmot _Connected";
}

void TestTargetEvents::eventsFromOtherSendersAreIgnored()
{
    QFETCH(QString, line);
    deliver(line);
    flushEngine();
    // Both lamps are checked for every row, since some rows carry _EvStartMeas and one carries
    // _Connected.
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::InXAFSMeas));
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
    // An accepted _Connected would also send RemoteOn and the initial commands, so silence is part
    // of being ignored.
    QCOMPARE(m_sent->size(), 0);
}

void TestTargetEvents::disconnectedLowersTargetReady()
{
    deliver(QStringLiteral("Dorvak>Pelmot _Connected"));
    // The lamp has to be seen on first, or finding it off at the end would prove nothing.
    QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
    // RemoteOn goes to the target's channel ahead of the initial commands. Spaces are compared
    // exactly: three inside "cmd   a" and one after "Node2".
    QCOMPARE(sentLines(*m_sent), (QStringList{"Pelmot>Dorvak.remote RemoteOn",
                                              "Pelmot>Node1 cmd   a", "Pelmot>Node2 "}));
    deliver(QStringLiteral("Dorvak>Pelmot _Disconnected"));
    QTRY_VERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

void TestTargetEvents::listNodesNamingTheTargetTwice()
{
    // Dorvak stands twice in this list, and each time sets off the full three lines, so six are
    // expected. Dorvak.remote is a different name and adds no third set.
    deliver(QStringLiteral("System>Pelmot @listnodes Pelmot Dorvak Dorvak.remote Dorvak"));
    const QStringList once{"Pelmot>Dorvak.remote RemoteOn", "Pelmot>Node1 cmd   a",
                           "Pelmot>Node2 "};
    QCOMPARE(sentLines(*m_sent), once + once);
    QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

void TestTargetEvents::listNodesFromAnotherNodeIsIgnored()
{
    deliver(QStringLiteral("Someone>Pelmot @listnodes Dorvak"));
    QVERIFY(sentLines(*m_sent).isEmpty()); // no RemoteOn, no initial commands
    // Polling cannot show that something never happens, so a wrongly raised lamp gets 50 ms to
    // appear.
    QTest::qWait(50);
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

// Unlike events, this answer is taken from the target's channel as well as from its node. A
// missing or unreadable number gives 0.
void TestTargetEvents::blockNumAnswers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("blocks");
    QTest::newRow("seven") << "Dorvak.remote>Pelmot @GetBlockNum 7" << 7;
    QTest::newRow("no parameter") << "Dorvak.remote>Pelmot @GetBlockNum" << 0;
    QTest::newRow("not a number") << "Dorvak.remote>Pelmot @GetBlockNum seven" << 0;
    QTest::newRow("the target's node") << "Dorvak>Pelmot @GetBlockNum 3" << 3;
    QTest::newRow("another node") << "Someone>Pelmot @GetBlockNum 3" << -1;
    // Guards against matching the sender by its first letters: DorvakX.remote begins with Dorvak
    // but is another node.
    QTest::newRow("a name beginning like the target")
        << "DorvakX.remote>Pelmot @GetBlockNum 3" << -1;
    QTest::newRow("the server") << "System>Pelmot @GetBlockNum 3" << -1;
}

void TestTargetEvents::blockNumAnswers()
{
    QFETCH(QString, line);
    QFETCH(int, blocks); // -1: the answer is dropped and the count stays as it was
    Exec *engine = m_body->engine();
    // Reads the count in the engine's own thread. The caller blocks until the lambda has run, so
    // the reference to seen stays valid; called from the engine's thread, this would deadlock.
    auto engineCount = [engine] {
        int seen = -1;
        QMetaObject::invokeMethod(
            engine, [engine, &seen] { seen = engine->blockNum(); }, Qt::BlockingQueuedConnection);
        return seen;
    };
    // Taken before the line goes in, because a dropped answer is judged against the old count:
    // "another node" sends 3 but must leave this value.
    const int before = engineCount();
    deliver(line);
    QCOMPARE(engineCount(), blocks < 0 ? before : blocks);
}

void TestTargetEvents::unknownCommandIsAnsweredAndLogged()
{
    deliver(QStringLiteral("Other.ch>Pelmot.here DoThing 1 2"));
    QCOMPARE(m_answered->size(), 1);
    // The answer swaps the two addresses, keeping their channels, puts "@" before the command and
    // leaves out the parameters 1 2.
    QCOMPARE(sentLines(*m_answered),
             QStringList{"Pelmot.here>Other.ch @DoThing Er: Unknown Command"});
    m_body->logArea()->flushDisplay();
    QVERIFY(m_body->logArea()->displayedText().contains(QStringLiteral("**** Er: DoThing")));
    flushEngine();
    // The refusal is caught by m_answered, so m_sent has to stay empty.
    QCOMPARE(m_sent->size(), 0);
}

void TestTargetEvents::targetAnswersGoToTheEngine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("passedOn"); // "command|answer"
    // Spaces around the answer are dropped: "  Er: no name " is passed on as "Er: no name".
    QTest::newRow("a refusal") << QStringList{"Dorvak.remote>Pelmot @SetXafsFileName  Er: no name "}
                               << QStringList{"SetXafsFileName|Er: no name"};
    QTest::newRow("an acceptance")
        << QStringList{"Dorvak.remote>Pelmot @SelectAtom Ok:"} << QStringList{"SelectAtom|Ok:"};
    QTest::newRow("from the target's node")
        << QStringList{"Dorvak>Pelmot @Start Er: busy"} << QStringList{"Start|Er: busy"};
    QTest::newRow("from another node")
        << QStringList{"Someone>Pelmot @Start Er: busy", "DorvakX.remote>Pelmot @Start Er: x"}
        << QStringList{};
    // The initial command the target got as it was found: its answer is no entry's. A second
    // answer of that name is.
    QTest::newRow("the initial RemoteOn")
        << QStringList{"Dorvak.remote>Pelmot @RemoteOn Er: locked",
                       "Dorvak.remote>Pelmot @RemoteOn Ok:"}
        << QStringList{"RemoteOn|Ok:"};
    // GetBlockNum with a number sets the count, but a refusal is passed on like the answer to any
    // other command.
    QTest::newRow("a refused block count")
        << QStringList{"Dorvak.remote>Pelmot @GetBlockNum Er: busy"}
        << QStringList{"GetBlockNum|Er: busy"};
}

void TestTargetEvents::targetAnswersGoToTheEngine()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, passedOn);
    auto *events = m_body->findChild<TargetEvents *>();
    QVERIFY(events);
    // Must come before the answers: the first @RemoteOn answer is held back because it belongs to
    // the RemoteOn sent here.
    deliver(QStringLiteral("Dorvak>Pelmot _Connected")); // RemoteOn goes out
    QSignalSpy answered(events, &TargetEvents::targetAnswered);
    Exec *engine = m_body->engine();
    auto engineCount = [engine] {
        int seen = -1;
        QMetaObject::invokeMethod(
            engine, [engine, &seen] { seen = engine->blockNum(); }, Qt::BlockingQueuedConnection);
        return seen;
    };
    const int before = engineCount();
    for (const QString &line : lines)
        deliver(line);
    QStringList got;
    // The signal carries the command first and the answer second, joined here in the form of the
    // passedOn column. The spy is read without waiting, so the signal must come during deliver().
    for (const QList<QVariant> &a : std::as_const(answered))
        got << a.at(0).toString() + QLatin1Char('|') + a.at(1).toString();
    QCOMPARE(got, passedOn);
    // A refusal is no block count.
    QCOMPARE(engineCount(), before);
}

QTEST_MAIN(TestTargetEvents)
#include "tst_targetevents.moc"
