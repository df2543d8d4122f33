#include "mainframe/recoverykeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <algorithm>

#include "files/csv.h"
#include "schedule/entryhub.h"
#include "schedule/scheduleentry.h"

namespace
{
const QString SessionPrefix = QStringLiteral("session-");
// Rows made in one turn of the event loop before a save goes on in the next.
constexpr int RowsPerSlice = 2000;

// Only a lock whose process is gone counts as stale, however old the lock is.
std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}
} // namespace

RecoveryKeeper::RecoveryKeeper(const QString &folder,
                               std::function<QList<ScheduleEntry *>()> schedule, QObject *parent)
    : QObject(parent), m_folder(folder), m_schedule(std::move(schedule)), m_csv(new Csv(this)),
      m_writer(&RecoveryKeeper::writeCopy)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(DefaultSaveDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &RecoveryKeeper::saveInBackground);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &RecoveryKeeper::saveInBackground);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));
    m_sessionFile = QDir(m_folder).absoluteFilePath(QStringLiteral("%1%2-%3.csv")
                                                        .arg(SessionPrefix, stamp)
                                                        .arg(QCoreApplication::applicationPid()));
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Not a clean end by itself: without endCleanly the file stays for the next start.
    m_debounce.stop();
    waitForWrite(); // the copies taken end on disk, whole
}

QString RecoveryKeeper::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("recovery"));
}

void RecoveryKeeper::setSaveDelayMs(int ms)
{
    m_debounce.setInterval(std::max(0, ms));
}

QString RecoveryKeeper::lockFileOf(const QString &csvFile)
{
    QString lock = csvFile;
    lock.chop(4); // ".csv"
    return lock + QStringLiteral(".lock");
}

QStringList RecoveryKeeper::claimAbandoned()
{
    QDir dir(m_folder);
    if (!dir.exists())
        return {};
    QStringList found;
    const QFileInfoList files = dir.entryInfoList({SessionPrefix + QStringLiteral("*.csv")},
                                                  QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        const QString file = info.absoluteFilePath();
        if (file == m_sessionFile || m_claims.count(file))
            continue;
        auto lock = makeLock(lockFileOf(file));
        if (!lock->tryLock(0))
            continue; // its session is still running, or another start is offering it
        m_claims[file] = std::move(lock);
        found << file;
    }
    return found;
}

void RecoveryKeeper::keep(const QString &file)
{
    m_claims.erase(file); // unlocking removes the lock file; the schedule file stays
}

void RecoveryKeeper::discard(const QString &file)
{
    auto it = m_claims.find(file);
    if (it == m_claims.end())
        return;
    QFile::remove(file);
    m_claims.erase(it);
}

bool RecoveryKeeper::lockSession(QString *error)
{
    if (m_lock && m_lock->isLocked())
        return true;
    if (!QDir().mkpath(m_folder)) {
        *error = tr("cannot make the folder");
        return false;
    }
    m_lock = makeLock(lockFileOf(m_sessionFile));
    if (!m_lock->tryLock(0)) {
        *error = tr("cannot take the lock [%1]").arg(lockFileOf(m_sessionFile));
        m_lock.reset();
        return false;
    }
    return true;
}

void RecoveryKeeper::noticeListChange()
{
    if (m_ended)
        return;
    m_listChanged = true;
    m_debounce.start();
}

void RecoveryKeeper::noticeEdit()
{
    if (m_ended)
        return;
    m_debounce.start();
}

void RecoveryKeeper::forgetEntry(QObject *entry)
{
    // A hub also tells of entries that never were in the schedule saved.
    const bool known = m_watched.remove(entry) | m_kept.remove(entry);
    m_changed.remove(entry);
    if (known)
        m_listChanged = true;
}

void RecoveryKeeper::noticeEntryChange(const QObject *entry)
{
    m_changed.insert(entry);
    noticeEdit();
}

void RecoveryKeeper::follow(EntryHub *hub)
{
    m_hubs.insert(hub);
    connect(hub, &EntryHub::entryChanged, this, &RecoveryKeeper::noticeEntryChange);
    connect(hub, &EntryHub::entryDestroyed, this, &RecoveryKeeper::forgetEntry);
    connect(hub, &QObject::destroyed, this, [this, hub] { m_hubs.remove(hub); });
}

void RecoveryKeeper::watch(ScheduleEntry *entry)
{
    if (EntryHub *hub = entry->hub()) {
        if (!m_hubs.contains(hub))
            follow(hub);
        return;
    }
    if (m_watched.contains(entry))
        return;
    m_watched.insert(entry);
    connect(entry, &QObject::destroyed, this, &RecoveryKeeper::forgetEntry);
    connect(entry, &ScheduleEntry::changed, this, [this, entry] { noticeEntryChange(entry); });
}

QByteArray RecoveryKeeper::rowOf(const ScheduleEntry &entry)
{
    QString text;
    QTextStream out(&text);
    if (!entry.exec())
        out << Csv::UncheckedMark << '\n';
    m_csv->writeCsvLine(out, entry.toRow());
    out.flush();
    QByteArray row = text.toUtf8();
    row.squeeze(); // kept for every entry: without the room the conversion left
    return row;
}

bool RecoveryKeeper::takeRows(Rows *rows)
{
    const QList<ScheduleEntry *> entries = m_schedule ? m_schedule() : QList<ScheduleEntry *>();
    if (m_listChanged || entries != m_order) {
        Rows made;
        made.reserve(entries.size());
        for (Kept &kept : m_kept)
            kept.at = -1;
        for (ScheduleEntry *entry : entries) {
            watch(entry);
            auto kept = m_kept.find(entry);
            if (kept == m_kept.end() || m_changed.contains(entry))
                kept = m_kept.insert(entry, Kept{rowOf(*entry), -1});
            kept->at = made.size();
            made.append(kept->row);
        }
        m_changed.clear();
        if (made != m_rows)
            m_unsaved = true;
        m_rows = made;
        m_order = entries;
        m_listChanged = false;
    } else {
        // Only the rows of the entries that changed are made again.
        for (const QObject *o : std::as_const(m_changed)) {
            const auto kept = m_kept.find(o);
            if (kept == m_kept.end())
                continue;
            const qsizetype at = kept->at;
            if (at < 0) {
                m_kept.erase(kept); // in the cut buffer: made when it comes back
                continue;
            }
            QByteArray row = rowOf(*m_order.at(at));
            if (row != m_rows.at(at)) {
                m_rows[at] = row;
                m_unsaved = true;
            }
            kept->row = std::move(row);
        }
        m_changed.clear();
    }
    if (!m_unsaved)
        return false;
    m_unsaved = false;
    *rows = m_rows;
    return true;
}

RecoveryKeeper::Rows RecoveryKeeper::scheduleRows()
{
    Rows rows;
    if (takeRows(&rows))
        m_unsaved = true; // taken for the schedule file, not written to the copy yet
    else
        rows = m_rows;
    return rows;
}

bool RecoveryKeeper::isWriting() const
{
    return m_writing != nullptr;
}

QString RecoveryKeeper::writeCopy(const QString &file, const Rows &rows)
{
    if (rows.isEmpty()) {
        // Nothing to recover: an empty schedule leaves no file behind.
        QFile::remove(file);
        return QString();
    }
    // Written to a temporary file and renamed over the old one at commit: a copy is whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return out.errorString();
    for (const QByteArray &row : rows)
        out.write(row);
    if (out.error() != QFileDevice::NoError) {
        const QString why = out.errorString();
        out.cancelWriting();
        return why;
    }
    if (!out.commit())
        return out.errorString();
    return QString();
}

bool RecoveryKeeper::prepareWrite(const Rows &rows)
{
    QString why;
    if (rows.isEmpty() || lockSession(&why))
        return true;
    noteResult(why);
    return false;
}

void RecoveryKeeper::noteResult(const QString &error)
{
    if (error.isEmpty()) {
        m_failureReported = false;
        return;
    }
    m_unsaved = true;       // the next save tries again
    if (!m_failureReported) // once, until saving works again
        emit saveFailed(m_sessionFile, error);
    m_failureReported = true;
}

void RecoveryKeeper::startWrite(const Rows &rows)
{
    if (m_writing) {
        m_queued = rows; // the newest rows are written next; older ones waiting are dropped
        return;
    }
    if (!prepareWrite(rows))
        return;
    auto error = std::make_shared<QString>();
    m_writeError = error;
    m_writing.reset(QThread::create(
        [writer = m_writer, file = m_sessionFile, rows, error] { *error = writer(file, rows); }));
    // A write waited for is ended at once; the news of its end, still on its way, is then old.
    const quint64 write = ++m_writes;
    connect(m_writing.get(), &QThread::finished, this, [this, write] {
        if (write == m_writes)
            writeEnded();
    });
    m_writing->start();
}

void RecoveryKeeper::writeEnded()
{
    if (!m_writing)
        return;
    m_writing->wait(); // it is ending: told just before its end
    m_writing.reset();
    noteResult(*m_writeError);
    if (m_queued && !m_ended) {
        const Rows next = std::move(*m_queued);
        m_queued.reset();
        startWrite(next);
    }
}

void RecoveryKeeper::waitForWrite()
{
    while (m_writing) {
        m_writing->wait();
        writeEnded(); // may start the write waiting for it
    }
}

bool RecoveryKeeper::makeMissingRows()
{
    const QList<ScheduleEntry *> entries = m_schedule ? m_schedule() : QList<ScheduleEntry *>();
    int made = 0;
    for (qsizetype i = std::min(m_missingFrom, entries.size()); i < entries.size(); ++i) {
        ScheduleEntry *entry = entries.at(i);
        if (m_kept.contains(entry))
            continue;
        if (made == RowsPerSlice) {
            m_missingFrom = i;
            return false;
        }
        watch(entry);
        m_kept.insert(entry, Kept{rowOf(*entry), -1});
        ++made;
    }
    m_missingFrom = 0;
    return true;
}

void RecoveryKeeper::saveInBackground()
{
    m_debounce.stop();
    m_nextSlice.stop();
    if (m_ended)
        return;
    if (!makeMissingRows()) {
        m_nextSlice.start();
        return;
    }
    Rows rows;
    if (takeRows(&rows))
        startWrite(rows);
}

bool RecoveryKeeper::saveNow()
{
    m_debounce.stop();
    m_nextSlice.stop();
    if (m_ended || !m_schedule)
        return true;
    waitForWrite(); // the rows waiting for it included
    Rows rows;
    if (!takeRows(&rows))
        return true;
    if (!prepareWrite(rows))
        return false;
    const QString error = m_writer(m_sessionFile, rows);
    noteResult(error);
    return error.isEmpty();
}

void RecoveryKeeper::endCleanly()
{
    if (m_ended)
        return;
    m_ended = true;
    m_debounce.stop();
    m_nextSlice.stop();
    m_queued.reset();
    waitForWrite(); // a write that ends after the removal would leave the file behind
    QFile::remove(m_sessionFile);
    m_lock.reset();
    m_claims.clear(); // files not answered for stay for the next start
}
