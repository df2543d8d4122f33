#pragma once
// Schedule recovery: every change of the schedule is saved, a moment after it happens, to a
// file of this session in the application-data folder; a clean exit removes it. Each session
// holds a lock beside its file, so a file whose lock nobody holds any more was left by a
// session that did not end cleanly, and the file of another Vimbrel still running is left alone.
// Each entry's row is kept (UTF-8, as written) and made again only after the entry changed; the
// copy is written in a thread of its own from the rows as they were when the save began, one
// write at a time. Entries of a list are followed through the list's hub.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "files/csv.h"

class Csv;
class EntryHub;
class QThread;
class ScheduleEntry;

class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultSaveDelayMs = 2000;

    // `folder` holds the session files; `schedule` gives the schedule to save, top row first.
    RecoveryKeeper(const QString &folder, std::function<QList<ScheduleEntry *>()> schedule,
                   QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // "<application data>/recovery".
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    void setSaveDelayMs(int ms);
    int saveDelayMs() const { return m_debounce.interval(); }
    // This session's file; it exists only while the schedule has entries.
    QString sessionFile() const { return m_sessionFile; }

    // Files left by sessions that did not end cleanly, oldest first. Each is claimed: its lock
    // is held by this session until it is restored, discarded or kept, so no other Vimbrel
    // offers it meanwhile.
    QStringList claimAbandoned();
    // Gives a claimed file back untouched; a later start offers it again.
    void keep(const QString &file);
    // Removes a claimed file and its lock.
    void discard(const QString &file);

    // A clean end: this session's file and lock go.
    void endCleanly();

public slots:
    // The list changed: watch every entry and save after the delay.
    void noticeListChange();
    // An entry changed: save after the delay.
    void noticeEdit();
    // Saves at once when the schedule differs from what was saved last, and waits for the
    // file; false when writing failed.
    bool saveNow();
    // The same without waiting: the copy is written in the writing thread, after the write
    // already going on if there is one.
    void saveInBackground();

public:
    // Writes the rows to the file, or removes it when there are none; the reason when that
    // failed. Runs in the writing thread; tests may hold a write back with one of their own.
    using Rows = QList<QByteArray>;
    using Writer = std::function<QString(const QString &file, const Rows &rows)>;
    static QString writeCopy(const QString &file, const Rows &rows);
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    // True while a write is going on.
    bool isWriting() const;
    // The schedule file's lines of the schedule now, entry by entry, from the rows kept: each
    // made again only when its entry changed. What the next copy writes stays to be written.
    Rows scheduleRows();

signals:
    // Reported once until a save succeeds again.
    void saveFailed(const QString &file, const QString &reason);

private:
    // The rows of the schedule now, each made again only when its entry changed; false when
    // they are what was saved or is being saved.
    bool takeRows(Rows *rows);
    // Makes the rows of entries that have none yet, a slice at a time so that the window
    // goes on between slices (a load of many entries); false while some are left.
    bool makeMissingRows();
    QByteArray rowOf(const ScheduleEntry &entry);
    // false when the session's lock cannot be taken (reported).
    bool prepareWrite(const Rows &rows);
    void startWrite(const Rows &rows);
    void writeEnded();
    void waitForWrite();
    void noteResult(const QString &error);
    void watch(ScheduleEntry *entry);
    void follow(EntryHub *hub);
    void noticeEntryChange(const QObject *entry);
    void forgetEntry(QObject *entry);
    bool lockSession(QString *error);
    static QString lockFileOf(const QString &csvFile);

    QString m_folder;
    std::function<QList<ScheduleEntry *>()> m_schedule;
    Csv *m_csv = nullptr;
    QTimer m_debounce;
    QTimer m_nextSlice;
    qsizetype m_missingFrom = 0; // where makeMissingRows goes on
    QString m_sessionFile;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_claims;
    QSet<QObject *> m_watched; // entries of no list, each followed by itself
    QSet<EntryHub *> m_hubs;   // each followed once for all of its entries
    struct Kept {
        QByteArray row;    // the entry's lines in the file
        qsizetype at = -1; // its place in m_rows; -1 outside the schedule
    };
    QHash<const QObject *, Kept> m_kept;
    QSet<const QObject *> m_changed; // entries whose row is made again
    QList<ScheduleEntry *> m_order;  // the schedule the rows are of
    Rows m_rows;
    bool m_listChanged = true;
    bool m_unsaved = true; // the rows differ from the last copy written or being written
    Writer m_writer;
    std::unique_ptr<QThread> m_writing;
    quint64 m_writes = 0; // the writes started
    std::shared_ptr<QString> m_writeError;
    std::optional<Rows> m_queued; // the next copy, once the write going on ended
    bool m_failureReported = false;
    bool m_ended = false;
};
