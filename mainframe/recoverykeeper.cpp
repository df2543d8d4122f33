#include "mainframe/recoverykeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "files/csv.h"
#include "schedule/scheduleentry.h"

namespace
{
const QString SessionPrefix = QStringLiteral("session-");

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
    : QObject(parent), m_folder(folder), m_schedule(std::move(schedule)), m_csv(new Csv(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(DefaultSaveDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &RecoveryKeeper::saveNow);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));
    m_sessionFile = QDir(m_folder).absoluteFilePath(QStringLiteral("%1%2-%3.csv")
                                                        .arg(SessionPrefix, stamp)
                                                        .arg(QCoreApplication::applicationPid()));
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Not a clean end by itself: without endCleanly the file stays for the next start.
    m_debounce.stop();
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
    if (m_schedule) {
        for (ScheduleEntry *entry : m_schedule())
            watch(entry);
    }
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
    m_watched.remove(entry);
}

void RecoveryKeeper::watch(ScheduleEntry *entry)
{
    if (m_watched.contains(entry))
        return;
    m_watched.insert(entry);
    connect(entry, &QObject::destroyed, this, &RecoveryKeeper::forgetEntry);
    connect(entry, &ScheduleEntry::changed, this, &RecoveryKeeper::noticeEdit);
}

bool RecoveryKeeper::saveNow()
{
    m_debounce.stop();
    if (m_ended || !m_schedule)
        return true;
    const QList<ScheduleEntry *> entries = m_schedule();
    const QList<CsvRow> rows = Csv::rowsOf(entries);
    for (ScheduleEntry *entry : entries)
        watch(entry);
    if (m_saved && rows == m_savedRows)
        return true;
    if (rows.isEmpty()) {
        // Nothing to recover: an empty schedule leaves no file behind.
        QFile::remove(m_sessionFile);
        m_savedRows = rows;
        m_saved = true;
        return true;
    }
    QString why;
    if (!lockSession(&why) || !m_csv->writeRows(m_sessionFile, rows, &why)) {
        if (!m_failureReported) // once, until saving works again
            emit saveFailed(m_sessionFile, why);
        m_failureReported = true;
        return false;
    }
    m_failureReported = false;
    m_savedRows = rows;
    m_saved = true;
    return true;
}

void RecoveryKeeper::endCleanly()
{
    if (m_ended)
        return;
    m_ended = true;
    m_debounce.stop();
    QFile::remove(m_sessionFile);
    m_lock.reset();
    m_claims.clear(); // files not answered for stay for the next start
}
