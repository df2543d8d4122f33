/*
 * Draws the run plan from what the planner holds and hands the typed end of beamtime back to it.
 * Each `updated` signal leads to render, which rewrites the two text lines and the estimate label
 * in each entry form there is. The view keeps little of its own, the late flag and the hold
 * reason, and reads the rest from the planner at every drawing.
 */
#include "mainframe/runplanview.h"

#include "ui_RunPlanView.h"

#include <QLabel>

#include "mainframe/runplanner.h"
#include "mainframe/runplantext.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

namespace
{
const QString WarningStyle =
    QStringLiteral("background-color: rgb(255, 251, 135); color: rgb(0, 0, 0);");
const QString FieldErrorStyle =
    QStringLiteral("background-color: rgb(255, 175, 175); color: rgb(0, 0, 0);");
// The label is found again in its form by this name, so no list of labels has to be kept in step
// with the forms.
const QString EstimateLabelName = QStringLiteral("PlanEstimate");

void setTextIfChanged(QLabel *label, const QString &text)
{
    // A changed text asks the schedule's layout again, which would refresh the plan again.
    if (label->text() != text)
        label->setText(text);
}

// Makes the label at the first call for a form and returns the same one afterwards. It is a child
// of frame_12 and is deleted with it.
QLabel *estimateLabelOf(ScheduleEdit *entry)
{
    if (auto *label = entry->findChild<QLabel *>(EstimateLabelName))
        return label;
    auto *label = new QLabel(entry->frame_12);
    label->setObjectName(EstimateLabelName);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    entry->gridLayout_frame_12->addWidget(label, 3, 0, 1, 2);
    return label;
}

void showEstimate(ScheduleEdit *form, const RunPlanner::EntryEstimate &e)
{
    QLabel *label = estimateLabelOf(form);
    // measuredSec is -1 until the entry has ended, so 0 already counts as a measured time. A
    // measured time takes the place of the estimate.
    if (e.measuredSec >= 0) {
        setTextIfChanged(label, RunPlanText::entryTook(e.measuredSec));
        label->setToolTip(RunPlanText::entryTookTip(e.measuredSec));
        return;
    }
    setTextIfChanged(label, RunPlanText::entryEstimate(e.sec));
    label->setToolTip(RunPlanText::entryEstimateTip(e.sec, e.factor));
}
} // namespace

// setupUi comes first, as the connections need its widgets, and the closing render fills the lines
// before the first `updated`. The planner is not owned and has to outlive its use here.
RunPlanView::RunPlanView(RunPlanner *planner, QWidget *parent)
    : QFrame(parent), ui(std::make_unique<Ui::RunPlanView>()), m_planner(planner)
{
    ui->setupUi(this);
    connect(m_planner, &RunPlanner::updated, this, &RunPlanView::render);
    connect(ui->BeamtimeEnd, &QLineEdit::editingFinished, this, &RunPlanView::beamtimeEndEdited);
    render();
}

// Defined here because the unique_ptr needs the full Ui type, which the header only declares.
RunPlanView::~RunPlanView() = default;

QString RunPlanView::remainingText() const
{
    return ui->Remaining->text();
}

QString RunPlanView::nextActionText() const
{
    return ui->NextAction->text();
}

void RunPlanView::setBeamtimeEndText(const QString &text)
{
    ui->BeamtimeEnd->setText(text);
    // setText does not emit editingFinished, so the slot is called by hand.
    beamtimeEndEdited();
}

// An empty `why` ends the hold.
void RunPlanView::setHeld(const QString &why)
{
    if (m_held == why)
        return;
    m_held = why;
    render();
}

void RunPlanView::beamtimeEndEdited()
{
    const BeamtimeEnd end = parseBeamtimeEnd(ui->BeamtimeEnd->text(), m_planner->now());
    ui->BeamtimeEnd->setStyleSheet(end.valid ? QString() : FieldErrorStyle);
    // The field is rewritten in full, so the operator sees which date a short input was taken for.
    if (end.set)
        ui->BeamtimeEnd->setText(end.at.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    m_planner->setBeamtimeEnd(end);
}

void RunPlanView::render()
{
    const QVector<PlanEntry> &planned = m_planner->plannedEntries();
    // Clock times count from the planner's plan time, not from the moment of drawing, so a render
    // caused by setHeld alone does not move them.
    const QDateTime now = m_planner->planTime();

    QString remaining =
        !m_planner->hasPlanned()
            ? tr("Nothing to run")
            : RunPlanText::remaining(m_planner->isRunning(), m_planner->remainingSec(), now);
    const BeamtimeEnd &end = m_planner->beamtimeEnd();
    const int late = m_planner->firstLate();
    // firstLate gives -1 for none; the test also guards the list access below.
    m_late = end.set && late >= 0;
    if (m_late)
        remaining += QStringLiteral(" · ") + RunPlanText::late(planned.at(late), end.at, now);
    // The reason may still be set when no run goes on, and is then not shown.
    const bool held = !m_held.isEmpty() && m_planner->isRunning();
    if (held)
        remaining = tr("Run held: %1 · ").arg(m_held) + remaining;
    setTextIfChanged(ui->Remaining, remaining);
    ui->Remaining->setStyleSheet(m_late || held ? WarningStyle : QString());

    // Open prompts go before any expected action. `action` is filled only when nextAction returns
    // true, and its listIndex points into the same `planned` list.
    QString next;
    OperatorAction action;
    // After Stop the prompts stay open, but nothing waits for them now.
    if (m_planner->pendingPrompts() > 0 && m_planner->isRunning())
        next = RunPlanText::promptsWaiting(m_planner->pendingPrompts());
    else if (m_planner->pendingPrompts() > 0)
        next = RunPlanText::promptsLeftOpen(m_planner->pendingPrompts());
    else if (m_planner->nextAction(&action))
        next = RunPlanText::nextAction(action, planned.at(action.listIndex), now);
    else
        next = RunPlanText::noNextAction();
    setTextIfChanged(ui->NextAction, next);

    showEntryEstimates();
}

// The source of the forms is set after construction, so the constructor's render finds it empty,
// and calling an empty std::function throws.
void RunPlanView::showEntryEstimates()
{
    // Only the forms there are show estimates: a few, however long the schedule is.
    if (!m_formsBuilt)
        return;
    const QHash<const ScheduleEntry *, ScheduleEdit *> forms = m_formsBuilt();
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
        const RunPlanner::EntryEstimate e = m_planner->estimateOf(it.key());
        // A null `entry` means the planner has not read it yet; its zero seconds would show as a
        // false estimate.
        if (e.entry && it.value())
            showEstimate(it.value(), e);
    }
}

// Serves a form built between two refreshes, which would otherwise stay without an estimate until
// the next `updated`.
void RunPlanView::showEstimateIn(ScheduleEntry *entry, ScheduleEdit *form)
{
    const RunPlanner::EntryEstimate e = m_planner->estimateOf(entry);
    if (e.entry && form)
        showEstimate(form, e);
}
