// A schedule entry as a row of texts, and what reading a row found that the entry's fields
// cannot show: a row cut off before the values it needs, and texts that name no configured
// choice. The fields then hold values the row did not give, so the entry says so until the
// operator edits what is concerned.
#include <QMetaMethod>
#include <algorithm>
#include <array>
#include <cmath>

#include "config/tables.h"
#include "schedule/entryscope.h"
#include "schedule/oneline.h"
#include "schedule/scheduleentry.h"
#include "schedule/textnumbers.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{
constexpr int FixedColumns = ScheduleEntry::FixedRowColumns;
constexpr int EdgeColumn = 7;
constexpr int CrystalColumn = 10;
constexpr int CountColumn = 17;
constexpr int StandardBlocks = 0;
constexpr int UserBlocks = 2;
constexpr int QuickScan = 0;

// The edge a row's text names, letter case aside; -1 when it names none.
int edgeIndexOf(const QString &text)
{
    if (text.isEmpty())
        return -1;
    const XrayDataBase &db = XrayDataBase::instance();
    for (int i = 0; i < 4; ++i) {
        if (text.compare(db.edgeName(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The unit a row's text names, letter case aside; -1 when it names none.
int unitIndexOf(const QString &text)
{
    if (text.isEmpty())
        return -1;
    const QStringList names = Units::names();
    for (int i = 0; i < names.size(); ++i) {
        if (text.compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The name of a row column, as its field's caption. Only made for a finding that names it.
QString columnName(int column)
{
    static_assert(FixedColumns == 18, "a fixed column without a name");
    if (column >= 1 && column <= FixedColumns)
        return ScheduleEntry::fieldCaption(EntryField(column - 1));
    const int k = (column - FixedColumns - 1) / 3;
    const int part = (column - FixedColumns - 1) % 3;
    return EntryTexts::tr("node %1 %2")
        .arg(k)
        .arg(part == 0   ? EntryTexts::tr("Start Pos.")
             : part == 1 ? EntryTexts::tr("Points")
                         : EntryTexts::tr("delta"));
}
} // namespace

// ---- row form ----

QStringList ScheduleEntry::toRow() const
{
    const XrayDataBase &db = XrayDataBase::instance();
    QStringList row;
    row.reserve(FixedColumns + 3 * (m_blocks + 1));
    for (EntryField field : {EntryField::HolderNo, EntryField::SampleId, EntryField::Comment,
                             EntryField::RefSample, EntryField::DataFile})
        row << text(field);
    row << db.atom(text(EntryField::TargetElm)).symbol;
    row << effectiveEdgeName();
    for (EntryField field :
         {EntryField::MeasDark, EntryField::Tuning, EntryField::MonoCrystal, EntryField::ScanType,
          EntryField::MeasMode, EntryField::BlockDefType, EntryField::StdBlockType})
        row << choiceText(field);
    const BlockSet &blocks = selectedBlocks();
    const int n = m_blocks;
    // An energy that the entry's crystal cannot reflect has no angle ("deg" shows -1): such a
    // row is written in eV, so that no energy is lost.
    const bool inEv = !blocks.showable(n, choice(EntryField::BlockUnit));
    row << text(EntryField::BlockDefFile) << text(EntryField::MeasTimes) << QString::number(n)
        << (inEv ? Units::names().at(Units::UnitEV) : choiceText(EntryField::BlockUnit));
    for (int k = 0; k <= n; ++k) {
        const BlockNode &node = blocks.node(k);
        if (inEv)
            row << nodeTextsInEv(blocks, k);
        else
            row << node.startText << node.pointsText << node.deltaText;
    }
    return row;
}

// Node k's three texts as unit eV would show them.
QStringList ScheduleEntry::nodeTextsInEv(const BlockSet &blocks, int k) const
{
    const BlockNode &node = blocks.node(k);
    const double position = node.position;
    const QString start = node.relative ? QLatin1Char('R') + Units::sixDigits(position - node.edge)
                                        : Units::sixDigits(position);
    const int points = node.pointCount();
    QString step;
    if (k < blocks.count() && points > 0)
        step = Units::sixDigits((blocks.node(k + 1).position - position) / points);
    return {start, node.pointsText, step};
}

bool ScheduleEntry::fromRow(const QStringList &rowAsGiven, int line)
{
    ChangeScope scope(this);
    // The validations on the way are given anew by the one at the end; only someone who hears
    // each of them sees them.
    m_marksOnly = !m_hub && !isSignalConnected(QMetaMethod::fromSignal(&ScheduleEntry::validated));
    QStringList row;
    row.reserve(rowAsGiven.size());
    for (const QString &cell : rowAsGiven)
        row << oneLineText(cell);
    const XrayDataBase &db = XrayDataBase::instance();
    const ConfiguredTables &tables = ConfiguredTables::instance();
    const int cols = int(row.size());
    auto has = [cols](int column) { return column <= cols; }; // 1-based
    auto col = [&row](int column) { return row.at(column - 1); };

    const EntryField texts[] = {EntryField::HolderNo, EntryField::SampleId, EntryField::Comment,
                                EntryField::RefSample, EntryField::DataFile};
    for (int c = 1; c <= 5 && has(c); ++c)
        storeText(texts[c - 1], col(c));
    if (has(6))
        storeText(EntryField::TargetElm, db.atom(col(6)).symbol);
    m_rowDefaults.clear();
    bool edgeNamed = true;
    if (has(7)) {
        // Edge names are taken letter case aside, as choices are; an empty cell is the
        // automatic edge, anything else names no edge.
        const QString edge = col(7);
        const int idx = edgeIndexOf(edge);
        edgeNamed = edge.isEmpty() || idx >= 0;
        if (edge.isEmpty())
            m_rowDefaults << 7;
        storeText(EntryField::TargetCore, idx >= 0 ? db.edgeName(idx) : edge);
    }
    if (has(6)) // the blocks follow the row's own target
        newTargetSelected();
    struct Choice {
        int column;
        EntryField field;
        const ChoiceTable *table; // none: the crystals
    };
    const Choice choices[] = {{8, EntryField::MeasDark, &tables.dark},
                              {9, EntryField::Tuning, &tables.tune},
                              {10, EntryField::MonoCrystal, nullptr},
                              {11, EntryField::ScanType, &tables.scanType},
                              {12, EntryField::MeasMode, &tables.measMode},
                              {13, EntryField::BlockDefType, &tables.blkSetup},
                              {14, EntryField::StdBlockType, &tables.stdType}};
    // Whether each choice column names a choice, for what reading the row found.
    std::array<bool, FixedColumns + 1> named;
    named.fill(true);
    for (const Choice &c : choices) {
        if (has(c.column))
            changeChoice(c.field, c.table ? c.table->indexOf(col(c.column), &named[c.column])
                                          : tables.crystals.indexOfName(col(c.column)) + 1);
    }
    if (has(15))
        storeText(EntryField::BlockDefFile, col(15));
    if (has(16))
        storeText(EntryField::MeasTimes, col(16));
    if (has(17)) {
        bool ok = false;
        const int n = col(17).toInt(&ok);
        newRequestedBlocks(ok ? n : 0);
    }
    if (has(18)) {
        const int idx = unitIndexOf(col(18));
        if (idx >= 0)
            changeChoice(EntryField::BlockUnit, idx);
    }
    named[7] = edgeNamed;
    applyNodeColumns(row);
    if (choice(EntryField::BlockDefType) == StandardBlocks)
        newStdBlockTypeSelected(choice(EntryField::StdBlockType));
    readRowFindings(row, line, named);
    m_marksOnly = false;
    const bool valid = validate();
    // Entries read from similar rows hold equal block sets: one copy of their nodes serves all.
    m_quick.shareNodes();
    m_step.shareNodes();
    return valid;
}

void ScheduleEntry::applyNodeColumns(const QStringList &row)
{
    // Every start position first, so each block's span is final before its point count
    // and step are applied: a saved row then restores its saved blocks.
    BlockSet &blocks = selectedSet();
    const int n = m_blocks;
    // Only user blocks are the row's own: the empty node cells of another entry's row (a
    // spreadsheet pads every line to its longest) leave its blocks as they are.
    const bool user = choice(EntryField::BlockDefType) == UserBlocks;
    auto cell = [&row, user](int k, int part) -> const QString * {
        const int index = FixedColumns + 3 * k + part;
        if (index >= row.size() || (!user && row.at(index).isEmpty()))
            return nullptr;
        return &row.at(index);
    };
    for (int k = 0; k <= n; ++k) {
        if (const QString *text = cell(k, 0))
            blocks.setStartText(k, *text);
    }
    // The end node of user blocks holds only a position: the points and step its cells may
    // lack (a spreadsheet drops them when empty) are empty, as a saved row has them.
    static const QString none;
    for (int k = 0; k <= n; ++k) {
        const bool end = user && k == n && cell(k, 0);
        if (const QString *text = cell(k, 1); text || end)
            blocks.setPointsText(k, text ? *text : none);
        const QString *step = cell(k, 2);
        if (!step && end)
            blocks.setDeltaText(k, none);
        else if (step && !isStepOfPointCount(blocks, k, *step))
            blocks.setDeltaText(k, *step);
    }
}

// Positions are saved to 6 digits of their unit, which in "A" or "deg" moves a span by up to
// about 1e-3 of itself: recounting from the saved step could then lose a point. A step that
// names the node's point count (to the nearest point) is the step saved with that count, so
// the count stays, with the step that fits the span. Any other step is taken as typed.
bool ScheduleEntry::isStepOfPointCount(const BlockSet &blocks, int k, const QString &stepText)
{
    const int points = blocks.node(k).pointCount();
    bool ok = false;
    const double step = textNumber(stepText.trimmed(), &ok);
    if (k >= blocks.count() || points == 0 || !ok || step == 0 || !std::isfinite(step))
        return false;
    const double quotient = std::fabs(blocks.blockSpan(k) / step);
    return std::isfinite(quotient) && std::llround(quotient) == points;
}

// ---- row findings ----

QStringList ScheduleEntry::rowErrors() const
{
    QStringList texts;
    for (const EntryRowFinding &f : m_rowFindings) {
        if (f.error)
            texts << f.text;
    }
    return texts;
}

QStringList ScheduleEntry::rowWarnings() const
{
    QStringList texts;
    for (const EntryRowFinding &f : m_rowFindings) {
        if (!f.error)
            texts << f.text;
    }
    return texts;
}

QString ScheduleEntry::rowDefaultsText(const QList<ScheduleEntry *> &entries)
{
    // By column: how many rows defaulted it, and what the first of them took.
    std::array<int, FixedColumns + 1> count{};
    std::array<QString, FixedColumns + 1> taken;
    for (const ScheduleEntry *entry : entries) {
        for (int column : entry->m_rowDefaults) {
            if (column < 1 || column > FixedColumns || count[column]++ > 0)
                continue;
            taken[column] =
                column == EdgeColumn ? EntryTexts::tr("the automatic edge")
                : column == CrystalColumn
                    ? EntryTexts::tr("\"-\", the automatic crystal")
                    : QStringLiteral("\"%1\"").arg(entry->choiceText(EntryField(column - 1)));
        }
    }
    QStringList parts;
    for (int column = 1; column <= FixedColumns; ++column) {
        if (count[column] > 0)
            parts << EntryTexts::tr("column %1 (%2) %3, rows: %4")
                         .arg(column)
                         .arg(columnName(column), taken[column])
                         .arg(count[column]);
    }
    if (parts.isEmpty())
        return QString();
    return EntryTexts::tr("Empty cells took their defaults: %1.")
        .arg(parts.join(QStringLiteral("; ")));
}

void ScheduleEntry::readRowFindings(const QStringList &row, int line,
                                    const std::array<bool, FixedRowColumns + 1> &named)
{
    for (const EntryRowFinding &f : std::as_const(m_rowFindings))
        markFinding(f, FieldMark::None);
    m_rowFindings.clear();

    auto where = [&](int column) {
        return line > 0 ? EntryTexts::tr("Line %1, column %2 (%3)")
                              .arg(line)
                              .arg(column)
                              .arg(columnName(column))
                        : EntryTexts::tr("Column %1 (%2)").arg(column).arg(columnName(column));
    };
    auto field = [](int column) { return EntryField(column - 1); };
    // A text that names nothing leaves the field with a value the row did not give: the entry
    // cannot start until the operator chooses.
    auto refuse = [&](int column, const QString &text) {
        m_rowFindings.append({text, true, {field(column)}, {}});
    };
    enum Named { Choice, Crystal, Edge, Unit };
    auto namesNothing = [&](int column, Named kind, const QStringList &offered) {
        const QString &cell = row.at(column - 1);
        const QString list = offered.join(QStringLiteral(", "));
        if (offered.isEmpty())
            return refuse(column, EntryTexts::tr("%1: \"%2\" names no configured choice; none is "
                                                 "configured.")
                                      .arg(where(column), cell));
        if (cell.isEmpty())
            return refuse(column, EntryTexts::tr("%1 is empty, and this column has no default; "
                                                 "choose one of %2.")
                                      .arg(where(column), list));
        const QString text =
            kind == Choice    ? EntryTexts::tr("%1: \"%2\" names no configured choice; choose one "
                                                  "of %3.")
            : kind == Crystal ? EntryTexts::tr("%1: \"%2\" names no configured crystal; choose "
                                               "one of %3.")
            : kind == Edge    ? EntryTexts::tr("%1: \"%2\" names no edge; choose one of %3.")
                              : EntryTexts::tr("%1: \"%2\" names no unit; choose one of %3.");
        refuse(column, text.arg(where(column), cell, list));
    };

    // An empty cell takes its default only where the file format gives one: the dark and
    // tuning choices (the first configured), the crystal ("-", the automatic one), the edge
    // (the automatic one), the unit, the measurement mode of a quick scan (always the first)
    // and the standard type of an entry without the standard set (unused).
    const ConfiguredTables &tables = ConfiguredTables::instance();
    const std::pair<int, const ChoiceTable *> choices[] = {
        {8, &tables.dark},      {9, &tables.tune},      {11, &tables.scanType},
        {12, &tables.measMode}, {13, &tables.blkSetup}, {14, &tables.stdType}};
    auto hasDefault = [this](int column) {
        switch (column) {
        case 8:
        case 9:
            return true;
        case 12:
            return choice(EntryField::ScanType) == QuickScan;
        case 14:
            return choice(EntryField::BlockDefType) != StandardBlocks;
        default:
            return false;
        }
    };
    const int cols = int(row.size());
    for (const auto &[column, table] : choices) {
        if (column > cols || named[column])
            continue;
        if (row.at(column - 1).isEmpty() && hasDefault(column))
            m_rowDefaults << column;
        else
            namesNothing(column, Choice, table->displayNames());
    }
    if (CrystalColumn <= cols) {
        const QString &cell = row.at(CrystalColumn - 1);
        if (cell.isEmpty())
            m_rowDefaults << CrystalColumn;
        else if (cell != QLatin1String("-") && tables.crystals.indexOfName(cell) < 0)
            namesNothing(CrystalColumn, Crystal, choiceNames(EntryField::MonoCrystal));
    }
    if (EdgeColumn <= cols && !named[EdgeColumn]) {
        QStringList edges;
        for (int i = 0; i < 4; ++i)
            edges << XrayDataBase::instance().edgeName(i);
        namesNothing(EdgeColumn, Edge, edges);
    }
    if (CountColumn <= cols) {
        bool countOk = false;
        const int n = row.at(CountColumn - 1).toInt(&countOk);
        countOk = countOk && n >= 1 && n <= maximumBlocks();
        if (!countOk)
            refuse(CountColumn, EntryTexts::tr("%1: \"%2\" is no block count from %3 to %4; "
                                               "set the count.")
                                    .arg(where(CountColumn), row.at(CountColumn - 1))
                                    .arg(1)
                                    .arg(maximumBlocks()));
    }
    // A row that ends after its block count has dropped an empty unit.
    if (CountColumn <= cols && (FixedColumns > cols || row.at(FixedColumns - 1).isEmpty()))
        m_rowDefaults << FixedColumns;
    else if (FixedColumns <= cols && unitIndexOf(row.at(FixedColumns - 1)) < 0)
        namesNothing(FixedColumns, Unit, Units::names());

    // A row cut off: up to its block count every row has its columns (an empty unit after it
    // may be dropped), and user blocks need their node columns up to the last node's start
    // (its points and step mean nothing, and a spreadsheet drops them when empty).
    const bool user = choice(EntryField::BlockDefType) == UserBlocks;
    const int nodeColumns = FixedColumns + 3 * m_blocks + 1;
    // Before the count the row's own count is unknown.
    const int needed = user && cols >= CountColumn ? nodeColumns : FixedColumns;
    const bool cut = cols < CountColumn || (user && cols < nodeColumns);
    if (!cut)
        return;
    EntryRowFinding finding;
    finding.error = true;
    const QString what = line > 0 ? EntryTexts::tr("Line %1").arg(line) : EntryTexts::tr("The row");
    finding.text =
        cols == 0 ? EntryTexts::tr(
                        "%1 has no columns; it needs %2: the values shown are not from the row, "
                        "complete them.")
                        .arg(what)
                        .arg(needed)
                  : EntryTexts::tr(
                        "%1 ends after column %2 (%3); it needs %4 columns: the values after it "
                        "are not from the row, complete them.")
                        .arg(what)
                        .arg(cols)
                        .arg(columnName(cols))
                        .arg(needed);
    for (int column = cols + 1; column <= std::min(needed, FixedColumns); ++column)
        finding.fields << field(column);
    const BlockSet::SetKind kind = selectedKind();
    for (int column = std::max(cols + 1, FixedColumns + 1); user && column <= needed; ++column)
        finding.nodeFields << NodeFieldRef{kind, (column - FixedColumns - 1) / 3,
                                           (column - FixedColumns - 1) % 3};
    m_rowFindings.prepend(finding);
}

void ScheduleEntry::takeRowFindingsOf(const ScheduleEntry &original)
{
    ChangeScope scope(this);
    // The copy's row came from the original's selected set: its node fields are the copy's
    // selected set's.
    const BlockSet::SetKind theirs = original.selectedKind();
    const BlockSet::SetKind mine = selectedKind();
    for (const EntryRowFinding &finding : original.m_rowFindings) {
        EntryRowFinding copied = finding;
        for (NodeFieldRef &ref : copied.nodeFields) {
            if (ref.set == theirs)
                ref.set = mine;
        }
        m_rowFindings << copied;
    }
    validate();
}

void ScheduleEntry::setListWarnings(const QStringList &warnings)
{
    ChangeScope scope(this);
    m_listWarnings = warnings;
}

template <class Names> void ScheduleEntry::removeFindingsNaming(Names names)
{
    // Most edits name no finding: they change nothing here.
    if (std::none_of(m_rowFindings.cbegin(), m_rowFindings.cend(), names))
        return;
    ChangeScope scope(this);
    bool removed = false;
    for (qsizetype i = m_rowFindings.size() - 1; i >= 0; --i) {
        if (!names(m_rowFindings.at(i)))
            continue;
        markFinding(m_rowFindings.at(i), FieldMark::None);
        m_rowFindings.removeAt(i);
        removed = true;
    }
    if (removed && !m_building)
        validate();
}

void ScheduleEntry::operatorEdited(EntryField field)
{
    removeFindingsNaming([field](const EntryRowFinding &f) { return f.fields.contains(field); });
}

void ScheduleEntry::operatorEditedNode(const NodeFieldRef &ref)
{
    removeFindingsNaming([&ref](const EntryRowFinding &f) { return f.nodeFields.contains(ref); });
}
