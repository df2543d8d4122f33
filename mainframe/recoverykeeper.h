#pragma once
// Schedule recovery: every change of the schedule is saved, a moment after it happens, to a
// file of this session in the application-data folder; a clean exit removes it. Each session
// holds a lock beside its file, so a file whose lock nobody holds any more was left by a
// session that did not end cleanly, and the file of another Vimbrel still running is left alone.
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

#include "files/csv.h"

class Csv;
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
    // Saves at once when the schedule differs from what was saved last; false when writing failed.
    bool saveNow();

signals:
    // Reported once until a save succeeds again.
    void saveFailed(const QString &file, const QString &reason);

private:
    void watch(ScheduleEntry *entry);
    void forgetEntry(QObject *entry);
    bool lockSession(QString *error);
    static QString lockFileOf(const QString &csvFile);

    QString m_folder;
    std::function<QList<ScheduleEntry *>()> m_schedule;
    Csv *m_csv = nullptr;
    QTimer m_debounce;
    QString m_sessionFile;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_claims;
    QSet<QObject *> m_watched;
    QList<CsvRow> m_savedRows;
    bool m_saved = false;
    bool m_failureReported = false;
    bool m_ended = false;
};
