#pragma once
// Feeds the run report from the engine's and the prompt window's signals: the run's entries
// when it starts, each entry's start and end, each prompt and the operator's Ok on it.
// Lives in the GUI thread; the engine's signals reach it queued.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "exec/prompttype.h"
#include "plan/runreport.h"

class QTimer;
class ScheduleEntry;

class RunRecorder : public QObject
{
    Q_OBJECT
public:
    // The estimated seconds of the run's entry at `step` as it starts; below 0 for none.
    using EstimateHook = std::function<double(ScheduleEntry *entry, int step)>;

    explicit RunRecorder(QObject *parent = nullptr);

    // Where reports go: asked at every Start (the log file's folder).
    void setFolderSource(std::function<QString()> folder) { m_folder = std::move(folder); }
    // Until run planning hands one in, the estimate column stays empty.
    void setEstimateHook(EstimateHook hook) { m_estimate = std::move(hook); }
    // The warnings the next run starts with; its report names them after its header.
    void setStartWarnings(const QList<RunReportWarning> &warnings) { m_startWarnings = warnings; }
    // The report of the current or last run; empty before the first run.
    QString reportPath() const { return m_report.filePath(); }

    static QString elementEdge(const ScheduleEntry *entry);
    static QString promptWhat(PromptType type);

public slots:
    void noticeRunStarted(QList<QObject *> entries);
    void noticeExecuting(int step);
    void noticeEntryEnded(int step, int result, QString message);
    void noticePrompt(QString msg, PromptType type);
    void noticePromptOk(PromptType type);
    void noticeFinished(bool ok);
    // The run ends without the engine's word (an unattended run gave up): the entry being
    // measured is reported as ended with an error, with `why`.
    void noticeRunAbandoned(const QString &why);

signals:
    // A line for the log window: where the report goes, or why it cannot be written.
    void log(const QString &msg, const QColor &c);
    // The report could not be written; said once until writing works again.
    void recordFailed(const QString &path, const QString &reason);
    void recordRestored(const QString &path);

private:
    struct Open {
        bool active = false;
        RunReportEntry entry;
    };
    struct OpenPrompt {
        PromptType type;
        RunReportPrompt prompt;
    };

    // A RunReportEntry or a RunReportPrompt; used in runrecorder.cpp only.
    template <typename Line> void write(const Line &line);
    void reportFailure(const QString &reason);
    void retryHeld();
    void noticeWriteWorks();
    void fillEntryColumns(int step, RunReportEntry &e) const;

    std::function<QString()> m_folder;
    EstimateHook m_estimate;
    RunReport m_report;
    QList<QPointer<QObject>> m_entries;
    Open m_current;
    QList<OpenPrompt> m_prompts;
    QList<RunReportWarning> m_startWarnings;
    QList<OpenPrompt>
        m_written; // written unconfirmed at the end of a run, still waiting for their Ok
    bool m_failureReported = false;
    // While lines are held back, writing them is tried again at this interval too.
    static constexpr int RetryMs = 2000;
    QTimer *m_retryTimer = nullptr;
};
