/*
 * Turns an entry's block times into seconds and scales them by how long ended entries of the same
 * scan type took. The base estimate depends on entry and settings alone; learn() adds to totals
 * per scan type, and factor() turns those into a ratio. learn() needs the unscaled base, or the
 * correction would feed back into itself.
 */
#include "plan/runestimator.h"

#include <algorithm>
#include <cmath>

#include "config/configstore.h"

namespace
{

double settingOf(const ConfigStore &config, const char *key, double fallback)
{
    bool ok = false;
    const double v = config.value(QLatin1String(key)).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && v >= 0 ? v : fallback;
}

// Negative, non-finite or absurdly long times count as nothing rather than poisoning the sum.
double sane(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? std::min(seconds, MaxEntryEstimateSec) : 0;
}

double timeOfBlock(const PlanEntry &e, int k)
{
    if (e.measTimes.isEmpty())
        return 0;
    // Blocks past the end of the list reuse its last time: with times {1, 2} the third block takes
    // 2 s.
    return sane(k < e.measTimes.size() ? e.measTimes.at(k) : e.measTimes.last());
}

} // namespace

EstimateSettings EstimateSettings::fromConfig(const ConfigStore &config)
{
    EstimateSettings s;
    s.pointOverheadSec = settingOf(config, "EST_POINT_OVERHEAD_SEC", s.pointOverheadSec);
    s.entryOverheadSec = settingOf(config, "EST_ENTRY_OVERHEAD_SEC", s.entryOverheadSec);
    s.darkSec = settingOf(config, "EST_DARK_SEC", s.darkSec);
    return s;
}

double baseEstimateSec(const PlanEntry &e, const EstimateSettings &s)
{
    double sec = 0;
    if (e.scanType == 1) {
        for (int k = 0; k < e.points.size(); ++k) {
            const double points = std::max(e.points.at(k), 0);
            sec += points * (timeOfBlock(e, k) + sane(s.pointOverheadSec));
            if (sec >= MaxEntryEstimateSec)
                break;
        }
    } else {
        // A quick scan sweeps each block in its measuring time.
        const int blocks = std::max<int>(1, int(e.points.size()));
        // At least one block is counted, so a quick scan without points still gets its first
        // measuring time.
        for (int k = 0; k < blocks; ++k)
            sec += timeOfBlock(e, k);
    }
    sec += sane(s.entryOverheadSec);
    if (e.measDark == 1)
        sec += sane(s.darkSec);
    return std::min(sec, MaxEntryEstimateSec);
}

double RunEstimator::estimateSec(const PlanEntry &entry) const
{
    return std::min(baseSec(entry) * factor(entry.scanType), MaxEntryEstimateSec);
}

void RunEstimator::learn(int scanType, double baseSec, double measuredSec)
{
    // A positive base here keeps factor() from dividing by zero.
    if (!(std::isfinite(baseSec) && baseSec > 0 && std::isfinite(measuredSec) && measuredSec > 0))
        return;
    Samples &s = m_samples[scanType];
    s.base += baseSec;
    s.measured += measuredSec;
    ++s.count;
}

double RunEstimator::factor(int scanType) const
{
    const auto it = m_samples.constFind(scanType);
    if (it == m_samples.constEnd() || it->count == 0)
        return 1.0;
    // A ratio of sums, so long entries weigh more: bases 100 and 300 measured as 150 and 250 give
    // 400/400 = 1.
    return std::clamp(it->measured / it->base, MinFactor, MaxFactor);
}

int RunEstimator::sampleCount(int scanType) const
{
    return m_samples.value(scanType).count;
}
