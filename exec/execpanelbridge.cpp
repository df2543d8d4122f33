/*
 * Thin forwarding calls between the engine and its ExecCtrl panel: state goes in through the
 * setters, the operator's confirmed release comes back by signal, and callers need only the
 * header's forward declaration of the panel.
 */
#include "exec/execpanelbridge.h"

#include "exec/execctrl.h"

ExecCtrl *createExecPanel()
{
    // Created without a parent, so the caller has to give it one or delete it.
    return new ExecCtrl;
}

void panelShowFlag(ExecCtrl *panel, Exec::Flag flag, bool on)
{
    // The panel's lamps are listed in the order of the engine's flags.
    static_assert(int(Exec::FlagCount) == int(ExecCtrl::LampCount), "one lamp per flag");
    // The assert compares counts only: reordering either enum still compiles but lights the wrong
    // lamp.
    panel->setLamp(ExecCtrl::Lamp(int(flag)), on);
}

void panelShowErrMsg(ExecCtrl *panel, const QString &msg)
{
    panel->setErrMsg(msg);
}
void panelShowRemoteErrMsg(ExecCtrl *panel, const QString &msg)
{
    panel->setErrRemoteMsg(msg);
}
void panelShowWaitWarning(ExecCtrl *panel, const QString &msg, bool releasable)
{
    panel->setWaitMsg(msg);
    // An empty message clears the warning, so it also withdraws the release, whatever the caller
    // passed.
    panel->setReleasable(releasable && !msg.isEmpty());
}

void connectPanelRelease(ExecCtrl *panel, Exec *exec)
{
    QObject::connect(panel, &ExecCtrl::releaseConfirmed, exec, &Exec::releaseHold);
}
void panelSetVisible(ExecCtrl *panel, bool visible)
{
    panel->setVisible(visible);
}
