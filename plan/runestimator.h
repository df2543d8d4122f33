#pragma once
// How long an entry takes: the time it measures plus configured overheads, corrected by
// what the entries of the same scan type that already ended actually took.
#include <QHash>

#include "plan/planentry.h"

class ConfigStore;

struct EstimateSettings {
    double pointOverheadSec = 0.5; // moving to and settling at each point of a step scan
    double entryOverheadSec = 60;  // edge selection, monochromator and holder moves, settings
    double darkSec = 10;           // the engine asks the target for 10 s of dark

    // EST_POINT_OVERHEAD_SEC, EST_ENTRY_OVERHEAD_SEC, EST_DARK_SEC; a value that is not a
    // finite number of 0 or more keeps its default.
    static EstimateSettings fromConfig(const ConfigStore &config);
};

// Longest estimate of one entry: keeps sums and clock times finite whatever the entry says.
constexpr double MaxEntryEstimateSec = 30.0 * 24 * 3600;

// The estimate from the entry's values alone, before any learning.
double baseEstimateSec(const PlanEntry &entry, const EstimateSettings &settings);

class RunEstimator
{
public:
    explicit RunEstimator(const EstimateSettings &settings = EstimateSettings())
        : m_settings(settings)
    {
    }

    const EstimateSettings &settings() const { return m_settings; }
    double baseSec(const PlanEntry &entry) const { return baseEstimateSec(entry, m_settings); }
    // The base estimate times the learned factor of the entry's scan type.
    double estimateSec(const PlanEntry &entry) const;

    // One entry of `scanType` that was estimated at `baseSec` ended well after `measuredSec`
    // of its own work. Samples without a positive finite base or measurement are ignored.
    void learn(int scanType, double baseSec, double measuredSec);
    // Total measured / total estimated of the samples of that scan type, within
    // [MinFactor, MaxFactor]; 1 before any sample.
    double factor(int scanType) const;
    int sampleCount(int scanType) const;
    void forget() { m_samples.clear(); }

    static constexpr double MinFactor = 0.25;
    static constexpr double MaxFactor = 4.0;

private:
    struct Samples {
        double base = 0;
        double measured = 0;
        int count = 0;
    };
    EstimateSettings m_settings;
    QHash<int, Samples> m_samples;
};
