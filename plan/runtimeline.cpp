/*
 * Keeps one Fenwick tree of base estimates per scan type, one that counts checked entries, and a
 * set of long entries that are summed singly. Times are answered by multiplying range sums by the
 * estimator's current factors and adding what is left of the current entry. reset() fills
 * everything from a list, and update() swaps a single entry. The trees, the base estimates and the
 * stored list have to change together, because an entry is later taken out with the values it was
 * put in with.
 */
#include "plan/runtimeline.h"

#include <algorithm>

namespace
{
// Below this base estimate no learned factor can reach the longest estimate: the entry's
// estimate is its base times the factor, and sums of bases times a factor stay exact.
constexpr double LongBaseSec = MaxEntryEstimateSec / RunEstimator::MaxFactor;
} // namespace

// Climbs through the nodes whose range contains i. With 8 entries, i = 2 touches nodes 2, 3 and 7.
void RunTimeline::Sums::add(int i, double v)
{
    for (int k = i; k < tree.size(); k |= k + 1)
        tree[k] += v;
}

// Adds disjoint ranges from the right: for end = 6, node 5 covers entries 4 to 5 and node 3 covers
// 0 to 3. An end beyond the tree is cut to its size.
double RunTimeline::Sums::prefix(int end) const
{
    double s = 0;
    for (int k = std::min<int>(end, int(tree.size())) - 1; k >= 0; k = (k & (k + 1)) - 1)
        s += tree.at(k);
    return s;
}

// Descends by halving steps, skipping a range whenever its sum still fits in the target, which
// holds only without negative values. For the values 1, 0, 1, 1 and target 1.5 it skips the first
// two and returns 2.
int RunTimeline::Sums::firstPassing(double target) const
{
    const int n = int(tree.size());
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    int pos = 0; // the prefix of [0, pos) is at most `target`
    for (; step > 0; step /= 2) {
        if (pos + step <= n && tree.at(pos + step - 1) <= target) {
            pos += step;
            target -= tree.at(pos - 1);
        }
    }
    return pos;
}

void RunTimeline::reset(const QVector<PlanEntry> &list, const RunEstimator &estimator)
{
    m_list = list;
    const int n = int(list.size());
    m_base.resize(n);
    m_sums.clear();
    m_long.clear();
    m_actions.clear();
    m_checked.tree.fill(0, n);
    for (int i = 0; i < n; ++i) {
        const PlanEntry &e = list.at(i);
        m_base[i] = estimator.baseSec(e);
        if (!e.exec)
            continue;
        m_checked.tree[i] = 1;
        // A capped estimate is no longer base times factor, so such an entry cannot be part of a
        // sum that is multiplied later.
        if (m_base.at(i) > LongBaseSec) {
            m_long.insert(i);
            continue;
        }
        Sums &sums = m_sums[e.scanType];
        // Each tree spans the whole list, so a list index is valid in all of them; entries of
        // other types stay 0.
        if (sums.tree.size() != n)
            sums.tree.fill(0, n);
        sums.tree[i] = m_base.at(i);
    }
    // Each node holds the sum of its range: built from the leaves in one pass.
    const auto build = [n](QVector<double> &tree) {
        // Children have lower indices than their parent, so node i is complete when it is passed
        // on. This takes n steps instead of n separate add() calls.
        for (int i = 0; i < n; ++i)
            if (const int parent = i | (i + 1); parent < n)
                tree[parent] += tree.at(i);
    };
    build(m_checked.tree);
    for (auto &[type, sums] : m_sums)
        build(sums.tree);
    for (int i = 0; i < n; ++i)
        actionAt(i);
}

// Adds the entry with sign 1 or takes it out with -1. Both rely on m_list and m_base holding the
// same values at the two calls.
void RunTimeline::place(int i, double sign)
{
    const PlanEntry &e = m_list.at(i);
    if (!e.exec)
        return;
    m_checked.add(i, sign);
    if (m_base.at(i) > LongBaseSec) {
        if (sign > 0)
            m_long.insert(i);
        else
            m_long.erase(i);
        return;
    }
    Sums &sums = m_sums[e.scanType];
    if (sums.tree.size() != m_list.size())
        sums.tree.fill(0, m_list.size());
    sums.add(i, sign * m_base.at(i));
}

void RunTimeline::update(int i, const PlanEntry &entry, const RunEstimator &estimator)
{
    if (i < 0 || i >= m_list.size())
        return;
    // The old entry has to leave while its scan type, check mark and base are still stored;
    // afterwards the wrong amounts would be subtracted.
    place(i, -1);
    m_list[i] = entry;
    m_base[i] = estimator.baseSec(entry);
    place(i, 1);
    actionAt(i);
    // The following entry is compared with this one, so its prompts may change too. Past the end
    // the call does nothing.
    actionAt(i + 1);
}

void RunTimeline::actionAt(int i)
{
    if (i < 0 || i >= m_list.size())
        return;
    // emplace() does not replace an existing key, so the old prompt is removed first. This also
    // clears it when the entry now raises none.
    m_actions.erase(i);
    OperatorAction a;
    if (m_list.at(i).exec && operatorActionAt(m_list, i, *m_hocm, *m_mono, a))
        m_actions.emplace(i, a);
}

double RunTimeline::sum(int from, int to, const RunEstimator &estimator) const
{
    if (to <= from)
        return 0;
    double s = 0;
    // Factors are applied when asked, so newly learned ones count without a rebuild. Base sums of
    // 400 and 100 at a factor of 1.2 give 360 s.
    for (const auto &[type, sums] : m_sums)
        s += estimator.factor(type) * (sums.prefix(to) - sums.prefix(from));
    for (auto it = m_long.lower_bound(from); it != m_long.end() && *it < to; ++it)
        s += estimator.estimateSec(m_list.at(*it));
    return s;
}

int RunTimeline::firstAfter(const RunPosition &position) const
{
    return position.running && position.current >= 0 ? position.current + 1 : 0;
}

double RunTimeline::leftOfCurrent(const RunPosition &position, const RunEstimator &estimator) const
{
    if (!position.running || position.current < 0 || position.current >= m_list.size())
        return 0;
    return std::max(0.0, estimator.estimateSec(m_list.at(position.current)) -
                             std::max(0.0, position.elapsedSec));
}

bool RunTimeline::hasPlanned(const RunPosition &position) const
{
    if (position.running && position.current >= 0 && position.current < m_list.size())
        return true;
    // With the last entry running, the start equals the size and the count below is 0.
    const int from = std::min(firstAfter(position), size());
    // The counts are whole numbers, so one half separates none from at least one.
    return m_checked.prefix(size()) - m_checked.prefix(from) > 0.5;
}

double RunTimeline::remainingSec(const RunPosition &position, const RunEstimator &estimator) const
{
    return leftOfCurrent(position, estimator) + sum(firstAfter(position), size(), estimator);
}

double RunTimeline::startSec(int i, const RunPosition &position,
                             const RunEstimator &estimator) const
{
    if (isCurrent(i, position))
        return 0;
    return leftOfCurrent(position, estimator) + sum(firstAfter(position), i, estimator);
}

double RunTimeline::endSec(int i, const RunPosition &position, const RunEstimator &estimator) const
{
    // The current entry counts from now and contributes only its rest; any other index has to lie
    // within the list, as its full estimate is added.
    if (isCurrent(i, position))
        return leftOfCurrent(position, estimator);
    return startSec(i, position, estimator) + estimator.estimateSec(m_list.at(i));
}

int RunTimeline::firstLate(const RunPosition &position, const RunEstimator &estimator,
                           double secondsToEnd) const
{
    // The current entry is tested on its own, because the sums below begin after it.
    const double left = leftOfCurrent(position, estimator);
    if (position.running && position.current >= 0 && position.current < m_list.size() &&
        left > secondsToEnd)
        return position.current;
    const int from = firstAfter(position);
    // Once the total is known to pass the limit, the search below is certain to have an answer in
    // its range.
    if (from >= size() || left + sum(from, size(), estimator) <= secondsToEnd)
        return -1;
    // The end of everything through entry i only grows with i.
    int lo = from, hi = size() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (left + sum(from, mid + 1, estimator) > secondsToEnd)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Moves from lo to the first checked entry at or after it. This matters when the limit has
    // already passed while idle: lo is then the top entry, which may be unchecked. With 3 checked
    // entries before lo, the target 3.5 finds the fourth.
    const int late = m_checked.firstPassing(m_checked.prefix(lo) + 0.5);
    return late < size() ? late : -1;
}

bool RunTimeline::nextAction(const RunPosition &position, const RunEstimator &estimator,
                             OperatorAction *action) const
{
    // Skips the current entry, whose prompts have already been raised.
    const auto it = m_actions.lower_bound(firstAfter(position));
    if (it == m_actions.end())
        return false;
    *action = it->second;
    // Stored prompts carry no usable time, since it depends on the position; it is filled in on
    // the copy.
    action->atSec = startSec(it->first, position, estimator);
    return true;
}
