#pragma once
// The check of the schedule before a Start: which entries have errors, each with its row
// number and first error, and the text that names them when the Start is refused.
#include <QCoreApplication>
#include <QList>
#include <QString>

class ScheduleEntry;

class StartCheck
{
    Q_DECLARE_TR_FUNCTIONS(StartCheck)
public:
    struct Fault {
        int number = 0; // row in the schedule, 1 for the top
        QString firstError;
    };
    // At most this many entries are named; the rest are counted.
    static constexpr int NamedAtMost = 5;

    // Validates every entry when `validate` (else takes their last results) and returns those with
    // errors.
    static QList<Fault> faults(const QList<ScheduleEntry *> &schedule, bool validate);
    // "Some invalid values are in the Schedule. Entry 2: Holder No. must be specified. ..."
    static QString refusal(const QList<Fault> &faults);
};
