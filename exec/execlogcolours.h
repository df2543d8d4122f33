#pragma once
// The kinds of the engine's log lines: the stages' trace lines, and the run's notes. The window
// gives each kind its colour (execview/execlogcolour.h); the engine knows no colours.
#include <QMetaType>

namespace ExecLog
{
enum Kind : int { TraceLine, NoteLine };
} // namespace ExecLog

Q_DECLARE_METATYPE(ExecLog::Kind)
