// The checks of an entry's crystal and blocks: what would reach the instrument must be
// something the monochromator and the target can do.
#include <cmath>

#include "app/tables.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "xray/xraydatabase.h"
#include "xray/units.h"

namespace {

// Smallest Bragg angle taken as within a crystal's reach; it bounds the energies from above.
constexpr double MinBraggAngleDeg = 1.0;

QString ev(double eV)
{
    return QString::number(eV, 'f', 1);
}

} // namespace

QString ScheduleEdit::crystalName() const
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const int idx = crystalIndex();
    return idx >= 0 ? crystals.at(idx).name : QStringLiteral("-");
}

// Energies in eV that the entry's crystal reflects at Bragg angles from 90 down to 1 degree.
void ScheduleEdit::crystalReach(double *lowEV, double *highEV) const
{
    const double hc = Units::instance().hc;
    *lowEV = hc / (2 * m_spacing) * 1000;
    *highEV = hc / (2 * m_spacing * std::sin(MinBraggAngleDeg / 180 * Units::PI)) * 1000;
}

QStringList ScheduleEdit::blockErrors() const
{
    QStringList errors;
    const OneBlocks *blocks = selectedBlocks();
    if (!blocks)
        return errors;
    // Node 0 is where the monochromator goes first, whatever defines the blocks; user
    // blocks are sent node by node.
    const int lastNode = BlockDefType->currentIndex() == 2 ? Blocks->value() : 0;
    double low = 0;
    double high = 0;
    crystalReach(&low, &high);
    for (int k = 0; k <= lastNode; ++k) {
        const double position = blocks->node(k)->nodePosition();
        if (!std::isfinite(position) || position < low || position > high)
            errors << tr("Block node %1 at %2 eV is outside the reach of crystal %3 (%4 to %5 eV).")
                          .arg(k)
                          .arg(std::isfinite(position) ? ev(position) : blocks->node(k)->StartPos->text(),
                               crystalName(), ev(low), ev(high));
    }
    return errors;
}

QStringList ScheduleEdit::crystalErrors() const
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const aAtom atom = targetAtom();
    if (crystals.isEmpty() || atom.Z < 1)
        return {};
    const double e = edgeEnergy();
    if (e <= 0)
        return {tr("%1 has no %2 edge.").arg(atom.symbol, XrayDataBase::instance().edgeName(targetEdgeIndex()))};
    auto reaches = [e](const CrystalDef &c) { return c.lower < e && e <= c.upper; };
    auto range = [](const CrystalDef &c) { return tr("%1 %2 to %3 eV").arg(c.name, ev(c.lower), ev(c.upper)); };
    const int chosen = MonoCrystal->currentIndex();
    if (chosen >= 1 && chosen <= crystals.size()) {
        const CrystalDef &c = crystals.at(chosen - 1);
        if (!reaches(c))
            return {tr("Crystal %1 does not reach the edge energy %2 eV (its range: %3).")
                        .arg(c.name, ev(e), range(c))};
        return {};
    }
    QStringList ranges;
    for (const CrystalDef &c : crystals) {
        if (reaches(c))
            return {};
        ranges << range(c);
    }
    return {tr("No configured crystal reaches the edge energy %1 eV (the crystals: %2).")
                .arg(ev(e), ranges.join(QStringLiteral(", ")))};
}
