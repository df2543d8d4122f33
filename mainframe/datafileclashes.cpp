#include "mainframe/datafileclashes.h"

#include <QDir>

#include <algorithm>

#include "schedule/scheduleentry.h"

namespace
{
// What a clash depends on: the Exec box and the data file as the check compares it. Names that
// a file system may write as one file compare equal: letter case aside (the target may write
// to a folder that ignores it), and "./", "a//b" or "a/../b" as the path they name.
QString clashKey(const ScheduleEntry &e)
{
    if (!e.exec())
        return QString();
    const QString name = e.text(EntryField::DataFile).trimmed();
    return name.isEmpty() ? QString() : QDir::cleanPath(name).toCaseFolded();
}

// The name a clash warning shows: as the first entry of the group writes it.
QString shownName(const QList<ScheduleEntry *> &entries, const QList<int> &group)
{
    return entries[group.first()]->text(EntryField::DataFile).trimmed();
}
} // namespace

DataFileClashes::DataFileClashes(std::function<QList<ScheduleEntry *>()> schedule, QObject *parent)
    : QObject(parent), m_schedule(std::move(schedule))
{
}

QString DataFileClashes::warningOf(int place, const QList<int> &same, const QString &name)
{
    // The first few others by place, the rest counted: thousands of entries may share a name.
    QStringList others;
    for (qsizetype k = 0; k < same.size() && others.size() < NamedAtMost; ++k) {
        if (same[k] != place)
            others << QString::number(same[k] + 1);
    }
    const qsizetype more = same.size() - 1 - others.size();
    const QString warning =
        others.size() == 1 ? tr("Entry %1 writes the same data file \"%2\".")
        : more == 0
            ? tr("Entries %1 write the same data file \"%2\".")
            : tr("Entries %1 and %n more write the same data file \"%2\".", nullptr, int(more));
    return warning.arg(others.join(QStringLiteral(", ")), name);
}

QHash<ScheduleEntry *, QStringList> DataFileClashes::clashes(const QList<ScheduleEntry *> &entries)
{
    // An empty name is filled in at Start with a name of its own.
    QHash<QString, QList<int>> byName;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString name = clashKey(*entries[i]);
        if (!name.isEmpty())
            byName[name] << int(i);
    }
    return warningsOf(entries, byName);
}

QHash<ScheduleEntry *, QStringList>
DataFileClashes::warningsOf(const QList<ScheduleEntry *> &entries,
                            const QHash<QString, QList<int>> &byName)
{
    QHash<ScheduleEntry *, QStringList> warnings;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const QList<int> &group = it.value();
        if (group.size() < 2)
            continue;
        const QString name = shownName(entries, group);
        // Past the first few of a group every entry names the same first few others: one text
        // serves them all (a long schedule may have thousands in one group).
        QString rest;
        for (qsizetype k = 0; k < group.size(); ++k) {
            if (k <= NamedAtMost) {
                warnings[entries[group[k]]] << warningOf(group[k], group, name);
                continue;
            }
            if (rest.isNull())
                rest = warningOf(group[k], group, name);
            warnings[entries[group[k]]] << rest;
        }
    }
    return warnings;
}

QString DataFileClashes::keyOf(const ScheduleEntry *entry) const
{
    const auto seen = m_seen.constFind(entry);
    return seen != m_seen.constEnd() ? seen.value() : clashKey(*entry);
}

void DataFileClashes::count(const QString &key, int delta, const ScheduleEntry *entry)
{
    if (key.isEmpty())
        return;
    int &n = m_counts[key];
    n += delta;
    if (n >= 2 && delta > 0) {
        QSet<const ScheduleEntry *> &members = m_shared[key];
        if (members.isEmpty()) { // the file was named by one entry until now: which one
            for (auto it = m_seen.cbegin(); it != m_seen.cend(); ++it)
                if (it.key() != entry && it.value() == key)
                    members.insert(it.key());
        }
        members.insert(entry);
    } else if (n >= 2) {
        m_shared[key].remove(entry);
    } else {
        m_shared.remove(key);
    }
    if (n <= 0)
        m_counts.remove(key);
}

void DataFileClashes::noticeWarnings(const ScheduleEntry *entry)
{
    if (entry->listWarnings().isEmpty())
        m_warned.remove(entry);
    else
        m_warned.insert(entry);
}

void DataFileClashes::forget(const ScheduleEntry *entry)
{
    count(m_seen.take(entry), -1, entry);
    m_warned.remove(entry);
}

bool DataFileClashes::placesOf(const QList<ScheduleEntry *> &entries, const QSet<QString> *names,
                               QHash<QString, QList<int>> &byName, QList<int> *unnamed) const
{
    // Each is looked for in the list by itself: a few hundred cost less than going through a
    // long list once.
    constexpr qsizetype LookUpAtMost = 256;
    QList<const ScheduleEntry *> wanted;
    for (auto it = m_shared.cbegin(); it != m_shared.cend(); ++it) {
        if (names && !names->contains(it.key()))
            continue;
        for (const ScheduleEntry *member : it.value())
            wanted << member;
        if (wanted.size() > LookUpAtMost)
            return false;
    }
    for (const ScheduleEntry *entry : m_warned)
        if (!names || names->contains(m_seen.value(entry)))
            wanted << entry;
    if (wanted.size() > LookUpAtMost)
        return false;
    for (const ScheduleEntry *entry : std::as_const(wanted)) {
        const qsizetype place = entries.indexOf(const_cast<ScheduleEntry *>(entry));
        const QString key = m_seen.value(entry);
        if (place >= 0 && key.isEmpty() && unnamed)
            *unnamed << int(place);
        if (place < 0 || key.isEmpty())
            continue;
        QList<int> &group = byName[key];
        if (!group.contains(int(place)))
            group << int(place);
    }
    for (QList<int> &group : byName)
        std::sort(group.begin(), group.end());
    return true;
}

void DataFileClashes::recheck()
{
    // Validating an entry changes it, which asks here again: that asking waits for this round.
    if (m_checking) {
        m_again = true;
        return;
    }
    m_checking = true;
    do {
        m_again = false;
        const QList<ScheduleEntry *> entries = m_schedule();
        QHash<QString, QList<int>> byName;
        QList<int> places; // those with a warning that name no file too
        if (placesOf(entries, nullptr, byName, &places)) {
            // Only entries that share a file or have a warning can have one to gain or lose.
            const QHash<ScheduleEntry *, QStringList> found = warningsOf(entries, byName);
            for (const QList<int> &group : std::as_const(byName))
                places << group;
            std::sort(places.begin(), places.end());
            for (int place : std::as_const(places)) {
                ScheduleEntry *entry = entries[place];
                const QStringList warnings = found.value(entry);
                if (warnings == entry->listWarnings())
                    continue;
                entry->setListWarnings(warnings);
                entry->validate();
            }
            continue;
        }
        // The keys as each entry's changes left them: only names that two watched entries
        // share are grouped.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString key = keyOf(entries[i]);
            if (!key.isEmpty() && m_shared.contains(key))
                byName[key] << int(i);
        }
        const QHash<ScheduleEntry *, QStringList> found = warningsOf(entries, byName);
        for (ScheduleEntry *entry : entries) {
            const QStringList warnings = found.value(entry);
            if (warnings == entry->listWarnings())
                continue;
            entry->setListWarnings(warnings);
            entry->validate();
        }
    } while (m_again);
    m_checking = false;
}

void DataFileClashes::watch(ScheduleEntry *entry)
{
    if (m_seen.contains(entry))
        return;
    const QString key = clashKey(*entry);
    m_seen.insert(entry, key);
    count(key, 1, entry);
    noticeWarnings(entry);
    EntryHub *hub = entry->hub();
    if (!hub) {
        connect(entry, &ScheduleEntry::changed, this, [this, entry] { noticeChange(entry); });
        connect(entry, &QObject::destroyed, this, [this, entry] { forget(entry); });
        return;
    }
    if (m_hub == hub)
        return;
    if (m_hub)
        disconnect(m_hub, nullptr, this, nullptr);
    m_hub = hub;
    connect(hub, &EntryHub::entryChanged, this, [this](ScheduleEntry *changed) {
        if (m_seen.contains(changed))
            noticeChange(changed);
    });
    connect(hub, &EntryHub::entryDestroyed, this, [this](ScheduleEntry *gone) {
        if (m_seen.contains(gone))
            forget(gone);
    });
}

void DataFileClashes::noticeChange(ScheduleEntry *entry)
{
    noticeWarnings(entry);
    // Most changes touch neither the name nor the box: those cost a comparison.
    const QString key = clashKey(*entry);
    auto it = m_seen.find(entry);
    if (it != m_seen.end() && it.value() == key)
        return;
    const QString before = it != m_seen.end() ? it.value() : QString();
    ++m_keyChanges;
    m_seen.insert(entry, key);
    count(before, -1, entry);
    count(key, 1, entry);
    recheckNames({before, key}, entry);
}

void DataFileClashes::recheckNames(const QSet<QString> &names, ScheduleEntry *changed)
{
    // Only the entries that name what one entry named before or names now can gain or lose
    // a warning: the others are left alone.
    if (m_checking) {
        m_again = true;
        return;
    }
    m_checking = true;
    const QList<ScheduleEntry *> entries = m_schedule();
    QHash<QString, QList<int>> byName;
    if (!placesOf(entries, &names, byName, nullptr)) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto seen = m_seen.constFind(entries[i]);
            const QString key = seen != m_seen.constEnd() ? seen.value() : clashKey(*entries[i]);
            if (!key.isEmpty() && names.contains(key))
                byName[key] << int(i);
        }
    }
    auto give = [](ScheduleEntry *entry, const QStringList &warnings) {
        if (warnings == entry->listWarnings())
            return;
        entry->setListWarnings(warnings);
        entry->validate();
    };
    for (auto group = byName.cbegin(); group != byName.cend(); ++group) {
        for (int i : group.value())
            give(entries[i],
                 group.value().size() < 2
                     ? QStringList()
                     : QStringList{warningOf(i, group.value(), shownName(entries, group.value()))});
    }
    // Unchecked or without a name, it writes nothing the others write.
    if (changed && clashKey(*changed).isEmpty())
        give(changed, QStringList());
    m_checking = false;
    if (m_again)
        recheck();
}
