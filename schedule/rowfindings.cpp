// What reading a row found that the entry's fields cannot show: a row cut off before the
// values it needs, and texts that name no configured choice. The fields then hold values the
// row did not give, so the entry says so until the operator edits what is concerned.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "app/tables.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

namespace
{
constexpr int FixedColumns = 18;
constexpr int CountColumn = 17;
constexpr int UserBlocks = 2;
} // namespace

QStringList ScheduleEdit::rowErrors() const
{
    QStringList texts;
    for (const RowFinding &f : m_notes.row) {
        if (f.error)
            texts << f.text;
    }
    return texts;
}

QStringList ScheduleEdit::rowWarnings() const
{
    QStringList texts;
    for (const RowFinding &f : m_notes.row) {
        if (!f.error)
            texts << f.text;
    }
    return texts;
}

// Rebuilds the findings from the row's columns; a line of 0 or less leaves the line number out of
// the texts. The row must already be in the fields, because the texts quote what each field now
// shows, and the test for a cut-off row uses the block count and definition type now selected. A
// cut-off row is an error, the other findings are warnings.
void ScheduleEdit::readRowFindings(const QStringList &row, int line)
{
    // The old findings hold the only list of the fields they concern, so the styles are reset
    // before the list is cleared.
    for (const RowFinding &f : std::as_const(m_notes.row)) {
        for (QWidget *w : f.fields) {
            if (w)
                setFieldStyle(w, QString());
        }
    }
    m_notes.row.clear();

    // Both arrays follow the column order of the row. Columns count from 1, so column c is at
    // index c - 1.
    QWidget *const fields[FixedColumns] = {
        HolderNo,     SampleId,     Comment,      RefSample,   DataFile, TargetElm,
        TargetCore,   MeasDark,     Tuning,       MonoCrystal, ScanType, MeasMode,
        BlockDefType, StdBlockType, BlockDefFile, MeasTimes,   Blocks,   BlockUnit};
    const QString names[FixedColumns] = {
        tr("Holder No."),      tr("Sample ID"), tr("Sample Description/Comment"),
        tr("Ref. Sample"),     tr("File Name"), tr("Target Elm."),
        tr("Target Edge"),     tr("M. Dark"),   tr("Tuning"),
        tr("Mono. Cryst."),    tr("Scan Type"), tr("Meas. Mode"),
        tr("Block Def. Type"), tr("Std. Type"), tr("Def. File"),
        tr("Meas. Time(s)"),   tr("Blocks"),    tr("Unit")};
    const QString parts[3] = {tr("Start Pos."), tr("Points"), tr("delta")};
    auto columnName = [&](int column) {
        if (column <= FixedColumns)
            return names[column - 1];
        // Node columns follow the fixed ones in threes: column 23 gives (23 - 18 - 1) / 3 = 1 with
        // remainder 1, the Points field of node 1.
        const int k = (column - FixedColumns - 1) / 3;
        return tr("node %1 %2").arg(k).arg(parts[(column - FixedColumns - 1) % 3]);
    };
    auto where = [&](int column) {
        return line > 0
                   ? tr("Line %1, column %2 (%3)").arg(line).arg(column).arg(columnName(column))
                   : tr("Column %1 (%2)").arg(column).arg(columnName(column));
    };
    // Adds a warning tied to one fixed column and watches its field, so that the operator's edit
    // of it removes the warning.
    auto note = [&](int column, const QString &text) {
        m_notes.row.append({text, false, {fields[column - 1]}});
        watchForOperatorEdit(fields[column - 1]);
    };

    // Texts that name no choice: the field shows what was taken instead.
    const ConfiguredTables &tables = ConfiguredTables::instance();
    // The column numbers must match the order of fields[], and each must name a combo box, since
    // the loop below casts the field to one without a check.
    const std::pair<int, const ChoiceTable *> choices[] = {
        {8, &tables.dark},      {9, &tables.tune},      {11, &tables.scanType},
        {12, &tables.measMode}, {13, &tables.blkSetup}, {14, &tables.stdType}};
    const int cols = int(row.size());
    for (const auto &[column, table] : choices) {
        bool found = true;
        // A column the row does not have leaves found true; missing columns are left to the
        // cut-off test at the end.
        if (column <= cols)
            table->indexOf(row.at(column - 1), &found);
        if (!found) {
            const auto *box = static_cast<QComboBox *>(fields[column - 1]);
            note(column, tr("%1: \"%2\" names no configured choice; \"%3\" is taken.")
                             .arg(where(column), row.at(column - 1), box->currentText()));
        }
    }
    // A lone "-" in the crystal column gives no finding.
    if (10 <= cols && row.at(9) != QLatin1String("-") && tables.crystals.indexOfName(row.at(9)) < 0)
        note(10, tr("%1: \"%2\" names no configured crystal; \"%3\" is taken.")
                     .arg(where(10), row.at(9), MonoCrystal->currentText()));
    if (CountColumn <= cols) {
        bool countOk = false;
        const int n = row.at(CountColumn - 1).toInt(&countOk);
        // A number outside the range of the spin box is reported just like a text that is no
        // number.
        countOk = countOk && n >= Blocks->minimum() && n <= Blocks->maximum();
        if (!countOk)
            note(CountColumn, tr("%1: \"%2\" is no block count from %3 to %4; %5 is kept.")
                                  .arg(where(CountColumn), row.at(CountColumn - 1))
                                  .arg(Blocks->minimum())
                                  .arg(Blocks->maximum())
                                  .arg(Blocks->value()));
    }
    // The case counts here, so "KEV" does not match "keV".
    if (FixedColumns <= cols && BlockUnit->findText(row.at(FixedColumns - 1),
                                                    Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        note(FixedColumns,
             tr("%1: \"%2\" names no unit; \"%3\" is kept.")
                 .arg(where(FixedColumns), row.at(FixedColumns - 1), BlockUnit->currentText()));

    // A row cut off: up to its block count every row has its columns (an empty unit after it
    // may be dropped), and user blocks need their node columns (an empty last item aside).
    const bool user = BlockDefType->currentIndex() == UserBlocks;
    // A count of n blocks has n + 1 nodes with three columns each: 2 blocks need 18 + 3 * 3 = 27
    // columns.
    const int nodeColumns = FixedColumns + 3 * (Blocks->value() + 1);
    // Before the count the row's own count is unknown.
    const int needed = user && cols >= CountColumn ? nodeColumns : FixedColumns;
    // With user blocks and a count of 2, a row of 26 columns passes and one of 25 is cut. For the
    // other definition types 17 columns are enough.
    const bool cut = cols < CountColumn || (user && cols < nodeColumns - 1);
    if (!cut)
        return;
    RowFinding finding;
    finding.error = true;
    finding.text =
        cols == 0 ? tr("%1 has no columns; it needs %2: the values shown are not from the row, "
                       "complete them.")
                        .arg(line > 0 ? tr("Line %1").arg(line) : tr("The row"))
                        .arg(needed)
                  : tr("%1 ends after column %2 (%3); it needs %4 columns: the values after it "
                       "are not from the row, complete them.")
                        .arg(line > 0 ? tr("Line %1").arg(line) : tr("The row"))
                        .arg(cols)
                        .arg(columnName(cols))
                        .arg(needed);
    // A row of 15 columns that needs 18 concerns the fields of columns 16, 17 and 18.
    for (int column = cols + 1; column <= std::min(needed, FixedColumns); ++column)
        finding.fields << fields[column - 1];
    const OneBlocks *blocks = selectedBlocks();
    // Goes on into the node columns. With 22 columns present and 27 needed, it runs from Points of
    // node 1 to the step of node 2; node() makes any of these widgets that was not shown yet.
    for (int column = std::max(cols + 1, FixedColumns + 1); user && column <= needed; ++column) {
        OneBlock *node = blocks->node((column - FixedColumns - 1) / 3);
        QLineEdit *const nodeFields[3] = {node->StartPos, node->Points, node->Delta};
        finding.fields << nodeFields[(column - FixedColumns - 1) % 3];
    }
    for (QWidget *w : std::as_const(finding.fields))
        watchForOperatorEdit(w);
    m_notes.row.prepend(finding);
}

// Copies the findings of another entry, with each field replaced by this entry's field in the same
// place, so that an edit here answers only this entry's copy. Nodes are looked up in the selected
// set of each side, so this entry must have the original's scan type by then.
void ScheduleEdit::takeRowFindingsOf(const ScheduleEdit &original)
{
    auto counterpart = [&](QWidget *field) -> QWidget * {
        if (!field)
            return nullptr;
        const OneBlocks *theirs = original.selectedBlocks();
        // Node fields are matched by their place, not by name: every node is built from the same
        // form, so a search by object name could return the field of another node.
        for (int k = 0; k <= theirs->maximum(); ++k) {
            const OneBlock *node = theirs->node(k);
            OneBlock *mine = selectedBlocks()->node(k);
            if (field == node->StartPos)
                return mine->StartPos;
            if (field == node->Points)
                return mine->Points;
            if (field == node->Delta)
                return mine->Delta;
        }
        return findChild<QWidget *>(field->objectName());
    };
    for (const RowFinding &finding : original.m_notes.row) {
        RowFinding copied{finding.text, finding.error, {}};
        for (QWidget *field : finding.fields) {
            if (QWidget *mine = counterpart(field)) {
                copied.fields << mine;
                watchForOperatorEdit(mine);
            }
        }
        m_notes.row << copied;
    }
    validate();
}

// Connects a field once, however many findings name it. The handler looks up the findings at the
// time of the edit, so the one connection also serves findings added later.
void ScheduleEdit::watchForOperatorEdit(QWidget *field)
{
    if (!field || m_notes.watched.contains(field))
        return;
    m_notes.watched.insert(field);
    // textEdited and activated come from the operator's actions only; setText() and
    // setCurrentIndex() do not emit them, so filling the fields from a row removes no finding.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::textEdited, this, [this, field] { operatorEdited(field); });
    else if (auto *box = qobject_cast<QComboBox *>(field))
        connect(box, &QComboBox::activated, this, [this, field] { operatorEdited(field); });
    else if (auto *spin =
                 qobject_cast<QSpinBox *>(field)) // the count also changes with the scan type
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] {
            // valueChanged has no such distinction, so the focus tells the operator's change from
            // one made by the program.
            if (spin->hasFocus())
                operatorEdited(spin);
        });
}

// Removes every finding that names the field, as a whole: after a cut-off row, an edit of one
// missing field answers the finding for all of them.
void ScheduleEdit::operatorEdited(QWidget *field)
{
    bool removed = false;
    // Runs backwards so that removeAt() does not shift the entries still to be visited.
    for (qsizetype i = m_notes.row.size() - 1; i >= 0; --i) {
        if (!m_notes.row.at(i).fields.contains(field))
            continue;
        for (QWidget *w : m_notes.row.at(i).fields) {
            if (w)
                setFieldStyle(w, QString());
        }
        m_notes.row.removeAt(i);
        removed = true;
    }
    if (removed && !m_building)
        validate();
}
