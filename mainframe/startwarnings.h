#pragma once
// The warnings of the checked entries at Start: each with its entry's row, the field it is
// about and its text, so that a run nobody watches logs them, its report names them and an
// unattended run starts only when they were accepted.
#include <QCoreApplication>
#include <QList>
#include <QString>

class ScheduleEntry;

class StartWarnings
{
    Q_DECLARE_TR_FUNCTIONS(StartWarnings)
public:
    struct Warning {
        int number = 0; // row in the schedule, 1 for the top
        const ScheduleEntry *entry = nullptr;
        QString field; // the field's caption; empty when no one field is meant
        QString text;
    };
    // In a list or a refusal at most this many are named; the rest are counted.
    static constexpr int NamedAtMost = 20;

    // The warnings of the checked entries as their last validation left them, top row first;
    // each warning once.
    static QList<Warning> of(const QList<ScheduleEntry *> &schedule);
    // "Entry 3 (CuO B), File Name: Entry 1 writes the same data file "a"."
    static QString describe(const Warning &w);
    // One warning a line, the ones past NamedAtMost counted.
    static QString list(const QList<Warning> &warnings);
};
