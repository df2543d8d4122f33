#pragma once
// The plan of a run kept as sums of the entries' estimates, so that the start or end of an
// entry, the clock moving on or the edit of one entry costs O(log n) instead of a new plan of
// every entry. It answers what planRun() answers, for any position in the list.
#include <QVector>
#include <map>
#include <set>

#include "plan/planentry.h"
#include "plan/runestimator.h"
#include "plan/runplan.h"

class ModeTable;

class RunTimeline
{
public:
    RunTimeline(const ModeTable &hocm, const ModeTable &mono) : m_hocm(&hocm), m_mono(&mono) {}

    // The list in run order; every estimate is made again.
    void reset(const QVector<PlanEntry> &list, const RunEstimator &estimator);
    // Entry `i` was read again: its estimate, its prompts and those of the entry after it.
    void update(int i, const PlanEntry &entry, const RunEstimator &estimator);

    const QVector<PlanEntry> &list() const { return m_list; }
    int size() const { return int(m_list.size()); }

    // Whether anything is left to run from `position`.
    bool hasPlanned(const RunPosition &position) const;
    double remainingSec(const RunPosition &position, const RunEstimator &estimator) const;
    // When a planned entry starts and ends, in seconds from now.
    double startSec(int i, const RunPosition &position, const RunEstimator &estimator) const;
    double endSec(int i, const RunPosition &position, const RunEstimator &estimator) const;
    // The list index of the first planned entry that ends after `secondsToEnd`; -1 none.
    int firstLate(const RunPosition &position, const RunEstimator &estimator,
                  double secondsToEnd) const;
    // The first prompt still ahead, with its time; false when none is.
    bool nextAction(const RunPosition &position, const RunEstimator &estimator,
                    OperatorAction *action) const;
    // Every prompt of the list by list index, without times.
    const std::map<int, OperatorAction> &actions() const { return m_actions; }

private:
    // A Fenwick tree of the base estimates of one scan type's checked entries.
    struct Sums {
        QVector<double> tree;
        void add(int i, double v);
        double prefix(int end) const; // the sum of [0, end)
        // The first index whose prefix through it passes `target` (values of 0 or more); the
        // size when none does.
        int firstPassing(double target) const;
    };
    void place(int i, double sign);
    void actionAt(int i);
    // The estimates of the checked entries of [from, to) with the estimator's factors.
    double sum(int from, int to, const RunEstimator &estimator) const;
    // Where the times of `position` start from, and what is left of its current entry.
    int firstAfter(const RunPosition &position) const;
    double leftOfCurrent(const RunPosition &position, const RunEstimator &estimator) const;
    bool isCurrent(int i, const RunPosition &position) const
    {
        return position.running && i == position.current;
    }

    const ModeTable *m_hocm;
    const ModeTable *m_mono;
    QVector<PlanEntry> m_list;
    QVector<double> m_base;
    std::map<int, Sums> m_sums;
    // Entries whose estimate may reach the longest one once learned: summed one by one.
    std::set<int> m_long;
    Sums m_checked; // 1 for each checked entry
    std::map<int, OperatorAction> m_actions;
};
