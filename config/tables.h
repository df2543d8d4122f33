#pragma once
// The configured tables: the operator's choices of a schedule entry, the monochromator crystals,
// the measurement-mode codes the target expects and the mirror / monochromator modes.
// Built once from the configuration at start-up, read-only afterwards (any thread, no lock).
#include <QString>
#include <QStringList>
#include <QVector>

class ConfigStore;

// Locale-independent number conversion of table items ("." as decimal point): text that is not
// a number, or is not finite, gives 0.0; an integer outside the 32-bit range, or not an
// integer, gives 0.
double configDouble(const QString &text);
int configInt(const QString &text);

// One table of choices (DARK, TUNE, SCAN_TYPE, MEAS_MODE, BLK_SETUP, STD_TYPE), numbered from 0.
class ChoiceTable
{
public:
    // One configuration rest: display name, then further accepted tokens.
    void add(const QString &rest);

    // Appends every display name to a combo box (any class with addItem(QString)), in choice order.
    template <class ComboBox> void fillComboBox(ComboBox *box) const
    {
        for (const QString &name : m_names)
            box->addItem(name);
    }

    // Index of the first choice accepting text.toUpper(); 0 with *found = false when none does.
    int indexOf(const QString &text, bool *found = nullptr) const;

    int count() const { return int(m_names.size()); }
    const QStringList &displayNames() const { return m_names; }
    // Upper-cased accepted tokens of each choice, the display name's first.
    const QVector<QStringList> &acceptedTokens() const { return m_tokens; }
    // What was not taken as written (a blank after the last token), one line each.
    const QStringList &notes() const { return m_notes; }

private:
    QStringList m_names;
    QVector<QStringList> m_tokens;
    QStringList m_notes;
};

struct CrystalDef {
    QString name;
    double spacing = 0;        // lattice spacing d in Å
    double lower = 0;          // eV, as written (not reordered)
    double upper = 0;          // eV
    QStringList acceptedNames; // further names as written, then the name itself last
};

class CrystalTable
{
public:
    // One configuration rest: name, spacing, lower, upper, further accepted names.
    void add(const QString &rest);

    int count() const { return int(m_crystals.size()); }
    const CrystalDef &at(int i) const { return m_crystals.at(i); }
    const QVector<CrystalDef> &crystals() const { return m_crystals; }
    // The largest upper of all crystals, never below 0 (0 for an empty table).
    double upperLimit() const { return m_upperLimit; }
    // Index of the first crystal whose accepted names contain name, letter case aside (as choices
    // match); -1 when none.
    int indexOfName(const QString &name) const;
    // The same crystal, or nullptr.
    const CrystalDef *byName(const QString &name) const;
    // What was not taken as written (a blank after the last name), one line each.
    const QStringList &notes() const { return m_notes; }

private:
    QVector<CrystalDef> m_crystals;
    QStringList m_notes;
    double m_upperLimit = 0;
};

struct MeasModeCode {
    int mode = 0; // 0 transmission ("T", "Trans", "0"), 1 fluorescence ("F", "Fluo", "1")
    int code = 0; // the number the target expects
};

class MeasModeCodeTable
{
public:
    void clear() { m_rows.clear(); }
    // One configuration rest: mode, code; further items are ignored.
    void add(const QString &rest);
    // The code of the first row of this mode; 0 when no row matches.
    int codeFor(int measMode) const;
    const QVector<MeasModeCode> &rows() const { return m_rows; }

private:
    QVector<MeasModeCode> m_rows;
};

struct ModeRange {
    int number = 0;   // as written; modes are referred to by their position
    double lower = 0; // eV, the smaller limit
    double upper = 0; // eV, the larger limit
};

// The mirror-mode (HOCMode) or monochromator-mode (MonoMode) table.
class ModeTable
{
public:
    // One configuration rest: number, two limits in either order; further items are ignored.
    void add(const QString &rest);
    void setDefaultIndex(int index) { m_defaultIndex = index; }
    int defaultIndex() const { return m_defaultIndex; }

    // Index of the first mode with lower <= energyEv <= upper; the default index when none.
    // The default index may name no row (empty table, index out of range): check hasRow().
    int indexFor(double energyEv) const;
    bool hasRow(int index) const { return index >= 0 && index < m_rows.size(); }
    // The row at index, or nullptr when there is none.
    const ModeRange *row(int index) const { return hasRow(index) ? &m_rows.at(index) : nullptr; }
    int count() const { return int(m_rows.size()); }
    const QVector<ModeRange> &rows() const { return m_rows; }

private:
    QVector<ModeRange> m_rows;
    int m_defaultIndex = 0;
};

// Every configured table of the process.
struct ConfiguredTables {
    ChoiceTable dark;      // DARK: 0 none, 1 and 2 dark-measurement actions
    ChoiceTable tune;      // TUNE: only shown and stored
    ChoiceTable scanType;  // SCAN_TYPE: 0 quick, 1 step
    ChoiceTable measMode;  // MEAS_MODE: 0 transmission, 1 fluorescence
    ChoiceTable blkSetup;  // BLK_SETUP: 0 standard set, 1 block-definition file, 2 user blocks
    ChoiceTable stdType;   // STD_TYPE: 0 XAFS, 1 XANES, 2 EXAFS
    CrystalTable crystals; // Crystal
    MeasModeCodeTable quickCodes; // Q_MEAS_MODE
    MeasModeCodeTable stepCodes;  // S_MEAS_MODE
    ModeTable hocModes;           // HOCMode, DefaultHOCMode
    ModeTable monoModes;          // MonoMode, DefaultMonoMode

    // Scan type 0 searches the quick codes, 1 the step codes; 0 for any other scan type.
    int measModeCode(int scanType, int measMode) const;

    // The table named by a configuration key ("DARK", ... "STD_TYPE"), or nullptr.
    const ChoiceTable *choiceTable(const QString &key) const;

    static ConfiguredTables fromConfig(const ConfigStore &config);

    // The process-wide tables (empty until start-up builds them).
    static const ConfiguredTables &instance();
    // Start-up only (and test set-up): replaces the process-wide tables.
    static void setInstance(const ConfiguredTables &tables);
};
