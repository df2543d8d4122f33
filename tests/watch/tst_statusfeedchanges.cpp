// The status feed reads again only the entries it was told of; what the board then has is what
// a reading of every entry gives.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>

#include "../e2e/windowconfig.h"
#include "mainframe/body.h"
#include "mainframe/runplanner.h"
#include "mainframe/runprogress.h"
#include "mainframe/schedulelist.h"
#include "mainframe/statusfeed.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "watch/statusboard.h"

namespace
{
// The entries of the board's page, as a browser gets them.
QJsonValue entriesPage(StatusFeed *feed)
{
    // Reads from the first entry up to the board's largest page and keeps just the entries array,
    // so a comparison of two results covers the entries as served and not the rest of the reply,
    // such as the total.
    return QJsonDocument::fromJson(feed->board()->entriesReply(0, StatusBoard::MaxEntryPage))
        .object()
        .value(QStringLiteral("entries"));
}
} // namespace

// Each data row builds its own Body, changes it the way the window or a run would, and lets
// StatusFeed catch up through build(). The result is then held against a second build() made after
// entriesChanged(), which stands for a reading of the whole list. The rows share the configuration
// and the temporary directory set up in initTestCase(), but no schedule or run.
class TestStatusFeedChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void changedEntriesAsInAWholeReading_data();
    void changedEntriesAsInAWholeReading();
    void planWrittenOffTheThreadAsOnIt_data();
    void planWrittenOffTheThreadAsOnIt();
    void longListReadInSlices_data();
    void longListReadInSlices();

private:
    // Removed when the test object goes. It is the process's current directory from initTestCase()
    // on, so it has to outlast the tests.
    QTemporaryDir m_dir;
};

void TestStatusFeedChanges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path())); // the notifications' file goes there
    QVERIFY(e2e::setUpWindowConfig());
    // The configuration is written here, before a test function builds a Body.
    e2e::setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("0"));
    e2e::setConfig(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"));
    e2e::setConfig(QStringLiteral("CSV_FILE_LOCATION"), m_dir.path());
}

// A step is a word and, where needed, a number counted from 0. For edit, uncheck, cut, copy and
// insertup it is a row of the schedule as it stands at that step. For start, well and error it
// goes unchanged to RunProgress, whose list was handed over at "run". So in "run", "cut 0", "start
// 1", "edit 0", the started entry and the edited one are the same: second in the run, first in the
// schedule once the cut is made.
void TestStatusFeedChanges::changedEntriesAsInAWholeReading_data()
{
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("an edit") << QStringList{"edit 1"};
    QTest::newRow("an entry unchecked") << QStringList{"uncheck 2"};
    // Read by the feed before the planner has read it: its estimate comes when the planner has.
    QTest::newRow("an entry added") << QStringList{"add"};
    QTest::newRow("the first entry starts") << QStringList{"run", "start 0"};
    QTest::newRow("it ends with an error") << QStringList{"run", "start 0", "error 0"};
    QTest::newRow("the next starts after one ended well")
        << QStringList{"run", "start 0", "well 0", "start 1"};
    QTest::newRow("an edit during the run")
        << QStringList{"run", "start 0", "edit 2", "well 0", "start 1", "edit 1"};
    QTest::newRow("a new start after an error")
        << QStringList{"run", "start 0", "error 0", "finish", "run", "start 0"};
    // Rows added, removed and moved: the rows below move, their numbers with them.
    QTest::newRow("an entry cut") << QStringList{"cut 0"};
    QTest::newRow("the last entry cut") << QStringList{"cut last"};
    QTest::newRow("an entry copied") << QStringList{"copy 1"};
    QTest::newRow("cut, then inserted above another")
        << QStringList{"cut 0", "edit 1", "insertup 1"};
    QTest::newRow("a new entry at the top, then edited") << QStringList{"top", "edit 1"};
    // One step, so a single planner refresh and a single reading follow both changes. The new row
    // goes in first, so "copy 2" copies what was row 1 before the step.
    QTest::newRow("two changes before one reading") << QStringList{"top+copy 2"};
    QTest::newRow("cleared, and back one by one") << QStringList{"clear", "comeback", "comeback"};
    QTest::newRow("an entry cut during the run, not reached")
        << QStringList{"run", "start 0", "cut 2", "well 0", "start 1"};
    // The run goes on with them in the cut buffer: they are listed after the schedule.
    QTest::newRow("the measured entry cut")
        << QStringList{"run", "start 0", "cut 0", "well 0", "start 1", "edit 0"};
    QTest::newRow("a measured entry cut and back")
        << QStringList{"run", "start 0", "well 0", "cut 0", "start 1", "comeback", "copy 0"};
    // The second "run" takes its list from the schedule after the cut, so "start 0" now means the
    // entry that was row 1 in the first run.
    QTest::newRow("a new run after a measured entry was cut")
        << QStringList{"run", "start 0", "well 0", "cut 0", "start 1", "finish", "run", "start 0"};
    QTest::newRow("a new run after an entry ended well")
        << QStringList{"run", "start 0", "well 0", "start 1", "finish", "run", "edit 0"};
}

// Plays the steps one after another on a single Body. After each step the feed's partial reading
// is compared with a whole one, and at the end the last step's own effect is looked for.
void TestStatusFeedChanges::changedEntriesAsInAWholeReading()
{
    QFETCH(QStringList, steps);
    auto body = std::make_unique<Body>();
    StatusFeed *feed = body->findChild<StatusFeed *>();
    QVERIFY(feed);
    QVERIFY(body->loadScheduleFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv")));
    // The steps name rows 0 to 2 of the loaded schedule.
    QVERIFY(body->schedule().size() >= 3);
    RunPlanner *planner = body->runPlanner();
    RunProgress *progress = body->runProgress();
    // Starting point: the planner has read the schedule and the feed has read the whole list, so
    // the first step's build() has that step's changes to take in.
    planner->refresh();
    feed->entriesChanged();
    feed->build();

    for (const QString &step : std::as_const(steps)) {
        const QString what = step.section(u' ', 0, 0);
        // A step without a number, or "cut last", gives 0 here, because toInt() returns 0 for text
        // that is no number.
        const int k = step.section(u' ', 1, 1).toInt();
        // The list as it was before the step; "add" compares the new size with it.
        const QList<ScheduleEntry *> schedule = body->schedule();
        if (what == u"edit") {
            // The text holds the whole step, so "edit 1" writes "edited edit 1". The check after
            // the loop builds the same text from the last step.
            schedule.at(k)->setText(EntryField::SampleId, QStringLiteral("edited %1").arg(step));
            schedule.at(k)->finishText(EntryField::SampleId);
            planner->refresh(); // the planner tells which entries it read again
        } else if (what == u"add") {
            body->findChild<QPushButton *>(QStringLiteral("NewAtBottom"))->click();
            QCOMPARE(body->schedule().size(), schedule.size() + 1);
            // A negative estimate means the planner has none yet. This build() already takes in
            // the new row, so the estimate that the build() after the step must show can reach the
            // feed through the planner's refresh.
            QVERIFY(feed->build().entries.last().estimateSec < 0);
            planner->refresh();
        } else if (what == u"uncheck") {
            schedule.at(k)->setExec(false);
            planner->refresh();
        } else if (what == u"run") {
            // The run's order is fixed here. Later cuts and copies change the schedule but not
            // this list.
            QList<QObject *> list;
            for (ScheduleEntry *e : schedule)
                list.append(e);
            progress->noticeRunStarted(list);
        } else if (what == u"start") {
            progress->noticeExecuting(k);
        } else if (what == u"well") {
            progress->noticeEntryEnded(k, 0, QString());
        } else if (what == u"error") {
            progress->noticeEntryEnded(k, 1, QStringLiteral("Er: refused"));
        } else if (what == u"finish") {
            progress->noticeFinished(false);
        } else if (what == u"cut" || what == u"copy" || what == u"insertup" ||
                   what == u"top+copy") {
            ScheduleList *list = body->scheduleList();
            if (what == u"top+copy")
                list->newAtTop();
            // "last" is worked out from the size before the step: with three entries, row 2. The
            // form is looked up after newAtTop(), so it belongs to the row as moved.
            const int row = step.endsWith(u"last") ? int(schedule.size()) - 1 : k;
            ScheduleEdit *form = list->formAt(row);
            QVERIFY(form);
            if (what == u"cut")
                emit form->cut();
            else if (what == u"insertup")
                emit form->insertUp();
            else
                emit form->copy();
            planner->refresh();
        } else if (what == u"top") {
            body->scheduleList()->newAtTop();
            planner->refresh();
        } else if (what == u"clear") {
            // No refresh is asked of the planner here, so the emptied list has to reach the feed
            // without one.
            body->scheduleList()->clear();
        } else if (what == u"comeback") {
            body->scheduleList()->comeBackAtBottom();
            planner->refresh();
        }
        // The order matters: the snapshot and the page of the partial reading are taken before
        // entriesChanged(), since the next build() renews what the board serves. That whole
        // reading is also the starting point of the next step, so a difference is reported at the
        // step that made it.
        const StatusSnapshot changed = feed->build();
        const QJsonValue changedPage = entriesPage(feed);
        feed->entriesChanged();
        const StatusSnapshot whole = feed->build();
        QCOMPARE(changedPage, entriesPage(feed));
        QCOMPARE(changed.current, whole.current);
        QCOMPARE(changed.entries.size(), whole.entries.size());
        for (qsizetype i = 0; i < whole.entries.size(); ++i)
            QVERIFY2(changed.entries.at(i) == whole.entries.at(i),
                     qPrintable(QStringLiteral("entry %1 after \"%2\"").arg(i).arg(step)));
    }
    // What the steps did shows: the feed was not looking at a list that stood still.
    const StatusSnapshot last = feed->build();
    const QString lastStep = steps.last();
    // It may be larger than the schedule: an entry of the run that was cut is listed after the
    // scheduled ones. The numbers are therefore checked over the schedule's rows, where row 0 has
    // number 1.
    QCOMPARE(last.entries.size() >= body->schedule().size(), true);
    for (qsizetype i = 0; i < body->schedule().size(); ++i)
        QCOMPARE(last.entries.at(i).number, int(i) + 1);
    // Last steps with no branch here, such as a cut or a copy, rest on the comparisons made in the
    // loop.
    if (lastStep.startsWith(u"edit"))
        QCOMPARE(last.entries.at(lastStep.section(u' ', 1).toInt()).sample,
                 QStringLiteral("edited %1").arg(lastStep));
    else if (lastStep.startsWith(u"uncheck"))
        QCOMPARE(last.entries.at(2).state, WatchEntryState::Skipped);
    else if (lastStep.startsWith(u"start"))
        QCOMPARE(last.current, lastStep.section(u' ', 1).toInt());
    else if (lastStep == u"add")
        QVERIFY(last.entries.last().estimateSec > 0);
    else if (lastStep.startsWith(u"error"))
        QCOMPARE(last.entries.at(0).state, WatchEntryState::Error);
}

void TestStatusFeedChanges::planWrittenOffTheThreadAsOnIt_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("idle") << false;
    QTest::newRow("the second entry measured") << true;
}

// Checks that the plan's bytes are the same whether the writer runs on another thread or
// planJsonBytes() runs on this one.
void TestStatusFeedChanges::planWrittenOffTheThreadAsOnIt()
{
    QFETCH(bool, running);
    auto body = std::make_unique<Body>();
    StatusFeed *feed = body->findChild<StatusFeed *>();
    QVERIFY(feed);
    QVERIFY(body->loadScheduleFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv")));
    if (running) {
        QList<QObject *> list;
        for (ScheduleEntry *e : body->schedule())
            list.append(e);
        body->runProgress()->noticeRunStarted(list);
        body->runProgress()->noticeExecuting(1);
    }
    body->runPlanner()->refresh();
    const StatusSnapshot s = feed->build();
    QVERIFY(s.planWriter);
    // Two stages: planWriter() is called on this thread and returns the function that does the
    // writing, which can then be taken elsewhere.
    const std::function<QByteArray()> write = s.planWriter();
    QVERIFY(write);
    QByteArray written;
    std::thread away([&] { written = write(); });
    // The thread writes into a local variable by reference, so it must have ended before the bytes
    // are read.
    away.join();
    const QByteArray onThread = planJsonBytes(s);
    QCOMPARE(written, onThread);
    const QJsonObject plan = QJsonDocument::fromJson(written).object();
    // Two empty plans would be equal as well, so the content is checked too.
    QVERIFY(!plan.value(QStringLiteral("entries")).toArray().isEmpty());
    QVERIFY(!plan.value(QStringLiteral("actions")).toArray().isEmpty());
}

// The list has eight rows, so with a slice of 3 the first reading covers rows 0 to 2. Rows 0 and 1
// are thus already read when they are changed, while rows 6 and 7 are still to come.
void TestStatusFeedChanges::longListReadInSlices_data()
{
    QTest::addColumn<int>("slice");
    QTest::addColumn<QString>("meanwhile"); // what happens after the first slice was read

    QTest::newRow("nothing, read by the event loop") << 3 << QString();
    QTest::newRow("one row a turn") << 1 << QString();
    QTest::newRow("a row read is edited") << 3 << QStringLiteral("edit 0");
    QTest::newRow("a row to come is edited") << 3 << QStringLiteral("edit 7");
    QTest::newRow("a row to come is measured") << 3 << QStringLiteral("start 6");
    QTest::newRow("a row read is cut") << 3 << QStringLiteral("cut 1");
    QTest::newRow("a row is added below") << 3 << QStringLiteral("add");
}

// A long list is read a slice a turn: a page part-way holds the rows read so far, numbered
// as in the schedule, with the whole list's total; the end is what a reading at once gives.
void TestStatusFeedChanges::longListReadInSlices()
{
    QFETCH(int, slice);
    QFETCH(QString, meanwhile);
    auto body = std::make_unique<Body>();
    StatusFeed *feed = body->findChild<StatusFeed *>();
    QVERIFY(feed);
    QVERIFY(body->loadScheduleFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv")));
    // The bound on k ends the loop even if a click adds nothing; the comparison below then fails
    // instead of the test hanging.
    for (int k = 0; k < 8 && body->schedule().size() < 8; ++k)
        body->findChild<QPushButton *>(QStringLiteral("NewAtBottom"))->click();
    QCOMPARE(body->schedule().size(), 8);
    RunPlanner *planner = body->runPlanner();
    planner->refresh();
    // The slice is set before the whole list is marked for reading, so the build() below reads its
    // first slice and stops part-way.
    feed->setReadSlice(slice);
    feed->entriesChanged();
    feed->build();

    qsizetype shown = 0; // the rows the last page checked held
    // Compares the page with the schedule as it is now, not as it was when the row was read. A row
    // edited after its slice must therefore show its new text on the next page checked. A failed
    // QCOMPARE leaves just this lambda, so callers have to look at the test's state themselves.
    const auto checkPage = [&] {
        const QJsonObject page =
            QJsonDocument::fromJson(feed->board()->entriesReply(0, StatusBoard::MaxEntryPage))
                .object();
        QCOMPARE(page.value(QStringLiteral("total")).toInteger(), body->schedule().size());
        const QJsonArray entries = page.value(QStringLiteral("entries")).toArray();
        QVERIFY(entries.size() <= body->schedule().size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject e = entries.at(i).toObject();
            QCOMPARE(e.value(QStringLiteral("number")).toInteger(), i + 1);
            QCOMPARE(e.value(QStringLiteral("sample")).toString(),
                     body->schedule().at(i)->text(EntryField::SampleId));
        }
        shown = entries.size();
    };
    QVERIFY(feed->isReading());
    checkPage();
    QCOMPARE(shown, slice);

    const QString what = meanwhile.section(u' ', 0, 0);
    const int k = meanwhile.section(u' ', 1, 1).toInt();
    const QList<ScheduleEntry *> schedule = body->schedule();
    if (what == u"edit") {
        schedule.at(k)->setText(EntryField::SampleId, QStringLiteral("edited %1").arg(k));
        schedule.at(k)->finishText(EntryField::SampleId);
        planner->refresh();
    } else if (what == u"start") {
        QList<QObject *> list(schedule.cbegin(), schedule.cend());
        body->runProgress()->noticeRunStarted(list);
        body->runProgress()->noticeExecuting(k);
    } else if (what == u"cut") {
        emit body->scheduleList()->formAt(k)->cut();
        planner->refresh();
    } else if (what == u"add") {
        body->findChild<QPushButton *>(QStringLiteral("NewAtBottom"))->click();
        planner->refresh();
    }

    if (meanwhile.isEmpty()) {
        // Nothing here calls build(): the wait runs the event loop, and the feed has to go on
        // reading by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!feed->isReading(), 30000);
    } else {
        // This loop does not run the event loop, so each build() call moves the reading on. The
        // limit of 100 turns is far above what eight or nine rows need.
        for (int turn = 0; feed->isReading(); ++turn) {
            QVERIFY2(turn < 100, "the reading never ends");
            const StatusSnapshot part = feed->build();
            if (feed->isReading())
                checkPage();
            // Needed because a failure inside checkPage() does not return from this function.
            if (QTest::currentTestFailed())
                return;
            // A negative current is let pass: row 6 is beyond the first slice, so the measured
            // entry may not have been read yet. Once it is given, it must be the right one.
            if (what == u"start" && part.current >= 0)
                QCOMPARE(part.current, k);
        }
    }
    checkPage();
    QCOMPARE(shown, body->schedule().size());
    // Taken from the board rather than from build(), because when the event loop did the reading
    // there is no returned snapshot to use.
    const StatusSnapshot sliced = feed->board()->snapshot();
    const QJsonValue slicedPage = entriesPage(feed);
    // Back to the usual slice, so that one build() takes the whole list; the isReading() check
    // confirms that it did.
    feed->setReadSlice(StatusFeed::ReadSlice);
    feed->entriesChanged();
    const StatusSnapshot whole = feed->build();
    QVERIFY(!feed->isReading());
    QCOMPARE(slicedPage, entriesPage(feed));
    QCOMPARE(sliced.current, whole.current);
    QCOMPARE(sliced.entries.size(), whole.entries.size());
    for (qsizetype i = 0; i < whole.entries.size(); ++i)
        QVERIFY2(sliced.entries.at(i) == whole.entries.at(i), qPrintable(QString::number(i)));
    if (what == u"edit")
        QCOMPARE(whole.entries.at(k).sample, QStringLiteral("edited %1").arg(k));
    if (what == u"start")
        QCOMPARE(whole.current, k);
}

QTEST_MAIN(TestStatusFeedChanges)
#include "tst_statusfeedchanges.moc"
