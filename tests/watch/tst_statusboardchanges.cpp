// The board takes the entries that changed and changes them in place: its pages are what a
// board given every entry anew serves, the estimates follow the learned factors without an
// entry changing, and an error is told once even when the snapshot before comes without its
// entries.
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <QtTest>

#include "watch/statusboard.h"
#include "watch/statussnapshot.h"
#include "watch/watchevents.h"

namespace
{
// Derives the texts from the number, so that a row can still be told apart after it has moved:
// entry(3, 102, 0) has sample "S3", holder "3" and data file "s3.dat".
StatusEntry entry(int number, double baseSec, int scanType)
{
    StatusEntry e;
    e.number = number;
    e.sample = QStringLiteral("S%1").arg(number);
    e.holder = QString::number(number);
    e.elementEdge = QStringLiteral("Cu-K");
    e.dataFile = QStringLiteral("s%1.dat").arg(number);
    e.estimateSec = baseSec;
    // The scan type is the key by which the snapshot's estimateFactors apply to this entry.
    e.estimateScanType = scanType;
    return e;
}

// Row i has number i + 1, a base estimate of 100 + i seconds and scan type 0 or 1 in turn. So
// entries(3) has estimates 100, 101 and 102 with types 0, 1 and 0.
QVector<StatusEntry> entries(int n)
{
    QVector<StatusEntry> list;
    for (int i = 0; i < n; ++i)
        list.append(entry(i + 1, 100 + i, i % 2));
    return list;
}

// A running snapshot without entries: those reach the board through StatusEntryChanges. Only scan
// type 0 takes the given factor; type 1 stays at 1.0, which lets a test see that the factors are
// kept apart.
StatusSnapshot snapshotWith(double quickFactor)
{
    StatusSnapshot s;
    s.run = WatchRunState::Running;
    s.estimateFactors = {{0, quickFactor}, {1, 1.0}};
    s.longestEstimateSec = 1000;
    return s;
}

// Asks for up to 100 rows from the first, enough for the short lists here. The test of long lists
// reads its pages by offset instead.
QJsonObject page(const StatusBoard &board)
{
    return QJsonDocument::fromJson(board.entriesReply(0, 100)).object();
}
} // namespace

// Most tests here change a board step by step and compare it with a second board given the final
// list at once, or with numbers worked out by hand.
class TestStatusBoardChanges : public QObject
{
    Q_OBJECT
private slots:
    void changesServeAsTheWholeList_data();
    void changesServeAsTheWholeList();
    void longListPagesAfterChanges_data();
    void longListPagesAfterChanges();
    void learningMovesTheEstimatesOfNoEntry();
    void anErrorIsToldOnceWithoutTheEntriesBefore();
    void planWrittenOnAnotherThread();
};

void TestStatusBoardChanges::changesServeAsTheWholeList_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("moves"); // the status's sequence number goes up

    QTest::newRow("one entry starts") << "start" << true;
    QTest::newRow("one entry ends in error") << "error" << true;
    QTest::newRow("an edit of the last entry") << "edit" << true;
    QTest::newRow("the same values again") << "same" << false;
    QTest::newRow("a row beyond the list") << "beyond" << false;
    QTest::newRow("the whole list, shorter") << "whole" << true;
    QTest::newRow("the estimate reaches the longest one") << "long" << true;
    // Rows spliced in or out: the numbers of the rows below move, their other values stay.
    QTest::newRow("a row added above others") << "insert" << true;
    QTest::newRow("a row removed, one below edited") << "remove" << true;
    QTest::newRow("the last row removed, the cut buffer's row below") << "cutlast" << true;
}

void TestStatusBoardChanges::changesServeAsTheWholeList()
{
    QFETCH(QString, change);
    QFETCH(bool, moves);
    StatusBoard board;
    StatusEntryChanges first;
    first.whole = true;
    first.entries = entries(6);
    board.update(snapshotWith(1.5), first);
    // Read after the first list is in, so that list's own rise does not count as the change under
    // test.
    const quint64 seq = board.seq();

    // Each branch below describes the same change twice: in `expected` as the finished list, and
    // in `c` as what the board is told. The two have to agree, or the comparison at the end means
    // nothing.
    QVector<StatusEntry> expected = entries(6);
    StatusEntryChanges c;
    int current = -1;
    if (change == u"start" || change == u"error") {
        StatusEntry e = expected.at(2);
        e.state = change == u"start" ? WatchEntryState::Measuring : WatchEntryState::Error;
        // A fixed time in UTC keeps the result independent of the clock and the time zone.
        e.start = QDateTime(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC);
        e.message = change == u"error" ? QStringLiteral("Er: refused") : QString();
        expected[2] = e;
        // `rows` and `entries` run in parallel: the entry at a position in one belongs to the row
        // at the same position in the other.
        c.rows = {2};
        c.entries = {e};
        current = change == u"start" ? 2 : -1;
    } else if (change == u"edit") {
        StatusEntry e = expected.at(5);
        e.sample = QStringLiteral("renamed \"sample\"");
        e.estimateSec = 300;
        expected[5] = e;
        c.rows = {5};
        c.entries = {e};
    } else if (change == u"same") {
        // Rows are named but their values are the ones the board has already, so the sequence
        // number must stay.
        c.rows = {1, 4};
        c.entries = {expected.at(1), expected.at(4)};
    } else if (change == u"beyond") {
        // The list has rows 0 to 5, so 6 and -1 lie just outside at either end. `expected` is left
        // alone: both must be dropped without a trace.
        c.rows = {6, -1};
        c.entries = {entry(7, 1, 0), entry(0, 1, 0)};
    } else if (change == u"whole") {
        // With `whole` set the entries replace the list, so rows 4 and 5 must vanish from the
        // pages.
        expected = entries(4);
        expected[3].exec = false;
        c.whole = true;
        c.entries = expected;
    } else if (change == u"insert") {
        // The new row takes index 1 and number 2. The old row 1, sample "S2", becomes row 2 with
        // number 3 but keeps its sample.
        StatusEntry added = entry(2, 50, 0);
        added.sample = QStringLiteral("added");
        expected.insert(1, added);
        for (int i = 2; i < expected.size(); ++i)
            expected[i].number = i + 1;
        // The change carries only the new row. The board has to renumber the rows below by itself,
        // as the loop above does for `expected`.
        c.spliceAt = 1;
        c.inserted = {added};
    } else if (change == u"remove") {
        // Rows 0 and 1 go, so "S3" to "S6" move up and take the numbers 1 to 4.
        expected.remove(0, 2);
        for (int i = 0; i < expected.size(); ++i)
            expected[i].number = i + 1;
        expected[1].sample = QStringLiteral("edited");
        c.spliceAt = 0;
        c.removed = 2;
        // Row indexes count in the list as it is after the splice: row 1 here is the former row 3,
        // sample "S4".
        c.rows = {1};
        c.entries = {expected.at(1)};
    } else if (change == u"cutlast") {
        // Sets up a list whose last row is in the cut buffer and has number 0 instead of a
        // position.
        StatusEntryChanges withCut;
        withCut.whole = true;
        withCut.entries = entries(6);
        withCut.entries[5].number = 0;
        withCut.entries[5].inCutBuffer = true;
        board.update(snapshotWith(1.5), withCut);
        expected = withCut.entries;
        // The cut buffer's row moves from index 5 to 4 and must keep its number 0, so `expected`
        // is not renumbered here.
        expected.remove(4);
        c.spliceAt = 4;
        c.removed = 1;
    } else if (change == u"long") {
        StatusEntry e = expected.at(0);
        e.estimateSec = 900; // 1,350 s with the factor: the longest is 1,000
        expected[0] = e;
        c.rows = {0};
        c.entries = {e};
    }
    // Set for every kind of change: 2 when an entry starts, -1 otherwise.
    c.current = current;
    board.update(snapshotWith(1.5), c);

    // The reference gets the finished list inside the snapshot, by the update that takes no
    // changes.
    StatusBoard whole;
    StatusSnapshot s = snapshotWith(1.5);
    s.entries = expected;
    s.current = current;
    whole.update(s);
    // Compared as parsed JSON, so spacing and the order of keys play no part.
    QCOMPARE(page(board).value(QStringLiteral("entries")),
             page(whole).value(QStringLiteral("entries")));
    QCOMPARE(page(board).value(QStringLiteral("current")),
             page(whole).value(QStringLiteral("current")));
    QCOMPARE(page(board).value(QStringLiteral("total")).toInt(), expected.size());
    // Checks the entries the board holds as well, not just the JSON made from them.
    QCOMPARE(board.snapshot().entries, expected);
    QCOMPARE(board.seq() > seq, moves);
    // The pages are the entries' JSON as the snapshot's own functions write it.
    QCOMPARE(page(board).value(QStringLiteral("entries")),
             entriesJson(s).value(QStringLiteral("entries")));
}

void TestStatusBoardChanges::longListPagesAfterChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << QString();
    QTest::newRow("an edit in the last page") << "edit";
    QTest::newRow("a row added in the first page") << "insert";
    QTest::newRow("rows removed in the second page") << "remove";
    QTest::newRow("the whole list shorter, then longer again") << "regrow";
}

// More rows than the board keeps JSON of: every page, served before and after a change, is what a
// board given the changed list at once serves.
void TestStatusBoardChanges::longListPagesAfterChanges()
{
    QFETCH(QString, change);
    // This local hides the helper page() within the test, so pages are read through the lambda
    // pageAt below.
    const int page = StatusBoard::MaxEntryPage;
    // Three full pages and a fourth of only 7 rows, so the last page is a short one.
    const int n = 3 * page + 7;
    StatusBoard board;
    StatusEntryChanges first;
    first.whole = true;
    first.entries = entries(n);
    board.update(snapshotWith(1.5), first);
    // Returns just the entries of one page as parsed JSON, so that the same offset can be compared
    // between two boards.
    const auto pageAt = [page](const StatusBoard &b, int offset) {
        return QJsonDocument::fromJson(b.entriesReply(offset, page))
            .object()
            .value(QStringLiteral("entries"));
    };
    // Every page is served once before the change, so that JSON made for the old rows exists and
    // would show up later if it were wrongly reused.
    for (int offset = 0; offset < n; offset += page)
        QVERIFY(pageAt(board, offset).toArray().size() > 0);

    QVector<StatusEntry> expected = entries(n);
    StatusEntryChanges c;
    if (change == u"edit") {
        // Row n - 2 is 3 * page + 5, the sixth of the 7 rows in the last page.
        expected[n - 2].sample = QStringLiteral("edited");
        c.rows = {n - 2};
        c.entries = {expected.at(n - 2)};
    } else if (change == u"insert") {
        // The row goes in at index 3 with number 4, so every row after it shifts by one, across
        // all page bounds.
        StatusEntry added = entry(4, 50, 0);
        added.sample = QStringLiteral("added");
        expected.insert(3, added);
        c.spliceAt = 3;
        c.inserted = {added};
    } else if (change == u"remove") {
        // Three rows go from inside the second page: the first page must stay as it was while the
        // rows behind the gap move up by three.
        expected.remove(page + 10, 3);
        c.spliceAt = page + 10;
        c.removed = 3;
    } else if (change == u"regrow") {
        // The list loses its last 100 rows and then gets them back with other samples. JSON kept
        // from before the cut would show the old names.
        StatusEntryChanges shorter;
        shorter.whole = true;
        shorter.entries = entries(n - 100);
        board.update(snapshotWith(1.5), shorter);
        for (int i = n - 100; i < n; ++i)
            expected[i].sample = QStringLiteral("grown %1").arg(i);
        c.whole = true;
        c.entries = expected;
    }
    // Brings the numbers in line for every kind of change at once. The entries already copied into
    // `c` need no second look: row n - 2 has number n - 1 and the added row number 4, as this loop
    // sets them.
    for (int i = 0; i < expected.size(); ++i)
        expected[i].number = i + 1;
    // For the row "nothing" this is an empty change, which must leave every page as it was.
    board.update(snapshotWith(1.5), c);

    StatusBoard whole;
    StatusSnapshot s = snapshotWith(1.5);
    s.entries = expected;
    whole.update(s);
    // Served twice, the pages last served first: from the JSON kept and from the JSON written.
    for (int round = 0; round < 2; ++round)
        for (int offset = n + page; offset >= 0; offset -= page / 2)
            QVERIFY2(pageAt(board, offset) == pageAt(whole, offset),
                     qPrintable(QStringLiteral("page at %1, round %2").arg(offset).arg(round)));
}

void TestStatusBoardChanges::learningMovesTheEstimatesOfNoEntry()
{
    StatusBoard board;
    StatusEntryChanges c;
    c.whole = true;
    c.entries = entries(3);
    // Factor 1.0 makes the served estimates equal the base values 100, 101 and 102.
    board.update(snapshotWith(1.0), c);
    const QJsonArray before = page(board).value(QStringLiteral("entries")).toArray();
    QCOMPARE(before.at(0).toObject().value(QStringLiteral("estimateSec")).toInt(), 100);
    QCOMPARE(before.at(1).toObject().value(QStringLiteral("estimateSec")).toInt(), 101);
    const quint64 seq = board.seq();

    // The change is empty: only the factor moves. The sequence number must still rise, since the
    // estimates in the pages do.
    board.update(snapshotWith(2.0), StatusEntryChanges());
    QVERIFY(board.seq() > seq);
    const QJsonArray after = page(board).value(QStringLiteral("entries")).toArray();
    // 100 s times 2.0. The row after it has scan type 1 and stays at 101, and the third gives 102
    // times 2.0, or 204.
    QCOMPARE(after.at(0).toObject().value(QStringLiteral("estimateSec")).toInt(), 200);
    QCOMPARE(after.at(1).toObject().value(QStringLiteral("estimateSec")).toInt(), 101); // step
    QCOMPARE(after.at(2).toObject().value(QStringLiteral("estimateSec")).toInt(), 204);

    // An estimate of none stays none whatever the factor.
    StatusEntry none = entries(1).first();
    // -1 stands for no estimate. Multiplied by the factor 3.0 it would come out as -3, so the page
    // has to give null instead.
    none.estimateSec = -1;
    StatusEntryChanges n;
    n.rows = {0};
    n.entries = {none};
    board.update(snapshotWith(3.0), n);
    QVERIFY(page(board)
                .value(QStringLiteral("entries"))
                .toArray()
                .at(0)
                .toObject()
                .value(QStringLiteral("estimateSec"))
                .isNull());
}

void TestStatusBoardChanges::anErrorIsToldOnceWithoutTheEntriesBefore()
{
    StatusBoard board;
    WatchEventDetector detector(0);
    QStringList told;
    // Board and test live in one thread, so the slot runs inside update() and `told` is complete
    // when update() returns.
    connect(&board, &StatusBoard::updated, this,
            [&](const StatusSnapshot &before, const StatusSnapshot &after, bool) {
                QVERIFY(before.entries.isEmpty()); // changed in place, not copied
                // Since the snapshot before has no entries, an error already told cannot be
                // recognised by comparing the two lists.
                for (const WatchEvent &e : detector.next(before, after))
                    if (e.kind == u"entry-error")
                        told << e.json.value(QStringLiteral("entry"))
                                    .toObject()
                                    .value(QStringLiteral("estimateSec"))
                                    .toVariant()
                                    .toString();
            });
    StatusEntryChanges c;
    c.whole = true;
    c.entries = entries(3);
    board.update(snapshotWith(2.0), c);
    StatusEntry failed = c.entries.at(2);
    failed.state = WatchEntryState::Error;
    failed.end = QDateTime(QDate(2026, 12, 31), QTime(11, 0), Qt::UTC);
    StatusEntryChanges e;
    e.rows = {2};
    e.entries = {failed};
    // Of the three updates from here only the first brings news. The second changes nothing and
    // the third names the same row with the same error and end time.
    board.update(snapshotWith(2.0), e);
    board.update(snapshotWith(2.0), StatusEntryChanges());
    board.update(snapshotWith(2.0), e);
    // The event carries the estimate with the learned factor, as the pages do.
    QCOMPARE(told, QStringList{QStringLiteral("204")});

    // Run again, it ends in error again: a new error.
    failed.end = failed.end.addSecs(600);
    // The end time, ten minutes later, is all that differs from the entry told before, and it is
    // enough to make the error a new one.
    e.entries = {failed};
    board.update(snapshotWith(2.0), e);
    QCOMPARE(told.size(), 2);
}

void TestStatusBoardChanges::planWrittenOnAnotherThread()
{
    StatusBoard board;
    StatusSnapshot s = snapshotWith(1.0);
    const QDateTime at(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC);
    // Three slots of a minute, one after the other: planAt(0) puts entry 1 at 10:01 to 10:02 and
    // entry 3 at 10:03 to 10:04, planAt(10) the same ten minutes later.
    const auto planAt = [at](int minutes) {
        QVector<StatusPlanned> planned;
        for (int i = 1; i <= 3; ++i)
            planned.append({i, at.addSecs(60 * (minutes + i)), at.addSecs(60 * (minutes + i + 1))});
        return planned;
    };
    int minutes = 0;
    int made = 0;
    int written = 0;
    // Counts the plans made through this function. The count has to stay 0, because with a
    // planWriter the board should not need it.
    s.makePlan = [&](QVector<StatusPlanned> &planned, QVector<StatusNextAction> &) {
        ++made;
        planned = planAt(minutes);
    };
    // Works in two steps: the call takes the plan as it is now, and the function it returns only
    // turns that copy into JSON. The copy is captured by value, so the second step reads none of
    // this test's variables from another thread.
    s.planWriter = [&]() -> std::function<QByteArray()> {
        ++written;
        StatusSnapshot taken;
        taken.planned = planAt(minutes); // as the plan is when the reply asks
        return [taken] { return planJsonBytes(taken); };
    };
    s.planKey = 1;
    board.update(s);
    const auto planOf = [](const QByteArray &reply) {
        return QJsonDocument::fromJson(reply).object().value(QStringLiteral("plan"));
    };

    // Two replies asking while it is written: written once, both get it.
    QByteArrayList replies;
    board.whenStatusReady([&](const QByteArray &r) { replies << r; });
    board.whenStatusReady([&](const QByteArray &r) { replies << r; });
    // The replies come through the event loop, which this wait keeps running.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 30000);
    QCOMPARE(written, 1);
    QCOMPARE(made, 0);
    const QJsonValue plan = planOf(replies.at(0));
    QCOMPARE(plan.toObject().value(QStringLiteral("entries")).toArray().size(), 3);
    QCOMPARE(planOf(replies.at(1)), plan);
    QCOMPARE(planOf(board.statusReply()), plan); // kept: not made again
    QCOMPARE(made, 0);

    // The plan moves: the next reply has the new one, written again.
    minutes = 10;
    // The new key goes with the new plan: it tells the board that the JSON it keeps is out of
    // date.
    s.planKey = 2;
    board.update(s);
    replies.clear();
    board.whenStatusReady([&](const QByteArray &r) { replies << r; });
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 30000);
    QCOMPARE(written, 2);
    QVERIFY(planOf(replies.at(0)) != plan);
    // The expected plan is wrapped in an object of the reply's shape, so that planOf() takes both
    // apart in the same way.
    QCOMPARE(planOf(replies.at(0)), planOf([&] {
                 StatusSnapshot t;
                 t.planned = planAt(10);
                 return QByteArray("{\"plan\":" + planJsonBytes(t) + '}');
             }()));
    // Written already: the reply goes at once.
    replies.clear();
    // Checked without a wait: with the plan's JSON kept, the callback runs before
    // whenStatusReady() returns.
    board.whenStatusReady([&](const QByteArray &r) { replies << r; });
    QCOMPARE(replies.size(), 1);
    QCOMPARE(written, 2);

    // A board gone while its plan is written sends nothing.
    bool sent = false;
    {
        // The scope ends right after the request, so the board is destroyed while its plan may
        // still be being written. `sent` and `s` lie outside and outlive it.
        StatusBoard gone;
        s.planKey = 3;
        gone.update(s);
        gone.whenStatusReady([&](const QByteArray &) { sent = true; });
    }
    // First the writing has to finish, then whatever it posted has to be delivered. Without both
    // steps `sent` could be false merely because it was too early.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!sent);
}

QTEST_GUILESS_MAIN(TestStatusBoardChanges)
#include "tst_statusboardchanges.moc"
