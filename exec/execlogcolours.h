#pragma once
// Colours of the engine's log lines: the stages' trace lines red, the run's notes black.
#include <QColor>

namespace ExecLog
{
inline const QColor TraceColor(255, 0, 0);
inline const QColor NoteColor(0, 0, 0);
} // namespace ExecLog
