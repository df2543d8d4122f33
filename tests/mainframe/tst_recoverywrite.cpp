// The recovery copy is written in a thread of its own from the rows taken when the save began:
// a copy stays whole however the entries change meanwhile, there is never more than one write at
// a time, and the newest rows end on disk.
#include <QBuffer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "files/csv.h"
#include "mainframe/recoverykeeper.h"
#include "schedule/entryhub.h"
#include "schedule/scheduleentry.h"

namespace
{
constexpr int HangGuardMs = 60000;

QByteArray fileOf(const QList<ScheduleEntry *> &entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Csv csv;
    csv.writeCsv(buffer, entries);
    return buffer.data();
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<no file>");
}

// Writes as the keeper does, holding the first write back until the test lets it go, and
// keeps what each write left in the file.
struct HeldWriter {
    QSemaphore started;
    QSemaphore go;
    std::atomic<int> writing{0};
    std::atomic<int> mostAtOnce{0};
    QMutex mutex;
    QList<QByteArray> written;
    std::atomic<int> holdWrite{0}; // the write held back, counted from 0; -1 none

    RecoveryKeeper::Writer writer()
    {
        return [this](const QString &file, const RecoveryKeeper::Rows &rows) {
            const int now = ++writing;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            bool held = false;
            {
                QMutexLocker lock(&mutex);
                held = written.size() == holdWrite;
            }
            if (held) {
                started.release();
                go.tryAcquire(1, HangGuardMs);
            }
            const QString why = RecoveryKeeper::writeCopy(file, rows);
            {
                QMutexLocker lock(&mutex);
                written.append(contentOf(file));
            }
            --writing;
            return why;
        };
    }
    QList<QByteArray> copies()
    {
        QMutexLocker lock(&mutex);
        return written;
    }
};
} // namespace

class TestRecoveryWrite : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aCopyStaysWholeWhileEntriesChange_data();
    void aCopyStaysWholeWhileEntriesChange();
    void saveNowWaitsForTheWriteGoingOn();
    void anEditAfterTheCopyIsSavedAgain();
    void manyNewRowsAreMadeASliceAtATime();
    void entriesOfAListAreFollowedThroughItsHub_data();
    void entriesOfAListAreFollowedThroughItsHub();

private:
    void change(const QString &how);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ScheduleEntry>> m_owned;
    QList<ScheduleEntry *> m_schedule;
    std::unique_ptr<RecoveryKeeper> m_keeper;
};

void TestRecoveryWrite::init()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < 5; ++i) {
        m_owned.push_back(std::make_unique<ScheduleEntry>());
        m_owned.back()->setText(EntryField::SampleId, QStringLiteral("sample %1").arg(i));
        m_owned.back()->setText(EntryField::DataFile, QStringLiteral("s%1.dat").arg(i));
        m_schedule.append(m_owned.back().get());
    }
    m_keeper = std::make_unique<RecoveryKeeper>(m_dir.filePath(QStringLiteral("recovery")),
                                                [this] { return m_schedule; });
}

void TestRecoveryWrite::cleanup()
{
    if (m_keeper)
        m_keeper->endCleanly();
    m_keeper.reset();
    m_schedule.clear();
    m_owned.clear();
}

void TestRecoveryWrite::change(const QString &how)
{
    if (how == u"edit") {
        for (ScheduleEntry *e : std::as_const(m_schedule))
            e->setText(EntryField::SampleId, e->text(EntryField::SampleId) + QStringLiteral(" ed"));
    } else if (how == u"uncheck") {
        m_schedule.at(1)->setExec(false);
    } else if (how == u"remove") {
        m_schedule.removeAt(3);
        m_schedule.removeAt(0);
        m_keeper->noticeListChange();
    } else if (how == u"delete") {
        m_schedule.removeAt(2);
        m_owned.erase(m_owned.begin() + 2); // the entry is gone, not only out of the list
        m_keeper->noticeListChange();
    } else if (how == u"clear") {
        m_schedule.clear();
        m_keeper->noticeListChange();
    }
}

void TestRecoveryWrite::aCopyStaysWholeWhileEntriesChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("every entry edited") << "edit";
    QTest::newRow("an entry unchecked") << "uncheck";
    QTest::newRow("entries taken out of the list") << "remove";
    QTest::newRow("an entry deleted") << "delete";
    QTest::newRow("the schedule cleared") << "clear";
}

void TestRecoveryWrite::aCopyStaysWholeWhileEntriesChange()
{
    QFETCH(QString, how);
    HeldWriter held;
    m_keeper->setWriter(held.writer());
    const QByteArray before = fileOf(m_schedule);
    m_keeper->saveInBackground();
    QVERIFY(held.started.tryAcquire(1, HangGuardMs));
    QVERIFY(m_keeper->isWriting());

    change(how);
    const QByteArray after = fileOf(m_schedule);
    m_keeper->saveInBackground();
    change(how == u"edit" ? how : QStringLiteral("edit")); // and again: only the newest is written
    const QByteArray newest = fileOf(m_schedule);
    m_keeper->saveInBackground();
    QVERIFY(after != before);

    held.go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!m_keeper->isWriting(), HangGuardMs);
    const QList<QByteArray> copies = held.copies();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.at(0), before); // taken when the save began, whole
    const QByteArray expected = newest.isEmpty() ? QByteArrayLiteral("<no file>") : newest;
    QCOMPARE(copies.at(1), expected);
    QCOMPARE(contentOf(m_keeper->sessionFile()), expected);
    QCOMPARE(held.mostAtOnce.load(), 1);
}

void TestRecoveryWrite::saveNowWaitsForTheWriteGoingOn()
{
    HeldWriter held;
    m_keeper->setWriter(held.writer());
    m_keeper->saveInBackground();
    QVERIFY(held.started.tryAcquire(1, HangGuardMs));
    change(QStringLiteral("edit"));
    m_keeper->saveInBackground(); // waits for the first
    change(QStringLiteral("uncheck"));
    // The write held back is let go from elsewhere while this thread waits in saveNow.
    std::thread release([&held] { held.go.release(); });
    const bool saved = m_keeper->saveNow();
    release.join();
    QVERIFY(saved);
    QVERIFY(!m_keeper->isWriting());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    QCOMPARE(held.copies().size(), 3);
    QCOMPARE(held.mostAtOnce.load(), 1);

    // The ends of the writes waited for are still on their way: they end no later write.
    held.holdWrite = 3;
    change(QStringLiteral("edit"));
    m_keeper->saveInBackground();
    QVERIFY(held.started.tryAcquire(1, HangGuardMs));
    QCoreApplication::processEvents();
    QVERIFY(m_keeper->isWriting());
    held.go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!m_keeper->isWriting(), HangGuardMs);
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
}

void TestRecoveryWrite::anEditAfterTheCopyIsSavedAgain()
{
    HeldWriter held;
    held.holdWrite = -1;
    m_keeper->setWriter(held.writer());
    QVERIFY(m_keeper->saveNow());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    QVERIFY(m_keeper->saveNow()); // nothing changed: nothing written
    QCOMPARE(held.copies().size(), 1);

    // The one entry edited is the one row made again; the others stay as they were.
    m_schedule.at(4)->setText(EntryField::SampleId, QStringLiteral("edited, \"quoted\""));
    m_keeper->saveInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(!m_keeper->isWriting(), HangGuardMs);
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    QCOMPARE(held.copies().size(), 2);

    // Set back as it was saved: written again all the same, since the copy on disk differs.
    m_schedule.at(4)->setText(EntryField::SampleId, QStringLiteral("sample 4"));
    QVERIFY(m_keeper->saveNow());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
}

void TestRecoveryWrite::manyNewRowsAreMadeASliceAtATime()
{
    for (int i = 5; i < 4500; ++i) {
        m_owned.push_back(std::make_unique<ScheduleEntry>());
        m_owned.back()->setText(EntryField::SampleId, QStringLiteral("sample %1").arg(i));
        m_schedule.append(m_owned.back().get());
    }
    m_keeper->saveInBackground();
    // The rows of a few thousand new entries are not all made in one turn of the event loop.
    QVERIFY(!m_keeper->isWriting());
    QVERIFY(!QFile::exists(m_keeper->sessionFile()));
    QCoreApplication::processEvents();
    m_schedule.first()->setText(EntryField::SampleId, QStringLiteral("edited between slices"));
    m_schedule.removeLast();
    m_keeper->noticeListChange();
    m_keeper->saveInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_keeper->sessionFile()) && !m_keeper->isWriting(),
                             HangGuardMs);
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
}

void TestRecoveryWrite::entriesOfAListAreFollowedThroughItsHub_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("twoLists");
    QTest::newRow("every entry edited") << "edit" << false;
    QTest::newRow("every entry edited, entries of two lists") << "edit" << true;
    QTest::newRow("an entry unchecked") << "uncheck" << false;
    QTest::newRow("an entry deleted") << "delete" << true;
}

void TestRecoveryWrite::entriesOfAListAreFollowedThroughItsHub()
{
    QFETCH(QString, how);
    QFETCH(bool, twoLists);
    EntryHub hubs[2];
    for (qsizetype i = 0; i < m_schedule.size(); ++i)
        m_schedule.at(i)->setHub(&hubs[twoLists ? i % 2 : 0]);
    QVERIFY(m_keeper->saveNow());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    // One connection to each hub, none to each entry.
    for (ScheduleEntry *e : std::as_const(m_schedule))
        QVERIFY(!QObject::disconnect(e, nullptr, m_keeper.get(), nullptr));

    change(how);
    QVERIFY(m_keeper->saveNow());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    m_schedule.last()->setText(EntryField::Comment, QStringLiteral("the last one, again"));
    QVERIFY(m_keeper->saveNow());
    QCOMPARE(contentOf(m_keeper->sessionFile()), fileOf(m_schedule));
    for (ScheduleEntry *e : std::as_const(m_schedule))
        e->setHub(nullptr); // the hubs go first
}

QTEST_MAIN(TestRecoveryWrite)
#include "tst_recoverywrite.moc"
