#pragma once
// How the engine shows its state on its status panel; every function runs in the GUI thread.
#include <QString>

#include "exec/exec.h"

class ExecCtrl;

ExecCtrl *createExecPanel();
void panelShowFlag(ExecCtrl *panel, Exec::Flag flag, bool on);
void panelShowErrMsg(ExecCtrl *panel, const QString &msg);
void panelShowRemoteErrMsg(ExecCtrl *panel, const QString &msg);
// A holding flag that has held the run for long; empty to clear.
void panelShowWaitWarning(ExecCtrl *panel, const QString &msg);
void panelSetVisible(ExecCtrl *panel, bool visible);
