#pragma once
// The colour of each kind of the engine's log lines (trace lines red, notes black), and the
// engine's log lines handed on in their colours.
#include <QColor>
#include <QObject>

#include "exec/exec.h"
#include "exec/execlogcolours.h"

inline QColor execLogColour(ExecLog::Kind kind)
{
    return kind == ExecLog::TraceLine ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

// The engine's `signal` (Exec::log or Exec::traceLog) calls `slot(msg, colour)` of `receiver`
// in the receiver's thread, queued as the engine's other signals reach the window.
template <class Receiver, class Slot>
QMetaObject::Connection connectEngineLog(Exec *exec, void (Exec::*signal)(QString, ExecLog::Kind),
                                         Receiver *receiver, Slot slot)
{
    return QObject::connect(
        exec, signal, receiver,
        [receiver, slot](const QString &msg, ExecLog::Kind kind) {
            (receiver->*slot)(msg, execLogColour(kind));
        },
        Qt::QueuedConnection);
}
