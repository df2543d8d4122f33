#pragma once
// How the engine shows its state on its status panel; every function runs in the GUI thread.
#include <QString>

#include "exec/exec.h"

class ExecCtrl;

ExecCtrl *createExecPanel();
void panelShowFlag(ExecCtrl *panel, Exec::Flag flag, bool on);
void panelShowErrMsg(ExecCtrl *panel, const QString &msg);
void panelShowRemoteErrMsg(ExecCtrl *panel, const QString &msg);
// A holding flag that has held the run for long; empty to clear. `releasable`: the operator may
// release one of them from the panel.
void panelShowWaitWarning(ExecCtrl *panel, const QString &msg, bool releasable = false);
// The panel's confirmed release goes to the engine's releaseHold (queued once the engine has
// moved).
void connectPanelRelease(ExecCtrl *panel, Exec *exec);
void panelSetVisible(ExecCtrl *panel, bool visible);
