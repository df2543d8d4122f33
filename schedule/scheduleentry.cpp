// A schedule entry's values and the reactions to their edits, in the order the form has
// always run them: validation first, then the field's own reaction.
#include "schedule/scheduleentry.h"

#include "config/tables.h"
#include "schedule/entryscope.h"
#include "schedule/oneline.h"
#include "schedule/sharedtext.h"
#include "xray/units.h"

namespace
{
// A line edit holds at most this many characters; a longer text is cut.
constexpr int MaxTextLength = 32767;
constexpr int QuickScan = 0;
constexpr int StepScan = 1;
constexpr int UserBlocks = 2;
} // namespace

void ScheduleEntry::build()
{
    // The form's contents; Blocks 4 and MeasTimes "1,1,1,1" come from it.
    for (qint16 &choice : m_choices)
        choice = -1;
    m_texts[int(EntryField::SampleId)] = QStringLiteral("S001");
    m_texts[int(EntryField::Comment)] = QStringLiteral("Cu Reference");
    m_texts[int(EntryField::DataFile)] = QStringLiteral("Cu-0001.dat");
    m_texts[int(EntryField::TargetElm)] = QStringLiteral("Cu");
    m_texts[int(EntryField::BlockDefFile)] = QStringLiteral("MyBlock.prm");
    m_texts[int(EntryField::MeasTimes)] = QStringLiteral("1,1,1,1");

    // A combo box that receives its first item selects it; validation is held back while
    // the entry is built and run once at the end.
    for (EntryField field :
         {EntryField::MeasDark, EntryField::Tuning, EntryField::ScanType, EntryField::MeasMode,
          EntryField::BlockDefType, EntryField::StdBlockType})
        m_choices[int(field)] = choiceNames(field).isEmpty() ? -1 : 0;
    m_choices[int(EntryField::MonoCrystal)] = 0;
    applyCrystal();

    m_quick.reset(maximumBlocks());
    m_step.reset(maximumBlocks());
    m_setsBuilt = true;
    m_quick.setSpacing(m_spacing);
    m_step.setSpacing(m_spacing);
    m_choices[int(EntryField::BlockUnit)] = 0;

    // The blocks follow the target, scan type, block definition, standard set, unit and
    // count as they are now.
    newTargetSelected();
    newScanTypeSelected(choice(EntryField::ScanType));
    newBlockDefTypeSelected(choice(EntryField::BlockDefType));
    newStdBlockTypeSelected(choice(EntryField::StdBlockType));
    m_quick.setUnit(choice(EntryField::BlockUnit));
    m_step.setUnit(choice(EntryField::BlockUnit));
    newRequestedBlocks(m_blocks);

    // The first of the held-back runs would have found the edge empty and filled it in,
    // and the later ones found it valid.
    m_building = false;
    const XrayDataBase &db = XrayDataBase::instance();
    if (db.edgeIndex(text(EntryField::TargetCore)) < 0)
        storeText(EntryField::TargetCore, db.edgeName(autoEdgeIndex()));
    validate();
    m_changed = false;
}

ScheduleEntry::~ScheduleEntry()
{
    if (m_hub)
        emit m_hub->entryDestroyed(this);
}

QStringList ScheduleEntry::choiceNames(EntryField field)
{
    const ConfiguredTables &tables = ConfiguredTables::instance();
    switch (field) {
    case EntryField::MeasDark:
        return tables.dark.displayNames();
    case EntryField::Tuning:
        return tables.tune.displayNames();
    case EntryField::ScanType:
        return tables.scanType.displayNames();
    case EntryField::MeasMode:
        return tables.measMode.displayNames();
    case EntryField::BlockDefType:
        return tables.blkSetup.displayNames();
    case EntryField::StdBlockType:
        return tables.stdType.displayNames();
    case EntryField::MonoCrystal: {
        QStringList names{QStringLiteral("-")};
        for (const CrystalDef &crystal : tables.crystals.crystals())
            names << crystal.name;
        return names;
    }
    case EntryField::BlockUnit:
        return Units::names();
    default:
        return {};
    }
}

int ScheduleEntry::choiceCount(EntryField field)
{
    return field == EntryField::MonoCrystal ? ConfiguredTables::instance().crystals.count() + 1
                                            : int(choiceNames(field).size());
}

// ---- values ----

QString ScheduleEntry::text(EntryField field) const
{
    return isEntryTextField(field) ? m_texts[int(field)] : QString();
}

int ScheduleEntry::choice(EntryField field) const
{
    return isEntryChoiceField(field) ? m_choices[int(field)] : -1;
}

QString ScheduleEntry::choiceText(EntryField field) const
{
    const int idx = choice(field);
    // The crystal's names are not gathered for one of them.
    if (field == EntryField::MonoCrystal) {
        const CrystalTable &crystals = ConfiguredTables::instance().crystals;
        if (idx == 0)
            return QStringLiteral("-");
        return idx >= 1 && idx <= crystals.count() ? crystals.at(idx - 1).name : QString();
    }
    return choiceNames(field).value(idx);
}

void ScheduleEntry::storeText(EntryField field, const QString &text)
{
    m_texts[int(field)] = sharedText(oneLineText(text.left(MaxTextLength)));
}

void ScheduleEntry::setText(EntryField field, const QString &text)
{
    if (!isEntryTextField(field) || text == m_texts[int(field)])
        return;
    ChangeScope scope(this);
    storeText(field, text);
}

void ScheduleEntry::finishText(EntryField field)
{
    if (!isEntryTextField(field))
        return;
    ChangeScope scope(this);
    revalidate();
    if (field == EntryField::TargetElm || field == EntryField::TargetCore)
        newTargetSelected();
    validateAfterReaction();
}

void ScheduleEntry::setChoice(EntryField field, int index)
{
    const int count = choiceCount(field);
    if (!isEntryChoiceField(field) ||
        (index >= 0 && index < count ? index : -1) == m_choices[int(field)])
        return;
    ChangeScope scope(this);
    changeChoice(field, index);
    validateAfterReaction();
}

void ScheduleEntry::changeChoice(EntryField field, int index)
{
    const int count = choiceCount(field);
    const int idx = index >= 0 && index < count ? index : -1;
    if (idx == m_choices[int(field)])
        return;
    m_choices[int(field)] = qint16(idx);
    revalidate();
    reactToChoice(field, idx);
}

void ScheduleEntry::reactToChoice(EntryField field, int idx)
{
    switch (field) {
    case EntryField::MonoCrystal:
        applyCrystal();
        break;
    case EntryField::ScanType:
        newScanTypeSelected(idx);
        break;
    case EntryField::BlockDefType:
        newBlockDefTypeSelected(idx);
        break;
    case EntryField::StdBlockType:
        newStdBlockTypeSelected(idx);
        break;
    case EntryField::BlockUnit:
        m_quick.setUnit(idx);
        m_step.setUnit(idx);
        break;
    default: // a measurement mode, dark or tuning choice changes nothing else
        break;
    }
}

void ScheduleEntry::setBlocks(int count)
{
    if (count < 1 || count > maximumBlocks() || count == m_blocks)
        return;
    ChangeScope scope(this);
    m_blocks = count;
    revalidate();
    newRequestedBlocks(count);
    validateAfterReaction();
}

// The count as the spin box takes it: a change validates first.
void ScheduleEntry::changeBlocksValue(int value)
{
    if (value == m_blocks)
        return;
    m_blocks = value;
    revalidate();
}

void ScheduleEntry::setExec(bool exec)
{
    if (exec == m_exec)
        return;
    ChangeScope scope(this);
    m_exec = exec;
}

void ScheduleEntry::toRel()
{
    ChangeScope scope(this);
    m_quick.setRelative(true);
    m_step.setRelative(true);
}

void ScheduleEntry::toAbs()
{
    ChangeScope scope(this);
    m_quick.setRelative(false);
    m_step.setRelative(false);
}

void ScheduleEntry::editNode(int k, int part, const QString &text)
{
    editNode(selectedKind(), k, part, text);
}

void ScheduleEntry::editNode(BlockSet::SetKind kind, int k, int part, const QString &text)
{
    ChangeScope scope(this);
    BlockSet &blocks = set(kind);
    const QString typed = oneLineText(text);
    switch (part) {
    case 0:
        blocks.editStart(k, typed);
        break;
    case 1:
        blocks.editPoints(k, typed);
        break;
    case 2:
        blocks.editDelta(k, typed);
        break;
    default:
        break;
    }
    validateAfterReaction();
}

void ScheduleEntry::typeNode(BlockSet::SetKind kind, int k, int part, const QString &text)
{
    const BlockNode &node = set(kind).node(k);
    const QString *const texts[] = {&node.startText, &node.pointsText, &node.deltaText};
    if (k < 0 || k > set(kind).maximum() || part < 0 || part > 2 || *texts[part] == text)
        return;
    ChangeScope scope(this);
    set(kind).setTypedText(k, part, text);
}

// Within an edit the checks run once, when the edit has had all its effects, so that the
// errors and marks describe the entry as it now is; the reactions do not depend on them (an
// edge that names none is taken as the automatic one until the checks fill it in).
void ScheduleEntry::validateAfterReaction()
{
    revalidate();
}

void ScheduleEntry::revalidate()
{
    if (m_building)
        return;
    if (m_changeDepth > 0) {
        m_validationDue = true;
        return;
    }
    runDueValidation();
}

void ScheduleEntry::runDueValidation()
{
    m_validationDue = false;
    if (m_marksOnly)
        validateMarks();
    else
        validate();
}

// ---- reactions ----

void ScheduleEntry::newTargetSelected()
{
    ChangeScope scope(this);
    const double e = edgeEnergy();
    m_quick.setEdge(e);
    m_step.setEdge(e);
    if (choice(EntryField::MonoCrystal) == 0)
        applyCrystal();
}

void ScheduleEntry::newScanTypeSelected(int idx)
{
    if (idx == QuickScan) {
        changeChoice(EntryField::MeasMode, 0);
        m_stepCount = m_blocks;
        newRequestedBlocks(1);
        m_stepTimes = text(EntryField::MeasTimes);
        storeText(EntryField::MeasTimes, m_quickTimes);
    } else if (idx == StepScan) {
        m_quickCount = m_blocks;
        newRequestedBlocks(m_stepCount);
        m_quickTimes = text(EntryField::MeasTimes);
        storeText(EntryField::MeasTimes, m_stepTimes);
    }
}

void ScheduleEntry::newRequestedBlocks(int val)
{
    ChangeScope scope(this);
    // A count outside 1..10 would name nodes that do not exist.
    if (val > maximumBlocks() || val < 1)
        return;
    changeBlocksValue(val);
    m_quick.setCount(val);
    m_step.setCount(val);
}

void ScheduleEntry::newBlockDefTypeSelected(int)
{
    alignBlocksWithUserSet();
}

void ScheduleEntry::newStdBlockTypeSelected(int idx)
{
    if (idx < 0 || idx > 2)
        return;
    m_quick.applyStandard(idx, BlockSet::QuickSet);
    m_step.applyStandard(idx, BlockSet::StepSet);
    alignBlocksWithUserSet();
}

// User blocks go to the target as many as Blocks says: a standard set taken as their starting
// point must not leave the field at a count other than the blocks shown.
void ScheduleEntry::alignBlocksWithUserSet()
{
    if (choice(EntryField::BlockDefType) != UserBlocks || !m_setsBuilt)
        return;
    const int shown = selectedBlocks().count();
    if (shown != m_blocks)
        newRequestedBlocks(shown);
}

// Angles are converted with this entry's own crystal, never with another entry's.
void ScheduleEntry::applyCrystal()
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const int idx = crystalIndex();
    m_spacing = idx >= 0 ? crystals.at(idx).spacing : Units::InitialD;
    if (!m_setsBuilt)
        return;
    m_quick.setSpacing(m_spacing);
    m_step.setSpacing(m_spacing);
}

BlockSet::SetKind ScheduleEntry::selectedKind() const
{
    return choice(EntryField::ScanType) == StepScan ? BlockSet::StepSet : BlockSet::QuickSet;
}

const BlockSet &ScheduleEntry::selectedBlocks() const
{
    return selectedKind() == BlockSet::StepSet ? m_step : m_quick;
}

BlockSet &ScheduleEntry::selectedSet()
{
    return set(selectedKind());
}

// ---- derived values ----

aAtom ScheduleEntry::targetAtom() const
{
    return XrayDataBase::instance().atom(text(EntryField::TargetElm));
}

int ScheduleEntry::targetZ() const
{
    const aAtom atom = targetAtom();
    if (atom.Z >= 1)
        return atom.Z;
    bool ok = false;
    int z = text(EntryField::TargetElm).toInt(&ok);
    if (!ok)
        z = 0;
    return XrayDataBase::instance().atomByZ(z, aAtom()).Z;
}

int ScheduleEntry::autoEdgeIndex() const
{
    const double limit = ConfiguredTables::instance().crystals.upperLimit();
    const aAtom atom = targetAtom();
    double best = 0;
    int result = 0;
    for (int i = 0; i < atom.edges.size(); ++i) {
        const double e = atom.edges.at(i).energy * 1000;
        if (best < e && e < limit) {
            result = i;
            best = e;
        }
    }
    return result;
}

int ScheduleEntry::targetEdgeIndex() const
{
    const int idx = XrayDataBase::instance().edgeIndex(text(EntryField::TargetCore));
    return (idx >= 0 && idx <= 3) ? idx : autoEdgeIndex();
}

QString ScheduleEntry::effectiveEdgeName() const
{
    return XrayDataBase::instance().edgeName(targetEdgeIndex());
}

double ScheduleEntry::edgeEnergy() const
{
    const aAtom atom = targetAtom();
    const int idx = targetEdgeIndex();
    const double keV = (idx >= 0 && idx < atom.edges.size()) ? atom.edges.at(idx).energy : -1.0;
    return keV * 1000;
}

double ScheduleEntry::measTime(int block) const
{
    return BlockSet::measTimeOf(text(EntryField::MeasTimes), block);
}

int ScheduleEntry::autoCrystalIndex() const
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

int ScheduleEntry::crystalIndex() const
{
    const int count = ConfiguredTables::instance().crystals.count();
    const int idx = choice(EntryField::MonoCrystal);
    return idx >= 1 && idx <= count ? idx - 1 : autoCrystalIndex();
}

QString ScheduleEntry::crystalName() const
{
    const QVector<CrystalDef> &crystals = ConfiguredTables::instance().crystals.crystals();
    const int idx = crystalIndex();
    return idx >= 0 ? crystals.at(idx).name : QStringLiteral("-");
}
