// The log lines handed out by number: paging after a number, the bound on a page, lines no
// longer kept, and texts that must never leave the program.
#include <QJsonArray>
#include <QtTest>

#include "watch/statuslog.h"

namespace
{
// Gives the line numbers of a page in the order they were handed out, so one comparison covers
// which lines came, their order and any repeats.
QList<qint64> seqs(const QJsonObject &page)
{
    QList<qint64> out;
    for (const QJsonValue &v : page.value(QStringLiteral("lines")).toArray())
        out << v.toObject().value(QStringLiteral("seq")).toInteger();
    return out;
}

// Both ends are included: range(4, 5) gives 4 and 5. It is empty when to is below from.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> out;
    for (qint64 i = from; i <= to; ++i)
        out << i;
    return out;
}
} // namespace

class TestStatusLog : public QObject
{
    Q_OBJECT
private slots:
    void pagesAfterANumber_data();
    void pagesAfterANumber();
    void linesCarryTimeTextAndColour();
    void hiddenTextsNeverLeave();
};

void TestStatusLog::pagesAfterANumber_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("appended");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<bool>("more");
    // The rows write qint64(0) and not a plain 0 because Qt Test accepts a value only in the exact
    // type of its column.
    QTest::addColumn<qint64>("skipped");
    QTest::newRow("from the start")
        << 100 << 5 << qint64(0) << 200 << range(1, 5) << false << qint64(0);
    QTest::newRow("after 3") << 100 << 5 << qint64(3) << 200 << range(4, 5) << false << qint64(0);
    QTest::newRow("nothing new") << 100 << 5 << qint64(5) << 200 << QList<qint64>{} << false
                                 << qint64(0);
    // A client may still hold a number from before a restart, when counting began anew. It gets an
    // empty page and no error, and "last" in the answer shows it that the log ends at 5.
    QTest::newRow("after the last, from an older session")
        << 100 << 5 << qint64(99) << 200 << QList<qint64>{} << false << qint64(0);
    QTest::newRow("a page at a time")
        << 100 << 50 << qint64(10) << 15 << range(11, 25) << true << qint64(0);
    // A caller may ask for 10000 lines but gets 200 at most, with "more" set so that it goes on
    // asking.
    QTest::newRow("the page bound holds")
        << 1000 << 500 << qint64(0) << 10000 << range(1, 200) << true << qint64(0);
    // With room for 10 of 25 lines, 16 to 25 are kept. A client that has read up to 3 missed 4 to
    // 15, which makes 12 skipped.
    QTest::newRow("dropped lines are counted")
        << 10 << 25 << qint64(3) << 200 << range(16, 25) << false << qint64(12);
    QTest::newRow("empty log") << 10 << 0 << qint64(0) << 200 << QList<qint64>{} << false
                               << qint64(0);
}

void TestStatusLog::pagesAfterANumber()
{
    QFETCH(int, capacity);
    QFETCH(int, appended);
    QFETCH(qint64, after);
    QFETCH(int, limit);
    QFETCH(QList<qint64>, expected);
    QFETCH(bool, more);
    QFETCH(qint64, skipped);
    StatusLog log(capacity);
    const QDateTime at = QDateTime::currentDateTime();
    for (int i = 0; i < appended; ++i)
        log.append(at, QStringLiteral("line %1").arg(i + 1), QStringLiteral("#000000"));
    // Numbers count all lines ever appended, including those dropped since, and an empty log gives
    // 0.
    QCOMPARE(log.lastSeq(), quint64(appended));
    const QJsonObject page = log.page(quint64(after), limit);
    QCOMPARE(seqs(page), expected);
    QCOMPARE(page.value(QStringLiteral("more")).toBool(), more);
    QCOMPARE(page.value(QStringLiteral("skipped")).toInteger(), skipped);
    QCOMPARE(page.value(QStringLiteral("last")).toInteger(), qint64(appended));
    // Each line is the one with that number.
    for (const QJsonValue &v : page.value(QStringLiteral("lines")).toArray())
        QCOMPARE(
            v.toObject().value(QStringLiteral("text")).toString(),
            QStringLiteral("line %1").arg(v.toObject().value(QStringLiteral("seq")).toInteger()));
}

void TestStatusLog::linesCarryTimeTextAndColour()
{
    StatusLog log;
    // A fixed time in UTC, so the expected text does not depend on the time zone of the machine.
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 3, 7), Qt::UTC);
    log.append(at, QStringLiteral("Connected To Tarvo"), QStringLiteral("#00c878"));
    const QJsonObject line = log.page(0).value(QStringLiteral("lines")).toArray().at(0).toObject();
    QCOMPARE(line.value(QStringLiteral("text")).toString(), QStringLiteral("Connected To Tarvo"));
    QCOMPARE(line.value(QStringLiteral("color")).toString(), QStringLiteral("#00c878"));
    // Only the beginning is compared, which leaves open whether fractions of a second or a zone
    // follow.
    QVERIFY(line.value(QStringLiteral("time"))
                .toString()
                .startsWith(QStringLiteral("2026-03-02T14:03:07")));
}

void TestStatusLog::hiddenTextsNeverLeave()
{
    StatusLog log;
    // The file name is also the end of the full path. The path has to be replaced as a whole:
    // hiding the name first would leave its directory readable in the line.
    log.setHidden({QStringLiteral("Pelmot.key"), QStringLiteral("/home/op/keys/Pelmot.key"),
                   QString(), QStringLiteral("s3cret-token-0123456789")});
    const QDateTime at = QDateTime::currentDateTime();
    log.append(at, QStringLiteral("opening key file [/home/op/keys/Pelmot.key]"),
               QStringLiteral("#000000"));
    log.append(at, QStringLiteral("Can't open key file [Pelmot.key]"), QStringLiteral("#000000"));
    log.append(at, QStringLiteral("a s3cret-token-0123456789 here"), QStringLiteral("#000000"));
    const QJsonArray lines = log.page(0).value(QStringLiteral("lines")).toArray();
    QCOMPARE(lines.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("opening key file [[...]]"));
    QCOMPARE(lines.at(1).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Can't open key file [[...]]"));
    QCOMPARE(lines.at(2).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("a [...] here"));
    // An empty text to hide would otherwise blank everything between the characters.
    log.append(at, QStringLiteral("plain"), QStringLiteral("#000000"));
    // Three lines came before, so the page after number 3 begins with this one.
    QCOMPARE(log.page(3)
                 .value(QStringLiteral("lines"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("text"))
                 .toString(),
             QStringLiteral("plain"));
}

// Nothing here needs a window, so the test runs without a GUI application and without a display.
QTEST_GUILESS_MAIN(TestStatusLog)
#include "tst_statuslog.moc"
