#pragma once
// Checked entries that name the same data file would write one file twice: each gets a
// warning naming the others. Rechecked when the list, a data-file name or an Exec box changes.
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class ScheduleEdit;

class DataFileClashes : public QObject
{
    Q_OBJECT
public:
    // `schedule` gives the schedule, top row first.
    DataFileClashes(std::function<QList<ScheduleEdit *>()> schedule, QObject *parent = nullptr);

    // The warning each clashing checked entry gets; entries are named by their place (1 for the
    // top).
    static QHash<ScheduleEdit *, QStringList> clashes(const QList<ScheduleEdit *> &entries);

public slots:
    // Gives every entry of the schedule its clash warnings; entries whose warnings changed are
    // validated.
    void recheck();
    // Follows the entry's data-file name and Exec box.
    void watch(ScheduleEdit *entry);

private:
    std::function<QList<ScheduleEdit *>()> m_schedule;
};
