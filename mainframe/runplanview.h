#pragma once
// The run plan in the main window: remaining time and expected end, the next operator
// action, the end-of-beamtime field, and each entry's own estimate beside its number.
#include <QFrame>
#include <QHash>
#include <functional>
#include <memory>

class RunPlanner;
class ScheduleEdit;
class ScheduleEntry;

namespace Ui
{
class RunPlanView;
}

class RunPlanView : public QFrame
{
    Q_OBJECT
public:
    explicit RunPlanView(RunPlanner *planner, QWidget *parent = nullptr);
    ~RunPlanView() override;

    QString remainingText() const;
    QString nextActionText() const;
    // True while the expected end passes the end of beamtime.
    bool isLate() const { return m_late; }
    // Shows the configured end (BEAMTIME_END) as if typed.
    void setBeamtimeEndText(const QString &text);
    // While the run holds for the server or the target, the remaining-time line says so (`why`).
    void setHeld(const QString &why);
    QString heldReason() const { return m_held; }
    // Gives the forms the entries have now: only forms show estimates.
    using FormsBuilt = std::function<QHash<const ScheduleEntry *, ScheduleEdit *>()>;
    void setFormsBuilt(FormsBuilt formsBuilt) { m_formsBuilt = std::move(formsBuilt); }

public slots:
    // A form was built for the entry: it shows the entry's estimate at once.
    void showEstimateIn(ScheduleEntry *entry, ScheduleEdit *form);

private slots:
    void render();
    void beamtimeEndEdited();

private:
    void showEntryEstimates();

    std::unique_ptr<Ui::RunPlanView> ui;
    RunPlanner *m_planner;
    FormsBuilt m_formsBuilt;
    bool m_late = false;
    QString m_held;
};
