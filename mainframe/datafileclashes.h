#pragma once
// Checked entries that name the same data file would write one file twice: each gets a
// warning naming the others. Rechecked when the list, a data-file name or an Exec box changes.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class EntryHub;
class ScheduleEntry;

class DataFileClashes : public QObject
{
    Q_OBJECT
public:
    // `schedule` gives the schedule, top row first.
    DataFileClashes(std::function<QList<ScheduleEntry *>()> schedule, QObject *parent = nullptr);

    // Entries a warning names; the others that write the same file are counted.
    static constexpr int NamedAtMost = 5;
    // The warning each clashing checked entry gets; entries are named by their place (1 for the
    // top).
    static QHash<ScheduleEntry *, QStringList> clashes(const QList<ScheduleEntry *> &entries);

    // Counts the changes of a watched entry's data file or Exec box.
    quint64 keyChanges() const { return m_keyChanges; }

public slots:
    // Gives every entry of the schedule its clash warnings; entries whose warnings changed are
    // validated.
    void recheck();
    // Follows the entry's data-file name and Exec box (through the entry's hub when it has one).
    void watch(ScheduleEntry *entry);

private:
    void noticeChange(ScheduleEntry *entry);
    void recheckNames(const QSet<QString> &names, ScheduleEntry *changed);
    static QString warningOf(int place, const QList<int> &same, const QString &name);
    // The warnings of the groups of places that name one file (groups of one give none).
    static QHash<ScheduleEntry *, QStringList> warningsOf(const QList<ScheduleEntry *> &entries,
                                                          const QHash<QString, QList<int>> &byName);
    // The key last seen of a watched entry, worked out for another.
    QString keyOf(const ScheduleEntry *entry) const;
    void count(const QString &key, int delta, const ScheduleEntry *entry);
    void noticeWarnings(const ScheduleEntry *entry);
    // A watched entry was deleted: it names no file any more.
    void forget(const ScheduleEntry *entry);
    // The places in `entries` of the watched entries that share a key or have warnings, by key,
    // top first (only keys of `names` when given); false when they are too many to look up one
    // by one, and the whole list is to be gone through. `unnamed` gets the places of those
    // with warnings that name no file.
    bool placesOf(const QList<ScheduleEntry *> &entries, const QSet<QString> *names,
                  QHash<QString, QList<int>> &byName, QList<int> *unnamed) const;

    std::function<QList<ScheduleEntry *>()> m_schedule;
    // What each watched entry named when last seen: its Exec box and its data file.
    QHash<const ScheduleEntry *, QString> m_seen;
    // How many watched entries (list, cut buffer) name each file; the entries of the files named
    // by two or more; the watched entries that have warnings. Without shared files and
    // warnings no entry of the list has a warning to gain or lose.
    QHash<QString, int> m_counts;
    QHash<QString, QSet<const ScheduleEntry *>> m_shared;
    QSet<const ScheduleEntry *> m_warned;
    bool m_checking = false;
    bool m_again = false;
    quint64 m_keyChanges = 0;
    QPointer<EntryHub> m_hub; // heard once for all of its entries
};
