// The feed's index of entry rows: after any mix of rows added, removed and moved, every entry
// of the list is found at its row and no other entry is found.
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

#include "mainframe/entryrowindex.h"

class TestEntryRowIndex : public QObject
{
    Q_OBJECT
private slots:
    void findsEveryRowAfterSplices_data();
    void findsEveryRowAfterSplices();
    void laterRowOfTheSameEntryTakesItsPlace();
};

namespace
{
// Every entry of `rows` at its row, and none of the entries `gone` at all.
bool indexMatches(const EntryRowIndex &index, const EntryRowIndex::Rows &rows,
                  const QList<const QObject *> &gone, QString *why)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (index.find(rows, rows.at(i)) != i) {
            *why = QStringLiteral("row %1 found at %2").arg(i).arg(index.find(rows, rows.at(i)));
            return false;
        }
    for (const QObject *o : gone)
        if (index.find(rows, o) != -1) {
            *why = QStringLiteral("a removed entry is found");
            return false;
        }
    if (index.size() != rows.size()) {
        *why = QStringLiteral("size %1 for %2 rows").arg(index.size()).arg(rows.size());
        return false;
    }
    return true;
}
} // namespace

void TestEntryRowIndex::findsEveryRowAfterSplices_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("spliceRows"); // at most this many rows removed and added at a time
    QTest::newRow("few rows, small changes") << 1u << 20 << 3;
    QTest::newRow("many rows, small changes") << 2u << 3000 << 5;
    QTest::newRow("many rows, large changes") << 3u << 3000 << 800;
    QTest::newRow("from empty, growing") << 4u << 0 << 400;
}

void TestEntryRowIndex::findsEveryRowAfterSplices()
{
    QFETCH(quint32, seed);
    QFETCH(int, rows);
    QFETCH(int, spliceRows);
    // Objects made in one array: their addresses lie close together, as a list's entries do.
    constexpr int Pool = 6000;
    std::unique_ptr<QObject[]> objects(new QObject[Pool]);
    QList<const QObject *> unused;
    for (int i = Pool - 1; i >= 0; --i)
        unused.append(&objects[i]);
    QRandomGenerator random(seed);

    EntryRowIndex index;
    EntryRowIndex::Rows list;
    QList<const QObject *> gone;
    for (int i = 0; i < rows; ++i)
        list.append(unused.takeLast());
    index.reserve(list, list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        index.insert(list, i);
    QString why;
    QVERIFY2(indexMatches(index, list, gone, &why), qPrintable(why));

    for (int step = 0; step < 60; ++step) {
        const qsizetype from = random.bounded(int(list.size()) + 1);
        const qsizetype removed =
            random.bounded(int(std::min<qsizetype>(list.size() - from, spliceRows)) + 1);
        const qsizetype added =
            random.bounded(int(std::min<qsizetype>(unused.size(), spliceRows)) + 1);
        // As the feed does: the rows from the change on leave the index, by either way.
        if (step % 2) {
            for (qsizetype i = from; i < list.size(); ++i)
                index.remove(list, i);
        } else {
            index.clear();
            for (qsizetype i = 0; i < from; ++i)
                index.insert(list, i);
        }
        for (qsizetype i = from; i < from + removed; ++i)
            gone.append(list.at(i));
        list.remove(from, removed);
        for (qsizetype i = 0; i < added; ++i)
            list.insert(from, unused.takeLast());
        // Removed entries come back at times.
        if (!gone.isEmpty() && step % 3 == 0)
            list.insert(from + random.bounded(int(added) + 1), gone.takeFirst());
        index.reserve(list, list.size());
        for (qsizetype i = from; i < list.size(); ++i)
            index.insert(list, i);
        QVERIFY2(indexMatches(index, list, gone, &why),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
    }
}

void TestEntryRowIndex::laterRowOfTheSameEntryTakesItsPlace()
{
    QObject a, b;
    const EntryRowIndex::Rows list{&a, &b, &a};
    EntryRowIndex index;
    for (qsizetype i = 0; i < list.size(); ++i)
        index.insert(list, i);
    QCOMPARE(index.find(list, &a), 2);
    QCOMPARE(index.find(list, &b), 1);
    QCOMPARE(index.size(), 2);
    index.remove(list, 0); // not the row indexed: nothing changes
    QCOMPARE(index.find(list, &a), 2);
    index.remove(list, 2);
    QCOMPARE(index.find(list, &a), -1);
    QCOMPARE(index.find(list, &b), 1);
}

QTEST_GUILESS_MAIN(TestEntryRowIndex)
#include "tst_entryrowindex.moc"
