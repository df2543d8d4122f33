/*
 * Shows the run state as lamps and messages and lets the operator release a hold after a question.
 * showRunState() passes each state on to the setters, which compare it with what the labels
 * already show, so the labels' texts and style sheets serve as the panel's memory. A click on the
 * release button opens the question without blocking; Yes emits a signal and changes nothing here,
 * so the panel follows with a later state.
 */
#include "execview/execctrl.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "exec/runstate.h"
#include "ui_ExecCtrl.h"

// isOn() recognises a lit lamp by comparing its style sheet with these strings, so lamps must be
// styled through setStat().
const QString ExecCtrl::onStyle =
    QStringLiteral("background-color: rgb(211, 255, 241); color: rgb(0, 0, 0);");
const QString ExecCtrl::offStyle =
    QStringLiteral("background-color: rgb(176, 192, 192); color: rgb(0, 0, 0);");
const QString ExecCtrl::errorOnStyle =
    QStringLiteral("background-color: rgb(255, 120, 120); color: rgb(0, 0, 0);");

bool ExecCtrl::isErrorLamp(Lamp l)
{
    return l == ErrStartingXafsMeas || l == ErrRemote || l == ErrSHolderMove;
}

ExecCtrl::ExecCtrl(QWidget *parent) : QFrame(parent), ui(std::make_unique<Ui::ExecCtrl>())
{
    ui->setupUi(this);
    // The position in this list is the lamp's number, so it must follow the order of RunLamp. The
    // assertion in showRunState() compares the counts, not the order.
    m_lamps = {ui->TargetReady,     ui->MainThMoving,   ui->SHolderMoving,
               ui->ICGasesChanging, ui->HOCMChanging,   ui->MonoChanging,
               ui->DarkMeasuring,   ui->InXAFSMeas,     ui->ErrStartingXafsMeas,
               ui->ErrRemote,       ui->ErrSHolderMove, ui->BusyAskingBlockNum};
    // Comes after the list is filled, because setStat() looks the label up in it to choose the
    // colour.
    for (QLabel *l : m_lamps)
        setStat(l, false);
    ui->ErrMsg->clear();
    ui->ErrRemoteMsg->clear();
    setWaitMsg(QString());
    setReleasable(false);
    connect(ui->ReleaseHold, &QPushButton::clicked, this, &ExecCtrl::askRelease);
}

ExecCtrl::~ExecCtrl() = default;

QLabel *ExecCtrl::lamp(Lamp l) const
{
    // A number out of range gives null, which setLamp() skips and isOn() reports as off.
    return l >= 0 && l < LampCount ? m_lamps[l] : nullptr;
}

bool ExecCtrl::isOn(Lamp l) const
{
    QLabel *w = lamp(l);
    return w && w->styleSheet() == (isErrorLamp(l) ? errorOnStyle : onStyle);
}

QString ExecCtrl::errMsg() const
{
    return ui->ErrMsg->text();
}
QString ExecCtrl::errRemoteMsg() const
{
    return ui->ErrRemoteMsg->text();
}
QString ExecCtrl::waitMsg() const
{
    return ui->WaitMsg->text();
}

void ExecCtrl::showRunState(const RunState &state)
{
    // The lamps are listed in the order of the run state's.
    static_assert(int(RunState::LampCount) == int(LampCount), "one lamp per run-state lamp");
    for (int l = 0; l < LampCount; ++l)
        setLamp(Lamp(l), state.lamp(RunLamp(l)));
    // The number catches the same text put up again: going from 3 to 4 with an unchanged message
    // still announces it. The text comparison catches a change that came without a new number.
    if (state.errorNumber != m_errorNumber || state.errorMessage != errMsg()) {
        m_errorNumber = state.errorNumber;
        setErrMsg(state.errorMessage);
    }
    setErrRemoteMsg(state.remoteErrorMessage);
    setWaitMsg(state.waitWarning);
    // The question quotes the warning, so a release is offered only while there is one.
    const bool releasable = state.releasable && !state.waitWarning.isEmpty();
    if (releasable != m_releasable)
        setReleasable(releasable);
    // Only a change of the operator's wish shows or hides it: a panel not yet placed in a
    // window stays as it is.
    if (state.panelShown != m_panelShown) {
        m_panelShown = state.panelShown;
        setVisible(state.panelShown);
    }
}

void ExecCtrl::setLamp(ExecCtrl::Lamp l, bool on)
{
    if (QLabel *w = lamp(l))
        setStat(w, on);
}

void ExecCtrl::setErrMsg(const QString &msg)
{
    if (ui->ErrMsg->text() != msg)
        ui->ErrMsg->setText(msg);
    // Emitted even when the label already showed the text, so that a repeated error is announced
    // again.
    emit errMsgShown(msg);
}

void ExecCtrl::setErrRemoteMsg(const QString &msg)
{
    if (ui->ErrRemoteMsg->text() != msg)
        ui->ErrRemoteMsg->setText(msg);
}

void ExecCtrl::setWaitMsg(const QString &msg)
{
    if (ui->WaitMsg->text() != msg)
        ui->WaitMsg->setText(msg);
    ui->WaitMsg->setVisible(!msg.isEmpty());
}

QPushButton *ExecCtrl::releaseButton() const
{
    return ui->ReleaseHold;
}

void ExecCtrl::setReleasable(bool f)
{
    m_releasable = f;
    ui->ReleaseHold->setVisible(f);
    // Rejecting finishes the question with an answer other than Yes, so no release is emitted.
    if (!f && m_releaseQuestion)
        m_releaseQuestion->reject(); // nothing left to release: the question is moot
}

void ExecCtrl::askRelease()
{
    // Made at the first click and reused, so its finished signal is connected once. Cancel is the
    // default button, so pressing Enter at once releases nothing.
    if (!m_releaseQuestion) {
        m_releaseQuestion = new QMessageBox(QMessageBox::Question, tr("Release Hold"), QString(),
                                            QMessageBox::Yes | QMessageBox::Cancel, this);
        m_releaseQuestion->setDefaultButton(QMessageBox::Cancel);
        connect(m_releaseQuestion, &QMessageBox::finished, this, [this](int answer) {
            if (answer == QMessageBox::Yes)
                emit releaseConfirmed();
        });
    }
    // Set anew at each click, since the warning may differ from the one quoted last time.
    m_releaseQuestion->setText(
        tr("%1\n\nRelease this hold? The run goes on as if the target had reported it. "
           "Do this only when you have seen that the target and the beamline are in that state.")
            .arg(ui->WaitMsg->text()));
    // open() returns at once, so run states keep arriving and can withdraw the question through
    // setReleasable().
    m_releaseQuestion->open();
}

void ExecCtrl::setStat(QWidget *p, bool f)
{
    if (!p)
        return;
    // The label's position gives its lamp number: ErrRemote is found at 9 and turns red when on. A
    // widget outside the list gets the ordinary colours.
    const auto at = std::find(m_lamps.begin(), m_lamps.end(), p);
    const bool error = at != m_lamps.end() && isErrorLamp(Lamp(at - m_lamps.begin()));
    const QString &wanted = !f ? offStyle : error ? errorOnStyle : onStyle;
    // Restyling re-polishes the widget; leave it alone when nothing changes.
    if (p->styleSheet() != wanted)
        p->setStyleSheet(wanted);
}
