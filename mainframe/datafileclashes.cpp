#include "mainframe/datafileclashes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMap>

#include "schedule/scheduleedit.h"

DataFileClashes::DataFileClashes(std::function<QList<ScheduleEdit *>()> schedule, QObject *parent)
    : QObject(parent), m_schedule(std::move(schedule))
{
}

QHash<ScheduleEdit *, QStringList> DataFileClashes::clashes(const QList<ScheduleEdit *> &entries)
{
    // An empty name is filled in at Start with a name of its own.
    QMap<QString, QList<int>> byName;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString name = entries[i]->DataFile->text().trimmed();
        if (entries[i]->Exec->isChecked() && !name.isEmpty())
            byName[name] << int(i);
    }
    QHash<ScheduleEdit *, QStringList> warnings;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        for (int i : it.value()) {
            QStringList others;
            for (int j : it.value()) {
                if (j != i)
                    others << QString::number(j + 1);
            }
            warnings[entries[i]] << (others.size() == 1
                                         ? tr("Entry %1 writes the same data file \"%2\".")
                                         : tr("Entries %1 write the same data file \"%2\"."))
                                        .arg(others.join(QStringLiteral(", ")), it.key());
        }
    }
    return warnings;
}

void DataFileClashes::recheck()
{
    const QList<ScheduleEdit *> entries = m_schedule();
    const QHash<ScheduleEdit *, QStringList> found = clashes(entries);
    for (ScheduleEdit *entry : entries) {
        const QStringList warnings = found.value(entry);
        if (warnings == entry->listWarnings())
            continue;
        entry->setListWarnings(warnings);
        entry->validate();
    }
}

void DataFileClashes::watch(ScheduleEdit *entry)
{
    connect(entry->DataFile, &QLineEdit::editingFinished, this, &DataFileClashes::recheck,
            Qt::UniqueConnection);
    connect(entry->Exec, &QCheckBox::toggled, this, &DataFileClashes::recheck,
            Qt::UniqueConnection);
}
