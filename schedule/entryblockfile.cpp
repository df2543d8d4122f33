// Block-definition files (".prm") of a schedule entry: writing both block sets, reading
// them back, and telling a measured data file of format 9809 from a block file.
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

#include "schedule/blockfile.h"
#include "schedule/blockfilecheck.h"
#include "schedule/blockfilereadings.h"
#include "schedule/entryscope.h"
#include "schedule/scheduleentry.h"
#include "xray/units.h"

namespace
{
constexpr int StepScan = 1;

// Nodes 0 to m of a set: m blocks and the end node of the last. m is at least the count the
// file gives the set, and at least the set's own count (nodes beyond the first are read back
// into the nodes they came from).
void writeSet(QTextStream &out, const QString &tag, const BlockSet &blocks, int fileCount, int unit,
              const QString &times)
{
    const int m = std::min(std::max(fileCount, blocks.count()), blocks.maximum());
    for (int i = 0; i <= m; ++i) {
        const BlockNode &node = blocks.node(i);
        const QString pos = Units::sixDigits(blocks.valueIn(node.position, unit));
        if (i < m)
            out << tag << ' ' << i << ' ' << pos << ' ' << node.pointCount() << ' '
                << Units::sixDigits(BlockSet::measTimeOf(times, i)) << '\n';
        else
            out << tag << ' ' << i << ' ' << pos << " 0 0\n";
    }
}
} // namespace

bool ScheduleEntry::isFormat9809(const QString &fname)
{
    return readBlockFileContents(fname).measured;
}

QString ScheduleEntry::completedBlockFileName(const QString &fname)
{
    const QFileInfo info(fname);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("prm") : info.suffix();
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
           suffix;
}

bool ScheduleEntry::saveBlockFile(const QString &fname, QString *why)
{
    ChangeScope scope(this);
    const QString name = completedBlockFileName(fname);
    QSaveFile file(name);
    auto failed = [&] {
        qDebug() << "Can't open block-file" << name;
        if (why)
            *why = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return failed();
    // The selected scan type is written as the fields show it; the remembered count and
    // times are those of the other type only (they are stale for the selected one).
    const bool stepScan = choice(EntryField::ScanType) == StepScan;
    const int count = m_blocks;
    const int quickCount = stepScan ? m_quickCount : count;
    const int stepCount = stepScan ? count : m_stepCount;
    // Energies that the entry's crystal cannot reflect have no angle: such a file is written in eV.
    int unit = choice(EntryField::BlockUnit);
    if (!m_quick.showable(std::max(quickCount, m_quick.count()), unit) ||
        !m_step.showable(std::max(stepCount, m_step.count()), unit))
        unit = Units::UnitEV;
    const QString times = text(EntryField::MeasTimes);
    const QString quickTimes = stepScan ? m_quickTimes : times;
    const QString stepTimes = stepScan ? times : m_stepTimes;
    QTextStream out(&file);
    out << "N " << count << '\n';
    out << "U " << unit << '\n';
    writeSet(out, QStringLiteral("B"), selectedBlocks(), count, unit, times);
    out << "QN " << quickCount << '\n';
    writeSet(out, QStringLiteral("QB"), m_quick, quickCount, unit, quickTimes);
    out << "SN " << stepCount << '\n';
    writeSet(out, QStringLiteral("SB"), m_step, stepCount, unit, stepTimes);
    out.flush();
    if (!file.commit())
        return failed();
    // The field names the file as written, suffix included, so that "File" measures it.
    storeText(EntryField::BlockDefFile, name);
    revalidate();
    return true;
}

bool ScheduleEntry::loadBlockFile(const QString &fname, QString *why)
{
    ChangeScope scope(this);
    // The file is parsed once: the validation after loading finds the same bytes and takes the
    // same parse. A measured data file is offered beside block files but gives no blocks.
    const BlockFileContents contents = BlockFileReadings::ofThisThread().contents(fname);
    if (!contents.read)
        isReadableBlockFile(fname, true); // says why, when the file exists
    const bool stepScan = choice(EntryField::ScanType) == StepScan;
    if (contents.measured) {
        if (why)
            *why = blockFileProblemOf(contents, stepScan);
        return false;
    }
    if (contents.read)
        applyBlockFile(fname, contents);
    else if (why)
        *why = blockFileProblem(fname, stepScan);
    revalidate();
    return contents.read;
}

bool ScheduleEntry::readBlockFromNormal(const QString &fname)
{
    const BlockFileContents contents = readBlockFileContents(fname, true);
    if (!contents.read)
        return false;
    applyBlockFile(fname, contents);
    return true;
}

void ScheduleEntry::applyBlockFile(const QString &fname, const BlockFileContents &contents)
{
    ChangeScope scope(this);
    const BlockFileSet &quick = contents.quick;
    const BlockFileSet &step = contents.step;
    if (quick.count >= 0)
        m_quickCount = quick.count;
    if (step.count >= 0)
        m_stepCount = step.count;
    // An unknown unit keeps the display unit; its positions are taken in eV.
    const int unit = contents.unit;
    const bool knownUnit = unit >= 0 && unit < Units::names().size();
    const int fileUnit = knownUnit ? unit : Units::UnitEV;
    if (knownUnit) {
        m_quick.setUnit(unit);
        m_step.setUnit(unit);
    }

    const double edge = edgeEnergy();
    m_quick.applyDefinition(m_quickCount,
                            blockFilePositionsInEv(quick.positions, fileUnit, m_spacing, edge),
                            quick.points, {});
    m_quickTimes = quick.times.join(QStringLiteral(", "));
    m_step.applyDefinition(m_stepCount,
                           blockFilePositionsInEv(step.positions, fileUnit, m_spacing, edge),
                           step.points, {});
    m_stepTimes = step.times.join(QStringLiteral(", "));

    // The fields of the selected scan type follow the file, so that the count, unit and
    // times the engine reads agree with the blocks it sends.
    const bool stepScan = choice(EntryField::ScanType) == StepScan;
    const int count = stepScan ? m_stepCount : m_quickCount;
    const QStringList times = (stepScan ? step.times : quick.times).mid(0, count);
    if (knownUnit)
        changeChoice(EntryField::BlockUnit, unit);
    if (!times.isEmpty())
        storeText(EntryField::MeasTimes, times.join(QStringLiteral(", ")));
    const int otherCount = stepScan ? m_quick.count() : m_step.count();
    newRequestedBlocks(count);
    // Both sets get one count from the Blocks field; the other set keeps the file's.
    if (stepScan)
        m_quick.setCount(otherCount);
    else
        m_step.setCount(otherCount);

    // Values that cannot be measured are loaded as they are (the entry shows them and is in
    // error), with a warning on the entry and a log line each.
    m_loadWarnings.clear();
    const QStringList problems = blockFileErrors(fname, contents);
    if (!problems.isEmpty())
        m_loadWarnings << EntryTexts::tr(
                              "Block file %1 was loaded with values that cannot be measured.")
                              .arg(QFileInfo(fname).fileName());
    for (const QString &problem : problems)
        qWarning().noquote() << problem;
}
