/*
 * Checks the waiting times between repeated attempts: each wait doubles the one before up to a
 * maximum, and reset() goes back to the first.
 */
#include "msgclient/backoff.h"

#include <QTest>

class tst_Backoff : public QObject
{
    Q_OBJECT
private slots:
    void waits_data();
    void waits();
    void resetStartsOver();
};

void tst_Backoff::waits_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("a few seconds up to a minute")
        << 3000 << 60000 << QList<int>{3000, 6000, 12000, 24000, 48000, 60000, 60000};
    // The first wait is used even when it is above the maximum, and it does not grow from there.
    QTest::newRow("longest below the first") << 5000 << 1000 << QList<int>{5000, 5000};
    QTest::newRow("no growth") << 2000 << 2000 << QList<int>{2000, 2000, 2000};
    // Doubling never overflows into a negative or short wait.
    QTest::newRow("near the int range") << 1 << 2000000000 << QList<int>{1, 2, 4, 8};
}

void tst_Backoff::waits()
{
    QFETCH(int, first);
    QFETCH(int, max);
    QFETCH(QList<int>, expected);
    Backoff b(first, max);
    QVERIFY(b.enabled());
    QList<int> got;
    for (qsizetype i = 0; i < expected.size(); ++i)
        got << b.nextDelayMs();
    QCOMPARE(got, expected);
    // Each round draws two waits, so 80 more follow. Starting at 1, the doubling reaches
    // 1073741824, and one more would leave the int range.
    for (int i = 0; i < 40; ++i)
        QVERIFY(b.nextDelayMs() > 0 && b.nextDelayMs() <= qMax(first, max));
}

void tst_Backoff::resetStartsOver()
{
    Backoff b(3000, 60000);
    b.nextDelayMs();
    b.nextDelayMs();
    b.reset();
    QCOMPARE(b.nextDelayMs(), 3000);
    // A first wait of zero or less turns the waiting off.
    QVERIFY(!Backoff(0, 60000).enabled());
    QVERIFY(!Backoff(-5, 60000).enabled());
}

QTEST_APPLESS_MAIN(tst_Backoff)
#include "tst_backoff.moc"
