// Validation of a schedule entry: the checks of its fields, of its crystal and of what would
// be sent for its blocks, what reading its row found, and the Latin-1 check of the texts the
// target receives. What would reach the instrument must be something it can do.
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "config/tables.h"
#include "schedule/blockfile.h"
#include "schedule/blockfilecheck.h"
#include "schedule/blockfilereadings.h"
#include "schedule/entryscope.h"
#include "schedule/oneline.h"
#include "schedule/positiontext.h"
#include "schedule/scheduleentry.h"
#include "schedule/textnumbers.h"
#include "text/textutil.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{
// Smallest Bragg angle taken as within a crystal's reach; it bounds the energies from above.
constexpr double MinBraggAngleDeg = 1.0;
// What a sane block can ask of the target: points per block and seconds per measuring time.
constexpr int MaxSentPoints = 100000;
constexpr int MaxMeasTimeSec = 86400;
constexpr int FileBlocks = 1;
constexpr int UserBlocks = 2;

QString ev(double eV)
{
    return std::fabs(eV) < 1e9 ? QString::number(eV, 'f', 1) : QString::number(eV, 'g', 6);
}

// A definition text in eV ("R-300" or "8700") as an energy; NaN when it is not a number.
double definitionEnergy(const QString &given, double edgeEV)
{
    const PositionText read = readPositionText(given);
    if (!read.valid)
        return std::nan("");
    return read.relative ? edgeEV + read.number : read.number;
}

// The measuring-time items that blocks 0 to count - 1 use; every item when count is -1.
QStringList timeItemsFor(const QString &times, int count)
{
    QString text = times;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList items = blankSeparatedItems(text);
    if (count < 0)
        return items;
    QStringList used;
    for (int k = 0; k < count; ++k)
        used << items.at(std::min<qsizetype>(k, items.size() - 1));
    return used;
}

// What a message line carries of the text: each character outside Latin-1 as "?".
QString latin1Form(const QString &text)
{
    return QString::fromLatin1(latin1Bytes(text));
}
} // namespace

struct ScheduleEntry::SentBlocks {
    QVector<double> positionsEV;
    QStringList positionTexts;
    QVector<int> points;
    QStringList pointTexts;
    QVector<double> spans;
    QVector<double> steps;
    QStringList timeItems;
};

bool ScheduleEntry::validate()
{
    m_validationDue = false; // whatever the change asked for, this run answers
    ChangeScope scope(this);
    struct HeldReadings {
        HeldReadings() { BlockFileReadings::ofThisThread().hold(true); }
        ~HeldReadings() { BlockFileReadings::ofThisThread().hold(false); }
    } held;
    const XrayDataBase &db = XrayDataBase::instance();

    bool ok = false;
    const int holder = text(EntryField::HolderNo).toInt(&ok);
    const bool holderFailed = !ok || holder <= 0;
    const bool sampleFailed = text(EntryField::SampleId).simplified().isEmpty();
    const bool elementFailed = db.atom(db.atom(text(EntryField::TargetElm)).symbol).Z == 0;
    const bool edgeFailed = db.edgeIndex(text(EntryField::TargetCore)) == -1;
    const bool fileFailed = text(EntryField::DataFile).simplified().isEmpty();

    for (int f = 0; f < int(EntryField::Exec); ++f)
        m_marks[f] = FieldMark::Neutral;
    setMark(EntryField::HolderNo, holderFailed ? FieldMark::Error : FieldMark::Neutral);
    setMark(EntryField::SampleId, sampleFailed ? FieldMark::Warning : FieldMark::Neutral);
    setMark(EntryField::TargetElm, elementFailed ? FieldMark::Error : FieldMark::Neutral);
    setMark(EntryField::TargetCore, edgeFailed ? FieldMark::Warning : FieldMark::Neutral);
    setMark(EntryField::DataFile, fileFailed ? FieldMark::Warning : FieldMark::Neutral);

    if (edgeFailed)
        storeText(EntryField::TargetCore, db.edgeName(autoEdgeIndex()));

    QStringList errors;
    if (holderFailed)
        errors << EntryTexts::tr("Holder No. must be specified.");
    if (elementFailed)
        errors << EntryTexts::tr("Target Element must be specified.");
    const QStringList crystalFailures = elementFailed ? QStringList() : crystalErrors();
    // The block file is checked once for both the block bounds and the file's own message.
    const QString fileProblem = currentBlockFileProblem();
    const QStringList blockFailures = blockErrors(fileProblem);
    errors << crystalFailures << blockFailures;
    if (!crystalFailures.isEmpty())
        setMark(EntryField::MonoCrystal, FieldMark::Error);
    if (!blockFailures.isEmpty())
        setMark(EntryField::BlockUnit, FieldMark::Error);
    colourBlockFields();
    QStringList warnings;
    if (sampleFailed)
        warnings << EntryTexts::tr("Sample ID is not specified.");
    if (edgeFailed)
        warnings << EntryTexts::tr("Target Edge is not specified.");
    if (fileFailed)
        warnings << EntryTexts::tr("Data File Nmae is not specified.");
    warnings << m_loadWarnings;
    addFurtherChecks(errors, warnings, fileProblem);

    m_errors = errors;
    m_warnings = warnings;
    // Nothing of the change that asked for these checks comes after them.
    m_validationCurrent =
        (m_changeDepth == 1 || m_finalValidation) && choice(EntryField::BlockDefType) != FileBlocks;
    if (m_hub)
        emit m_hub->entryValidated(this);
    emit validated();
    return m_errors.isEmpty() && m_warnings.isEmpty();
}

void ScheduleEntry::validateMarks()
{
    const XrayDataBase &db = XrayDataBase::instance();
    if (db.edgeIndex(text(EntryField::TargetCore)) == -1)
        storeText(EntryField::TargetCore, db.edgeName(autoEdgeIndex()));
    colourBlockFields();
    for (const EntryRowFinding &finding : std::as_const(m_rowFindings))
        markFinding(finding, finding.error ? FieldMark::Error : FieldMark::Warning);
}

FieldMark ScheduleEntry::mark(EntryField field) const
{
    const int f = int(field);
    return f >= 0 && f < int(EntryField::Exec) ? m_marks[f] : FieldMark::None;
}

FieldMark ScheduleEntry::nodeMark(const NodeFieldRef &ref) const
{
    if (ref.node < 0 || ref.node >= NodeSlots || ref.part < 0 || ref.part > 2)
        return FieldMark::None;
    return m_nodeMarks[ref.set == BlockSet::StepSet ? 1 : 0][ref.node][ref.part];
}

void ScheduleEntry::setNodeMark(const NodeFieldRef &ref, FieldMark mark)
{
    if (ref.node < 0 || ref.node >= NodeSlots || ref.part < 0 || ref.part > 2)
        return;
    m_nodeMarks[ref.set == BlockSet::StepSet ? 1 : 0][ref.node][ref.part] = mark;
}

void ScheduleEntry::markFinding(const EntryRowFinding &finding, FieldMark mark)
{
    for (EntryField field : finding.fields)
        setMark(field, mark);
    for (const NodeFieldRef &ref : finding.nodeFields)
        setNodeMark(ref, mark);
}

// ---- crystal ----

// Energies in eV that the entry's crystal reflects at Bragg angles from 90 down to 1 degree.
void ScheduleEntry::crystalReach(double *lowEV, double *highEV) const
{
    const double hc = Units::instance().hc;
    *lowEV = hc / (2 * m_spacing) * 1000;
    *highEV = hc / (2 * m_spacing * std::sin(MinBraggAngleDeg / 180 * Units::PI)) * 1000;
}

QStringList ScheduleEntry::crystalErrors() const
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const aAtom atom = targetAtom();
    if (crystals.isEmpty() || atom.Z < 1)
        return {};
    const double e = edgeEnergy();
    if (e <= 0)
        return {EntryTexts::tr("%1 has no %2 edge.")
                    .arg(atom.symbol, XrayDataBase::instance().edgeName(targetEdgeIndex()))};
    auto reaches = [e](const CrystalDef &c) { return c.lower < e && e <= c.upper; };
    auto range = [](const CrystalDef &c) {
        return EntryTexts::tr("%1 %2 to %3 eV").arg(c.name, ev(c.lower), ev(c.upper));
    };
    const int chosen = choice(EntryField::MonoCrystal);
    if (chosen >= 1 && chosen <= crystals.size()) {
        const CrystalDef &c = crystals.at(chosen - 1);
        if (!reaches(c))
            return {
                EntryTexts::tr("Crystal %1 does not reach the edge energy %2 eV (its range: %3).")
                    .arg(c.name, ev(e), range(c))};
        return {};
    }
    QStringList ranges;
    for (const CrystalDef &c : crystals) {
        if (reaches(c))
            return {};
        ranges << range(c);
    }
    return {
        EntryTexts::tr("No configured crystal reaches the edge energy %1 eV (the crystals: %2).")
            .arg(ev(e), ranges.join(QStringLiteral(", ")))};
}

// ---- blocks ----

QStringList ScheduleEntry::sentBlockErrors(const SentBlocks &sent) const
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
            errors
                << EntryTexts::tr(
                       "Block node %1 at %2 eV is outside the reach of crystal %3 (%4 to %5 eV).")
                       .arg(k)
                       .arg(ev(position), crystalName(), ev(low), ev(high));
        else
            errors << EntryTexts::tr("Block node %1, \"%2\", names no energy that crystal %3 "
                                     "reaches (%4 to %5 eV).")
                          .arg(k)
                          .arg(sent.positionTexts.value(k), crystalName(), ev(low), ev(high));
    }
    for (int k = 0; k < sent.points.size(); ++k) {
        const int points = sent.points.at(k);
        if (points < 1 || points > MaxSentPoints)
            errors << EntryTexts::tr("Block %1 has %2 points; a block has 1 to %3.")
                          .arg(k)
                          .arg(sent.pointTexts.value(k, QString::number(points)))
                          .arg(MaxSentPoints);
        else if (sent.spans.value(k) == 0 || sent.steps.value(k, 1) == 0)
            errors << EntryTexts::tr("Block %1 has a step of 0.").arg(k);
    }
    for (int i = 0; i < sent.timeItems.size(); ++i) {
        bool ok = false;
        const double t = textNumber(sent.timeItems.at(i), &ok);
        if (!ok || !std::isfinite(t) || t <= 0 || t > MaxMeasTimeSec)
            errors << EntryTexts::tr("Measuring time \"%1\" of block %2 is not a number of seconds "
                                     "above 0 and up to %3.")
                          .arg(sent.timeItems.at(i))
                          .arg(i)
                          .arg(MaxMeasTimeSec);
    }
    return errors;
}

QString ScheduleEntry::currentBlockFileProblem() const
{
    if (choice(EntryField::BlockDefType) != FileBlocks)
        return QString();
    return BlockFileReadings::ofThisThread().problem(text(EntryField::BlockDefFile),
                                                     selectedKind() == BlockSet::StepSet);
}

QStringList ScheduleEntry::blockErrors() const
{
    return blockErrors(currentBlockFileProblem());
}

QStringList ScheduleEntry::blockErrors(const QString &fileProblem) const
{
    const BlockSet &blocks = selectedBlocks();
    // Node 0 is where the monochromator goes first, whatever defines the blocks; user blocks
    // are sent node by node, standard ones use every measuring time the target asks for.
    const int type = choice(EntryField::BlockDefType);
    SentBlocks sent;
    // A start text is only named for a position that is no number.
    auto addPosition = [&](int k) {
        const double position = blocks.position(k);
        sent.positionsEV << position;
        sent.positionTexts << (std::isfinite(position) ? QString() : blocks.node(k).startText);
    };
    addPosition(0);
    if (type == UserBlocks) {
        const int n = m_blocks;
        for (int k = 1; k <= n; ++k)
            addPosition(k);
        for (int k = 0; k < n; ++k) {
            const QString &pointsText = blocks.pointsText(k);
            sent.points << BlockNode::pointCountOf(pointsText);
            sent.pointTexts << pointsText;
            sent.spans << blocks.position(k + 1) - blocks.position(k);
            // An empty step field names no step; a step that reads as 0 does.
            bool ok = false;
            const double step = textNumber(blocks.deltaText(k).trimmed(), &ok);
            sent.steps << (ok ? step : 1.0);
        }
        sent.timeItems = timeItemsFor(text(EntryField::MeasTimes), n);
    } else if (type != FileBlocks) {
        sent.timeItems = timeItemsFor(text(EntryField::MeasTimes), -1);
    }
    // A block file gives its own times, and the fields follow it once it is loaded. A file that
    // cannot serve at all is reported once, by the check of the file itself.
    const bool fileUsable = type == FileBlocks && fileProblem.isEmpty();
    QStringList errors =
        fileUsable ? blockFileErrors(text(EntryField::BlockDefFile)) : QStringList();
    errors << sentBlockErrors(sent);
    return errors;
}

QStringList ScheduleEntry::blockFileErrors(const QString &fname) const
{
    return blockFileErrors(fname, BlockFileReadings::ofThisThread().contents(fname));
}

QStringList ScheduleEntry::blockFileErrors(const QString &fname,
                                           const BlockFileContents &contents) const
{
    if (!contents.read)
        return {};
    const bool stepScan = selectedKind() == BlockSet::StepSet;
    const BlockFileSet &fileSet = stepScan ? contents.step : contents.quick;
    // As loading does: a count the file does not give is the remembered one.
    const int count = fileSet.count >= 0 ? fileSet.count : (stepScan ? m_stepCount : m_quickCount);
    const int unitCount = int(Units::names().size());
    const int unit = contents.unit >= 0 && contents.unit < unitCount ? contents.unit : 0;
    const double edge = edgeEnergy();
    const QStringList inEv = blockFilePositionsInEv(fileSet.positions, unit, m_spacing, edge);
    QStringList errors;
    SentBlocks sent;
    for (int k = 0; k <= count; ++k) {
        if (k >= inEv.size()) {
            errors << EntryTexts::tr("The block file gives no position for node %1.").arg(k);
            continue;
        }
        sent.positionsEV << definitionEnergy(inEv.at(k), edge);
        sent.positionTexts << fileSet.positions.at(k);
    }
    for (int k = 0; k < count; ++k) {
        sent.points << fileSet.points.value(k, 0);
        sent.pointTexts << (k < fileSet.points.size() ? QString::number(fileSet.points.at(k))
                                                      : QStringLiteral("no"));
        sent.spans << sent.positionsEV.value(k + 1, 1) - sent.positionsEV.value(k, 0);
    }
    const QStringList times = fileSet.times.mid(0, count);
    sent.timeItems = times.isEmpty() ? timeItemsFor(text(EntryField::MeasTimes), count) : times;
    errors << sentBlockErrors(sent);
    QStringList named;
    for (const QString &error : std::as_const(errors))
        named << EntryTexts::tr("Block file %1: %2").arg(QFileInfo(fname).fileName(), error);
    return named;
}

void ScheduleEntry::colourBlockFields()
{
    // The node fields whose values the errors name; the others plain.
    for (BlockSet::SetKind kind : {BlockSet::QuickSet, BlockSet::StepSet}) {
        for (int k = 0; k <= set(kind).count(); ++k) {
            for (int part = 0; part < 3; ++part)
                setNodeMark({kind, k, part}, FieldMark::None);
        }
    }
    const BlockSet &blocks = selectedBlocks();
    const BlockSet::SetKind kind = selectedKind();
    const bool user = choice(EntryField::BlockDefType) == UserBlocks;
    const int n = user ? m_blocks : 0;
    double low = 0;
    double high = 0;
    crystalReach(&low, &high);
    for (int k = 0; k <= n; ++k) {
        const double position = blocks.position(k);
        if (!(std::isfinite(position) && position >= low && position <= high))
            setNodeMark({kind, k, 0}, FieldMark::Error);
        if (!user || k == n)
            continue;
        const int points = BlockNode::pointCountOf(blocks.pointsText(k));
        if (points < 1 || points > MaxSentPoints)
            setNodeMark({kind, k, 1}, FieldMark::Error);
        bool ok = false;
        const double step = textNumber(blocks.deltaText(k).trimmed(), &ok);
        if (blocks.position(k + 1) == position || (ok && step == 0))
            setNodeMark({kind, k, 2}, FieldMark::Error);
    }
}

void ScheduleEntry::addFurtherChecks(QStringList &errors, QStringList &warnings,
                                     const QString &fileProblem)
{
    for (const EntryRowFinding &finding : std::as_const(m_rowFindings)) {
        (finding.error ? errors : warnings) << finding.text;
        markFinding(finding, finding.error ? FieldMark::Error : FieldMark::Warning);
    }
    if (!m_listWarnings.isEmpty()) {
        warnings << m_listWarnings;
        setMark(EntryField::DataFile, FieldMark::Warning);
    }
    // The target receives Latin-1: anything else arrives as "?".
    // Another file or holder than shown is an error; a comment or sample ID changed in the
    // measured file only a warning.
    // Each message is made only for a text that needs it: nearly every text is Latin-1.
    const struct {
        EntryField field;
        bool error;
        QString (*message)();
    } sent[] = {
        {EntryField::HolderNo, true,
         [] {
             return EntryTexts::tr("The holder \"%1\" has characters outside Latin-1: the target "
                                   "would receive \"%2\".");
         }},
        {EntryField::DataFile, true,
         [] {
             return EntryTexts::tr(
                 "The data file name \"%1\" has characters outside Latin-1: the target would "
                 "write \"%2\".");
         }},
        {EntryField::SampleId, false,
         [] {
             return EntryTexts::tr(
                 "The sample ID \"%1\" has characters outside Latin-1: the target would receive "
                 "\"%2\".");
         }},
        {EntryField::Comment, false,
         [] {
             return EntryTexts::tr("The comment \"%1\" has characters outside Latin-1: the "
                                   "target would receive \"%2\".");
         }},
    };
    for (const auto &[field, error, message] : sent) {
        const QString value = text(field);
        if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() <= 0xff; }))
            continue;
        const QString wire = latin1Form(value);
        if (wire == value)
            continue;
        setMark(field, error ? FieldMark::Error : FieldMark::Warning);
        (error ? errors : warnings) << message().arg(value, wire);
    }
    addDataFileNameChecks(errors, warnings);
    if (!fileProblem.isEmpty()) {
        setMark(EntryField::BlockDefFile, FieldMark::Error);
        errors << EntryTexts::tr("The block file [%1] cannot be used: %2.")
                      .arg(text(EntryField::BlockDefFile), fileProblem);
    }
}

// The target takes the name as its parameter text and writes the file where it keeps its
// data: a name it would read or place otherwise than shown is an error, a blank inside it
// (which a target splitting its parameters reads as two) a warning.
void ScheduleEntry::addDataFileNameChecks(QStringList &errors, QStringList &warnings)
{
    const QString name = text(EntryField::DataFile);
    if (name.trimmed().isEmpty())
        return; // the empty name has its own warning
    const auto isPlain = [](QChar c) {
        return !c.isSpace() && c != u'"' && c != u'/' && c != u'\\';
    };
    if (std::all_of(name.cbegin(), name.cend(), isPlain) && !name.contains(QLatin1String("..")))
        return; // nearly every name
    QStringList found;
    if (name.front().isSpace() || name.back().isSpace())
        found << EntryTexts::tr("The data file name \"%1\" begins or ends with a blank: the "
                                "target would write the file without it, under another name "
                                "than shown.")
                     .arg(name);
    if (name.contains(u'"'))
        found << EntryTexts::tr("The data file name \"%1\" has a double quote (\"): the target "
                                "would read the name otherwise.")
                     .arg(name);
    for (QChar separator : {QChar(u'/'), QChar(u'\\')}) {
        if (name.contains(separator))
            found << EntryTexts::tr("The data file name \"%1\" has a path separator (%2): the "
                                    "file would be written elsewhere than the target's data "
                                    "folder.")
                         .arg(name, separator);
    }
    if (name.contains(QLatin1String("..")))
        found << EntryTexts::tr("The data file name \"%1\" has \"..\": the file could be "
                                "written outside the target's data folder.")
                     .arg(name);
    const QString inner = name.trimmed();
    const bool blankInside =
        std::any_of(inner.cbegin(), inner.cend(), [](QChar c) { return c.isSpace(); });
    if (!found.isEmpty()) {
        setMark(EntryField::DataFile, FieldMark::Error);
        errors << found;
    }
    if (blankInside) {
        if (mark(EntryField::DataFile) != FieldMark::Error)
            setMark(EntryField::DataFile, FieldMark::Warning);
        const qsizetype first =
            std::find_if(inner.cbegin(), inner.cend(), [](QChar c) { return c.isSpace(); }) -
            inner.cbegin();
        warnings << EntryTexts::tr("The data file name \"%1\" has a blank inside: a target that "
                                   "splits its parameters at blanks would read \"%2\".")
                        .arg(name, inner.left(first));
    }
}
