#pragma once
// Checks a schedule file without a window or a connection: it is loaded as the window's Load
// does, every entry validated (the shared data files of checked entries included), and the run
// it would make is planned. The result is printed as lines for a terminal.
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "plan/runplan.h"

class ConfigStore;
class ScheduleEntry;

class ScheduleCheck
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleCheck)
public:
    struct Finding {
        int number = 0; // the entry, 1 for the top row
        int line = 0;   // its line in the file
        bool error = false;
        QString text;
    };

    explicit ScheduleCheck(const ConfigStore &config);
    ~ScheduleCheck();
    ScheduleCheck(const ScheduleCheck &) = delete;
    ScheduleCheck &operator=(const ScheduleCheck &) = delete;

    // Loads and checks the file; false when it cannot be read as a schedule (loadProblem says
    // why, and nothing else is known).
    bool load(const QString &path);
    QString loadProblem() const { return m_loadProblem; }

    int entryCount() const { return int(m_entries.size()); }
    int checkedCount() const;
    const QList<Finding> &findings() const { return m_findings; }
    int errorCount() const;
    // Warnings of the entries, and those and the file's lines that became no entry.
    int entryWarningCount() const;
    int warningCount() const;
    // Lines of the file that became no entry, and empty cells that took their default.
    const QStringList &notes() const { return m_notes; }
    // Lines of the file that became no entry although they may be meant as rows.
    const QStringList &fileWarnings() const { return m_fileWarnings; }
    bool nothingToMeasure() const { return checkedCount() == 0; }
    // The schedule can be started: it was read, has no errors and something to measure.
    bool canRun() const;

    // The run a Start would make now, at real speed, and the entries it was planned from.
    const RunPlan &plan() const { return m_plan; }
    const QVector<PlanEntry> &planEntries() const { return m_planEntries; }
    // What the entry at list index `index` is, for a timeline: "entry 2 (Cu K), sample ...".
    QString entryDescription(int index) const;
    // The start's refusal as the window words it; empty when there are no errors.
    QString refusal() const;

    // Everything the check has to say, one line each, ending with the verdict.
    QStringList reportLines(const QString &path) const;

    // "+1:05": hours and minutes from the start of the run, rounded to the minute.
    static QString offset(double sec);

private:
    void collectFindings();
    void planTheRun();

    const ConfigStore &m_config;
    QList<ScheduleEntry *> m_entries;
    QList<int> m_lines;
    QString m_loadProblem;
    QList<Finding> m_findings;
    QStringList m_notes;
    QStringList m_fileWarnings;
    QVector<PlanEntry> m_planEntries;
    RunPlan m_plan;
    QString m_lateText;
};
