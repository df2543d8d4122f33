// The entry's crystal, and the checks of its crystal and blocks: what would reach the
// instrument must be something the monochromator and the target can do.
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "app/tables.h"
#include "schedule/blockfilecheck.h"
#include "schedule/blockfile.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "xray/xraydatabase.h"
#include "xray/units.h"

namespace {

// Smallest Bragg angle taken as within a crystal's reach; it bounds the energies from above.
constexpr double MinBraggAngleDeg = 1.0;
// What a sane block can ask of the target: points per block and seconds per measuring time.
constexpr int MaxSentPoints = 100000;
constexpr int MaxMeasTimeSec = 86400;

QString ev(double eV)
{
    return std::fabs(eV) < 1e9 ? QString::number(eV, 'f', 1) : QString::number(eV, 'g', 6);
}

// A definition text in eV ("R-300" or "8700") as an energy; NaN when it is not a number.
double definitionEnergy(const QString &given, double edgeEV)
{
    const QString text = given.trimmed();
    const bool relative = text.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
    if (relative && text.size() == 1)
        return edgeEV;
    bool ok = false;
    const double x = (relative ? text.mid(1) : text).toDouble(&ok);
    if (!ok)
        return std::nan("");
    return relative ? edgeEV + x : x;
}

} // namespace

int ScheduleEdit::autoCrystalIndex() const
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    if (crystals.isEmpty())
        return -1;
    const double e = edgeEnergy();
    for (int i = 0; i < crystals.size(); ++i) {
        if (crystals.at(i).lower < e && e <= crystals.at(i).upper)
            return i;
    }
    return 0;
}

int ScheduleEdit::crystalIndex() const
{
    const int count = ConfiguredTables::instance().crystals.crystals().size();
    const int idx = MonoCrystal->currentIndex();
    return idx >= 1 && idx <= count ? idx - 1 : autoCrystalIndex();
}

// Angles are converted with this entry's own crystal, never with another entry's.
void ScheduleEdit::applyCrystal()
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const int idx = crystalIndex();
    m_spacing = idx >= 0 ? crystals.at(idx).spacing : Units::InitialD;
    if (m_quickBlocks)
        m_quickBlocks->setSpacing(m_spacing);
    if (m_stepBlocks)
        m_stepBlocks->setSpacing(m_spacing);
}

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

QStringList ScheduleEdit::sentBlockErrors(const SentBlocks &sent) const
{
    QStringList errors;
    double low = 0;
    double high = 0;
    crystalReach(&low, &high);
    for (int k = 0; k < sent.positionsEV.size(); ++k) {
        const double position = sent.positionsEV.at(k);
        if (std::isfinite(position) && position >= low && position <= high)
            continue;
        if (std::isfinite(position))
            errors << tr("Block node %1 at %2 eV is outside the reach of crystal %3 (%4 to %5 eV).")
                          .arg(k)
                          .arg(ev(position), crystalName(), ev(low), ev(high));
        else
            errors << tr("Block node %1, \"%2\", names no energy that crystal %3 reaches (%4 to %5 eV).")
                          .arg(k)
                          .arg(sent.positionTexts.value(k), crystalName(), ev(low), ev(high));
    }
    for (int k = 0; k < sent.points.size(); ++k) {
        const int points = sent.points.at(k);
        if (points < 1 || points > MaxSentPoints)
            errors << tr("Block %1 has %2 points; a block has 1 to %3.")
                          .arg(k)
                          .arg(sent.pointTexts.value(k, QString::number(points)))
                          .arg(MaxSentPoints);
        else if (sent.spans.value(k) == 0 || sent.steps.value(k, 1) == 0)
            errors << tr("Block %1 has a step of 0.").arg(k);
    }
    for (int i = 0; i < sent.timeItems.size(); ++i) {
        bool ok = false;
        const double t = sent.timeItems.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(t) || t <= 0 || t > MaxMeasTimeSec)
            errors << tr("Measuring time \"%1\" of block %2 is not a number of seconds above 0 and up to %3.")
                          .arg(sent.timeItems.at(i))
                          .arg(i)
                          .arg(MaxMeasTimeSec);
    }
    return errors;
}

// The measuring-time items that blocks 0 to count - 1 use; every item when count is -1.
static QStringList timeItemsFor(const QString &times, int count)
{
    QString text = times;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList items = text.simplified().split(blanks);
    if (count < 0)
        return items;
    QStringList used;
    for (int k = 0; k < count; ++k)
        used << items.at(std::min<qsizetype>(k, items.size() - 1));
    return used;
}

QString ScheduleEdit::currentBlockFileProblem() const
{
    if (BlockDefType->currentIndex() != 1)
        return QString();
    return blockFileProblem(BlockDefFile->text(), ScanType->currentIndex() == 1);
}

QStringList ScheduleEdit::blockErrors() const
{
    return blockErrors(currentBlockFileProblem());
}

QStringList ScheduleEdit::blockErrors(const QString &fileProblem) const
{
    const OneBlocks *blocks = selectedBlocks();
    if (!blocks)
        return {};
    // Node 0 is where the monochromator goes first, whatever defines the blocks; user blocks
    // are sent node by node, standard ones use every measuring time the target asks for.
    const int type = BlockDefType->currentIndex();
    SentBlocks sent;
    sent.positionsEV << blocks->node(0)->nodePosition();
    sent.positionTexts << blocks->node(0)->StartPos->text();
    if (type == 2) {
        const int n = Blocks->value();
        for (int k = 1; k <= n; ++k) {
            sent.positionsEV << blocks->node(k)->nodePosition();
            sent.positionTexts << blocks->node(k)->StartPos->text();
        }
        for (int k = 0; k < n; ++k) {
            sent.points << blocks->node(k)->pointCount();
            sent.pointTexts << blocks->node(k)->Points->text();
            sent.spans << blocks->node(k + 1)->nodePosition() - blocks->node(k)->nodePosition();
            // An empty step field names no step; a step that reads as 0 does.
            bool ok = false;
            const double step = blocks->node(k)->Delta->text().trimmed().toDouble(&ok);
            sent.steps << (ok ? step : 1.0);
        }
        sent.timeItems = timeItemsFor(MeasTimes->text(), n);
    } else if (type != 1) {
        sent.timeItems = timeItemsFor(MeasTimes->text(), -1);
    }
    // A block file gives its own times, and the fields follow it once it is loaded. A file that
    // cannot serve at all is reported once, by the check of the file itself.
    const bool fileUsable = type == 1 && fileProblem.isEmpty();
    QStringList errors = fileUsable ? blockFileErrors(BlockDefFile->text()) : QStringList();
    errors << sentBlockErrors(sent);
    return errors;
}

QStringList ScheduleEdit::blockFileErrors(const QString &fname) const
{
    const BlockFileContents contents = readBlockFileContents(fname);
    if (!contents.read)
        return {};
    const bool stepScan = ScanType->currentIndex() == 1;
    const BlockFileSet &set = stepScan ? contents.step : contents.quick;
    // As loading does: a count the file does not give is the remembered one.
    const int count = set.count >= 0 ? set.count : (stepScan ? m_stepCount : m_quickCount);
    const int unit = contents.unit >= 0 && contents.unit < BlockUnit->count() ? contents.unit : 0;
    const QStringList inEv = blockFilePositionsInEv(set.positions, unit, m_spacing, edgeEnergy());
    const double edge = edgeEnergy();
    QStringList errors;
    SentBlocks sent;
    for (int k = 0; k <= count; ++k) {
        if (k >= inEv.size()) {
            errors << tr("The block file gives no position for node %1.").arg(k);
            continue;
        }
        sent.positionsEV << definitionEnergy(inEv.at(k), edge);
        sent.positionTexts << set.positions.at(k);
    }
    for (int k = 0; k < count; ++k) {
        sent.points << set.points.value(k, 0);
        sent.pointTexts << (k < set.points.size() ? QString::number(set.points.at(k)) : QStringLiteral("no"));
        sent.spans << sent.positionsEV.value(k + 1, 1) - sent.positionsEV.value(k, 0);
    }
    const QStringList times = set.times.mid(0, count);
    sent.timeItems = times.isEmpty() ? timeItemsFor(MeasTimes->text(), count) : times;
    errors << sentBlockErrors(sent);
    QStringList named;
    for (const QString &error : std::as_const(errors))
        named << tr("Block file %1: %2").arg(QFileInfo(fname).fileName(), error);
    return named;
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

void ScheduleEdit::colourBlockFields()
{
    // The node fields whose values the errors name; the others plain.
    for (OneBlocks *set : {m_quickBlocks, m_stepBlocks}) {
        if (!set)
            continue;
        for (int k = 0; k <= set->count(); ++k) {
            OneBlock *node = set->node(k);
            for (QLineEdit *field : {node->StartPos, node->Points, node->Delta})
                setFieldStyle(field, QString());
        }
    }
    OneBlocks *blocks = selectedBlocks();
    if (!blocks)
        return;
    const bool user = BlockDefType->currentIndex() == 2;
    const int n = user ? Blocks->value() : 0;
    double low = 0;
    double high = 0;
    crystalReach(&low, &high);
    for (int k = 0; k <= n; ++k) {
        OneBlock *node = blocks->node(k);
        const double position = node->nodePosition();
        if (!(std::isfinite(position) && position >= low && position <= high))
            setFieldStyle(node->StartPos, ErrorColour);
        if (!user || k == n)
            continue;
        const int points = node->pointCount();
        if (points < 1 || points > MaxSentPoints)
            setFieldStyle(node->Points, ErrorColour);
        bool ok = false;
        const double step = node->Delta->text().trimmed().toDouble(&ok);
        if (blocks->node(k + 1)->nodePosition() == position || (ok && step == 0))
            setFieldStyle(node->Delta, ErrorColour);
    }
}
