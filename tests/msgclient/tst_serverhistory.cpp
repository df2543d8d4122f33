/*
 * Checks the text file that remembers which host and port were used. Host lines begin with "A:"
 * and port lines with "P:", new ones are added at the end, and the last of each kind counts.
 * Recording compares with that last value first, so the file grows just when something changes.
 * The tests write or read the file directly to pin down its format.
 */
#include "msgclient/serverhistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_ServerHistory : public QObject
{
    Q_OBJECT
private slots:
    void lastRecords_data();
    void lastRecords();
    void appendsOnlyChanges();
    void keepsExistingLines();
    void unreadableAndUnwritable_data();
    void unreadableAndUnwritable();
};

void tst_ServerHistory::lastRecords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("later lines win") << QByteArray("A: one\nP: 1\nA: two\nP: 2\n") << "two"
                                     << "2";
    QTest::newRow("lower-case keys") << QByteArray("a: low\np: 7\n") << "low"
                                     << "7";
    // Blanks around the value are dropped and just the first item after the key is taken, so "9
    // extra" gives "9".
    QTest::newRow("blanks folded") << QByteArray("   A:    spaced   \n\tP:\t9 extra\n") << "spaced"
                                   << "9";
    // A key without a value is skipped, so the empty "A:" does not wipe out "x".
    QTest::newRow("one item is no record") << QByteArray("A: x\nA:\nP:\n") << "x"
                                           << "";
    // The key must be the first item and stand apart from its value: "A:x" is one item, and the
    // third line begins with "#".
    QTest::newRow("other keys ignored") << QByteArray("B: y\nA:x\n# A: z\n") << ""
                                        << "";
    QTest::newRow("no line end at the end") << QByteArray("A: h") << "h"
                                            << "";
}

void tst_ServerHistory::lastRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QTemporaryDir dir;
    const QString path = dir.filePath("TVXHistory.dat");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out the buffered bytes before the history reads the same path.
    f.close();
    const ServerHistory::Last last = ServerHistory(path).last();
    QCOMPARE(last.host, host);
    QCOMPARE(last.port, port);
}

void tst_ServerHistory::appendsOnlyChanges()
{
    QTemporaryDir dir;
    ServerHistory h(dir.filePath("TVXHistory.dat"));
    QVERIFY(h.recordHost("b"));
    QVERIFY(!h.recordHost("b"));
    QVERIFY(h.recordPort("6057"));
    QVERIFY(h.recordHost("a"));
    // "b" is in the file already but "a" came after it, so it is recorded again. The port lines in
    // between do not matter for hosts.
    QVERIFY(h.recordHost("b"));
    QVERIFY(!h.recordPort("6057"));
    QVERIFY(h.recordPort("6058"));
    QFile f(h.fileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("A: b\nP: 6057\nA: a\nA: b\nP: 6058\n"));
}

void tst_ServerHistory::keepsExistingLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TVXHistory.dat");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a: host1\nsomething else\n");
    f.close();
    ServerHistory h(path);
    // The lower-case "a:" line written by hand counts as the last host, so nothing is added. Lines
    // the class does not know are left in place.
    QVERIFY(!h.recordHost("host1"));
    QVERIFY(h.recordHost("host2"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("a: host1\nsomething else\nA: host2\n"));
}

void tst_ServerHistory::unreadableAndUnwritable_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a folder") << false;
    QTest::newRow("a pipe nobody writes to") << true;
}

void tst_ServerHistory::unreadableAndUnwritable()
{
    QFETCH(bool, pipe);
    QTemporaryDir dir;
    // Something in the file's place that is no file can be neither read nor written.
    const QString path = dir.filePath("TVXHistory.dat");
    // A plain open of a pipe for reading waits until a writer comes, so a history that opened it
    // that way would hang here instead of failing.
    if (pipe)
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QDir(dir.path()).mkdir("TVXHistory.dat"));
    ServerHistory h(path);
    // Trouble with the file shows as an empty record and a false result, the same result as for an
    // unchanged value.
    QVERIFY(h.last().host.isEmpty());
    QVERIFY(!h.recordHost("x"));
    QVERIFY(!h.recordPort("1"));
}

QTEST_GUILESS_MAIN(tst_ServerHistory)
#include "tst_serverhistory.moc"
