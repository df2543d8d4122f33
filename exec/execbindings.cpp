/*
 * Turns configuration texts into the engine's wait and hold limits, parsing them anew on each call
 * and using a key's default when its text does not parse.
 */
#include "exec/execbindings.h"

#include "config/configstore.h"
#include "exec/exec.h"

#include <algorithm>
#include <cmath>

int waitWarningSecFromConfig()
{
    bool ok = false;
    const int sec = ConfigStore::instance()
                        .value(QStringLiteral("WAIT_WARNING_SEC"), QStringLiteral("600"))
                        .trimmed()
                        .toInt(&ok);
    if (!ok)
        return 600;
    return sec > 0 ? sec : 0;
}

namespace
{
double configNumber(const char *key, double fallback)
{
    bool ok = false;
    const double v = ConfigStore::instance()
                         .value(QLatin1String(key), QString::number(fallback))
                         .trimmed()
                         .toDouble(&ok);
    return ok && std::isfinite(v) && v >= 0 ? v : fallback;
}
} // namespace

int stoppedEndWaitSecFromConfig()
{
    // Capped before the cast, since converting a double beyond int's range is undefined; the cast
    // drops fractions, so 0.5 becomes 0, no wait.
    return int(std::min(configNumber("STOPPED_END_WAIT_SEC", 30), 86400.0));
}

void holdLimitFromConfig(double &factor, double &marginSec)
{
    factor = configNumber("HOLD_LIMIT_FACTOR", 2);
    marginSec = configNumber("HOLD_LIMIT_MARGIN_SEC", 600);
}
