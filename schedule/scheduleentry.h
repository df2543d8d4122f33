#pragma once
// One schedule entry as data: every value of its row form, Exec, the remembered block sets
// of both scan types and the entry's crystal. It reacts to edits as the form does (a new
// target moves the blocks, a new scan type swaps the remembered count and times, ...),
// validates itself and reads and writes its schedule row. Qt Core only: a form shows and
// edits it, everything else reads it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>

#include "schedule/blockset.h"
#include "schedule/entryhub.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

struct BlockFileContents;

// The entry's fields, numbered as their row columns (column = field + 1), then Exec.
enum class EntryField {
    HolderNo,
    SampleId,
    Comment,
    RefSample,
    DataFile,
    TargetElm,
    TargetCore,
    MeasDark,
    Tuning,
    MonoCrystal,
    ScanType,
    MeasMode,
    BlockDefType,
    StdBlockType,
    BlockDefFile,
    MeasTimes,
    Blocks,
    BlockUnit,
    Exec
};
constexpr int EntryFieldCount = int(EntryField::Exec) + 1;

// A node field of a block set: what a row finding or a colour can name besides a field.
struct NodeFieldRef {
    BlockSet::SetKind set = BlockSet::QuickSet;
    int node = 0;
    int part = 0; // 0 start, 1 points, 2 delta
    bool operator==(const NodeFieldRef &o) const
    {
        return set == o.set && node == o.node && part == o.part;
    }
};

// How validation marks a field (the form maps it to a background).
enum class FieldMark : quint8 { None, Neutral, Warning, Error };

// What reading a row found that the fields cannot show; it stays until the operator edits
// one of the fields it names.
struct EntryRowFinding {
    QString text;
    bool error = false;
    QList<EntryField> fields;
    QList<NodeFieldRef> nodeFields;
};

class ScheduleEntry : public QObject
{
    Q_OBJECT
public:
    explicit ScheduleEntry(QObject *parent = nullptr);
    ~ScheduleEntry() override;

    // ---- values ----
    // Texts of the line-edit fields (HolderNo ... MeasTimes); empty for others.
    QString text(EntryField field) const;
    // Index of a choice field (MeasDark ... BlockUnit, not the texts) and its display text.
    int choice(EntryField field) const;
    QString choiceText(EntryField field) const;
    int blocks() const { return m_blocks; }
    bool exec() const { return m_exec; }

    // The texts a choice field offers, in index order (the configured choices, "-" and the
    // crystals, the units); empty for other fields.
    static QStringList choiceNames(EntryField field);
    static int choiceCount(EntryField field);
    // The caption of a field's column as the row messages name it ("File Name"); empty for Exec.
    static QString fieldCaption(EntryField field);

    // Setting a text is what typing does; `finishText` is what leaving the field does
    // (validation, then the reactions to the new text). A choice validates, then reacts, at
    // once; an index that names no choice leaves the field without one (-1), as a combo box does.
    void setText(EntryField field, const QString &text);
    void finishText(EntryField field);
    void setChoice(EntryField field, int index);
    // The Blocks spin box; a count outside 1..maximumBlocks() is ignored.
    void setBlocks(int count);
    int maximumBlocks() const { return 10; }
    void setExec(bool exec);
    void toRel();
    void toAbs();
    // What a finished target edit does: both sets take the new edge energy, and the automatic
    // crystal follows it.
    void newTargetSelected();
    // Blocks := val and both sets get that count (val outside 1..maximumBlocks(): nothing).
    void newRequestedBlocks(int val);
    // An operator's edit of a node field of the selected set (only a real edit counts).
    void editNode(int k, int part, const QString &text);
    // The same for a node field of either set.
    void editNode(BlockSet::SetKind set, int k, int part, const QString &text);
    // What typing into a node field does before it is left: the field's text only.
    void typeNode(BlockSet::SetKind set, int k, int part, const QString &text);
    // The operator edited a field: row findings that name it go.
    void operatorEdited(EntryField field);
    void operatorEditedNode(const NodeFieldRef &ref);

    // ---- validation ----
    // Runs the checks, marks the fields, fixes an invalid edge and returns true when the
    // entry has neither errors nor warnings; emits validated() and changed().
    bool validate();
    // The last validate() ran after the entry's last change, at the end of it, and read
    // nothing from outside the entry (a block file may change on disk): errors() and
    // warnings() are what validate() would give now.
    bool validationCurrent() const { return m_validationCurrent; }
    bool hasErrors() const { return !m_errors.isEmpty(); }
    bool hasWarnings() const { return !m_warnings.isEmpty(); }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }
    // The field each warning is about, in the order of warnings(); Exec where no one field is.
    QList<EntryField> warningFields() const;
    FieldMark mark(EntryField field) const;
    FieldMark nodeMark(const NodeFieldRef &ref) const;
    static constexpr int NodeSlots = 11; // nodes of a set of up to maximumBlocks() blocks

    // ---- row form ----
    // 18 columns plus three per node of the selected block set.
    static constexpr int FixedRowColumns = 18;
    QStringList toRow() const;
    // Applies the columns the row has; returns what the final validate returns. `line` is the
    // row's line in its file (1 for the first), 0 when it comes from no file.
    bool fromRow(const QStringList &row, int line = 0);
    QList<EntryRowFinding> rowFindings() const { return m_rowFindings; }
    QStringList rowErrors() const;
    QStringList rowWarnings() const;
    // The columns (1-based) whose empty cells took their default in the last fromRow.
    QList<int> rowDefaults() const { return m_rowDefaults; }
    // One sentence on the empty cells of these entries' rows that took their defaults, column
    // by column with how often; empty when none did.
    static QString rowDefaultsText(const QList<ScheduleEntry *> &entries);
    // A copy made from toRow has every column: it takes over what reading the original's row
    // found, and validates.
    void takeRowFindingsOf(const ScheduleEntry &original);
    // Warnings the schedule gives this entry; shown from the next validate on.
    void setListWarnings(const QStringList &warnings);
    QStringList listWarnings() const { return m_listWarnings; }

    // ---- derived values ----
    aAtom targetAtom() const;
    int targetZ() const;
    int targetEdgeIndex() const;
    int autoEdgeIndex() const;
    // Edge energy of the target in eV (-1000 when the element has no such edge).
    double edgeEnergy() const;
    // Measuring time in seconds of block i, from MeasTimes.
    double measTime(int block) const;
    int crystalIndex() const;
    int autoCrystalIndex() const;
    QString crystalName() const; // "-" without crystals
    void crystalReach(double *lowEV, double *highEV) const;
    double crystalSpacing() const { return m_spacing; }
    QStringList crystalErrors() const;
    QStringList blockErrors() const;
    QString currentBlockFileProblem() const;
    QStringList blockFileErrors(const QString &fname) const;

    const BlockSet &quickBlocks() const { return m_quick; }
    const BlockSet &stepBlocks() const { return m_step; }
    const BlockSet &selectedBlocks() const;
    int quickCount() const { return m_quickCount; }
    int stepCount() const { return m_stepCount; }
    QString quickTimes() const { return m_quickTimes; }
    QString stepTimes() const { return m_stepTimes; }

    // ---- block files ----
    // Loads a block file into both sets (the selected type's fields follow it) and validates;
    // false with `why` when it cannot be read or is a measured data file (9809), which leaves
    // the entry as it was.
    bool loadBlockFile(const QString &fname, QString *why = nullptr);
    // Writes both sets; the entry's file field then names the file written. False with `why`.
    bool saveBlockFile(const QString &fname, QString *why = nullptr);
    // Reads a block file without the 9809 test and without validating; false when not read.
    bool readBlockFromNormal(const QString &fname);
    static bool isFormat9809(const QString &fname);
    static QString completedBlockFileName(const QString &fname);

    // ---- undo ----
    // A copy of every value, mark and finding, belonging to no list; restoreFrom takes them back
    // as one change.
    std::unique_ptr<ScheduleEntry> snapshot() const;
    void restoreFrom(const ScheduleEntry &snapshot);
    // Texts, choices, counts, Exec, both block sets and the times each scan type keeps are equal.
    bool sameValuesAs(const ScheduleEntry &other) const;

    // ---- list ----
    // The hub of the list the entry belongs to: it hears the entry's changes and validations
    // too, and its deletion. A snapshot has none.
    void setHub(EntryHub *hub) { m_hub = hub; }
    EntryHub *hub() const { return m_hub; }

signals:
    // Any value, mark or finding may have changed.
    void changed();
    // Every validate ran.
    void validated();

private:
    // The form shows the two sets in place; it changes them only through the entry.
    friend class ScheduleEdit;
    struct SentBlocks;
    // Marks changed() for the end of the outermost change, so that one edit emits it once.
    class ChangeScope;
    friend class ChangeScope;
    struct BuildTag {
    };
    explicit ScheduleEntry(BuildTag);
    ScheduleEntry(const ScheduleEntry &prototype, QObject *parent);
    // The entry built last for the tables in use, in this thread.
    static const ScheduleEntry &prototype();
    // Sets the form's contents and runs its reactions, as a new form does.
    void build();
    // Every value, mark and finding of another entry.
    void takeValuesOf(const ScheduleEntry &other);

    // What the form's signals set off: a text set as the field takes it (one line, cut to
    // the field's length), a choice or count set as a combo or spin box takes it.
    void storeText(EntryField field, const QString &text);
    void changeChoice(EntryField field, int index);
    void changeBlocksValue(int value);
    void revalidate();
    void validateAfterReaction();
    void runDueValidation();
    // What validate() leaves behind that a later validate() does not give anew: the edge it
    // fills in and the node marks. Reading a row that nobody watches needs no more until its end.
    void validateMarks();
    void reactToChoice(EntryField field, int index);

    // The reactions of the form.
    void newScanTypeSelected(int idx);
    void newBlockDefTypeSelected(int idx);
    void newStdBlockTypeSelected(int idx);
    void alignBlocksWithUserSet();
    void applyCrystal();
    BlockSet &selectedSet();
    BlockSet &set(BlockSet::SetKind kind) { return kind == BlockSet::StepSet ? m_step : m_quick; }
    BlockSet::SetKind selectedKind() const;
    QString effectiveEdgeName() const;

    // Validation parts (entryvalidation.cpp).
    QStringList blockErrors(const QString &fileProblem) const;
    QStringList blockFileErrors(const QString &fname, const BlockFileContents &contents) const;
    // Both sets from a block file already read (readBlockFromNormal without the reading).
    void applyBlockFile(const QString &fname, const BlockFileContents &contents);
    QStringList sentBlockErrors(const SentBlocks &sent) const;
    void colourBlockFields();
    void addFurtherChecks(QStringList &errors, QStringList &warnings, const QString &fileProblem);
    void addDataFileNameChecks(QStringList &errors, QStringList &warnings);
    void setMark(EntryField field, FieldMark mark) { m_marks[int(field)] = mark; }
    void setNodeMark(const NodeFieldRef &ref, FieldMark mark);
    void markFinding(const EntryRowFinding &finding, FieldMark mark);

    // Row parts (entryrow.cpp).
    void applyNodeColumns(const QStringList &row);
    QStringList nodeTextsInEv(const BlockSet &blocks, int k) const;
    static bool isStepOfPointCount(const BlockSet &blocks, int k, const QString &stepText);
    // `named`: by column, whether a choice column names a configured choice.
    void readRowFindings(const QStringList &row, int line,
                         const std::array<bool, FixedRowColumns + 1> &named);
    template <class Names> void removeFindingsNaming(Names names);

    // The texts of the line-edit fields by field, one slot each; any other field reads empty.
    class FieldTexts
    {
    public:
        QString &operator[](int field) { return m_slots[slot(field)]; }
        const QString &operator[](int field) const { return m_slots[slot(field)]; }
        bool operator==(const FieldTexts &o) const
        {
            return std::equal(std::begin(m_slots), std::end(m_slots), std::begin(o.m_slots));
        }

    private:
        static int slot(int field)
        {
            if (field >= int(EntryField::HolderNo) && field <= int(EntryField::TargetCore))
                return field;
            if (field == int(EntryField::BlockDefFile) || field == int(EntryField::MeasTimes))
                return field - int(EntryField::BlockDefFile) + int(EntryField::TargetCore) + 1;
            return Slots - 1;
        }
        static constexpr int Slots = int(EntryField::TargetCore) + 4;
        QString m_slots[Slots];
    };

    FieldTexts m_texts;
    qint16 m_choices[EntryFieldCount] = {};
    int m_blocks = 4;
    bool m_exec = true;
    BlockSet m_quick;
    BlockSet m_step;
    bool m_setsBuilt = false;
    double m_spacing = Units::InitialD;
    int m_quickCount = 1;
    int m_stepCount = 4;
    QString m_quickTimes = QStringLiteral("300");
    QString m_stepTimes = QStringLiteral("1,1,1,1");
    QList<EntryRowFinding> m_rowFindings;
    QList<int> m_rowDefaults;
    QStringList m_listWarnings;
    QStringList m_loadWarnings; // of the last block file read
    QStringList m_errors;
    QStringList m_warnings;
    FieldMark m_marks[EntryFieldCount] = {};
    FieldMark m_nodeMarks[2][NodeSlots][3] = {};
    bool m_building = true;
    bool m_marksOnly = false;
    int m_changeDepth = 0;
    bool m_changed = false;
    bool m_validationDue = false; // asked for inside a change; runs once at its end
    bool m_validationCurrent = false;
    bool m_finalValidation = false; // the one run at the end of the outermost change
    QPointer<EntryHub> m_hub;
};
