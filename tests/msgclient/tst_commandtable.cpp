/*
 * Checks the table that maps message names to numbers and help texts. The standard table is
 * compared as a whole, because other code relies on its numbers and its order shows in the Help
 * answer. Small tables built by hand then cover refused duplicates and the names left out of the
 * command list.
 */
#include "msgclient/commandtable.h"

#include <QTest>

class tst_CommandTable : public QObject
{
    Q_OBJECT
private slots:
    void standardTable();
    void lookupIsExact_data();
    void lookupIsExact();
    void duplicatesRefused_data();
    void duplicatesRefused();
    void commandListSkipsPrefixedAndEmpty();
};

void tst_CommandTable::standardTable()
{
    const CommandTable t = CommandTable::standard();
    QCOMPARE(
        t.commandList(),
        QStringLiteral("Hello Help IsBusy Connected Disconnected EvChangerMoving EvMovingCurTh "
                       "EvEndDarkMeas EvStartMeas EvEndMeas EvStartQMeas EvEndQMeas "
                       "EvErrStartXAFSMeas EvErrRemote EvErrChangerMove RemoteOn listnodes "
                       "GetBlockNum"));
    QList<unsigned int> ids;
    for (const CommandTable::Entry &e : t.entries())
        ids << e.id;
    // Entries stand in table order, not in number order: 8 comes before 7 and 16 before 15.
    // Sorting them would change the command list.
    QCOMPARE(ids,
             (QList<unsigned int>{0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14, 16, 15, 17}));
    // 19 is what idOf() returns for an unknown name, so an entry with that number could not be
    // told from a miss.
    QVERIFY(!ids.contains(19u));
}

void tst_CommandTable::lookupIsExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("help");
    QTest::newRow("Hello") << "Hello" << 0 << "Answer greeting message";
    QTest::newRow("IsBusy") << "IsBusy" << 2 << "Answer if Pelmot is busy";
    QTest::newRow("EvStartMeas") << "EvStartMeas" << 7 << "";
    QTest::newRow("EvEndDarkMeas") << "EvEndDarkMeas" << 8 << "";
    QTest::newRow("listnodes") << "listnodes" << 15 << "";
    QTest::newRow("RemoteOn") << "RemoteOn" << 16 << "";
    QTest::newRow("case matters") << "hello" << 19 << "";
    // The caller has to take off @ or _ before the lookup, as AMsg::parse() does.
    QTest::newRow("prefix is not stripped here") << "@Hello" << 19 << "";
    QTest::newRow("empty") << "" << 19 << "";
}

void tst_CommandTable::lookupIsExact()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(QString, help);
    const CommandTable t = CommandTable::standard();
    QCOMPARE(t.idOf(name), id);
    QCOMPARE(t.helpOf(name), help);
}

void tst_CommandTable::duplicatesRefused_data()
{
    QTest::addColumn<unsigned int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("same id") << 1u << "Other"
                             << "Duplicated id 1 Other help";
    QTest::newRow("same name") << 7u << "Help"
                               << "Duplicated msg 7 Help help";
    // Entry 0 clashes by name before entry 1 clashes by id.
    QTest::newRow("first clash decides") << 1u << "Hello"
                                         << "Duplicated msg 1 Hello help";
}

void tst_CommandTable::duplicatesRefused()
{
    QFETCH(unsigned int, id);
    QFETCH(QString, name);
    QFETCH(QString, diagnostic);
    CommandTable t;
    QVERIFY(t.add(0, "Hello", ""));
    QVERIFY(t.add(1, "Help", "h"));
    // The expected message has to be announced before add() prints it. The test also fails if the
    // message does not come.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(diagnostic));
    QVERIFY(!t.add(id, name, "help"));
    // A refused entry leaves the table as it was, so "Help" still has number 1 even after an
    // attempt to add it with 7.
    QCOMPARE(t.entries().size(), 2);
    QCOMPARE(t.idOf("Help"), 1);
}

// Names beginning with @ or _ and empty names can be entries, but the list leaves them out without
// a double blank in their place.
void tst_CommandTable::commandListSkipsPrefixedAndEmpty()
{
    CommandTable t;
    t.add(0, "A", "");
    t.add(1, "@B", "");
    t.add(2, "_C", "");
    t.add(3, "", "");
    t.add(4, "D", "");
    QCOMPARE(t.commandList(), QStringLiteral("A D"));
}

QTEST_GUILESS_MAIN(tst_CommandTable)
#include "tst_commandtable.moc"
