#pragma once
// One schedule entry's form: the editor row of one measurement. It shows and edits a
// ScheduleEntry, which holds the values, reacts to their edits and validates them; the form
// passes the operator's edits on and shows what the entry then holds.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QMessageBox>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "schedule/scheduleentry.h"
#include "ui_ScheduleEdit.h"
#include "widgets/fileselectdialog.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

class OneBlocks;
class QLineEdit;
class QWidget;

class ScheduleEdit : public QFrame, public Ui::ScheduleEdit
{
    Q_OBJECT
public:
    // Shows `entry`, which must outlive the form; without one the form makes and owns its own.
    explicit ScheduleEdit(ScheduleEntry *entry = nullptr, QWidget *parent = nullptr);
    ~ScheduleEdit() override;

    ScheduleEntry *entry() const { return m_entry; }

    // Runs the checks, colours the fields, fixes an invalid edge and returns true when
    // the entry has neither errors nor warnings.
    bool validate() { return m_entry->validate(); }
    bool hasErrors() const { return m_entry->hasErrors(); }
    bool hasWarnings() const { return m_entry->hasWarnings(); }
    QStringList errors() const { return m_entry->errors(); }
    QStringList warnings() const { return m_entry->warnings(); }

    // Row form: 18 columns plus three per node of the selected block set.
    QStringList toRow() const { return m_entry->toRow(); }
    // Applies the columns the row has; returns what the final validate returns. `line` is the
    // row's line in its file (1 for the first), 0 when it comes from no file.
    bool fromRow(const QStringList &row, int line = 0) { return m_entry->fromRow(row, line); }
    // What reading the row found that the fields cannot show (a row cut off, a text that names
    // no choice), errors first; each stays until the operator edits one of its fields.
    QStringList rowErrors() const { return m_entry->rowErrors(); }
    QStringList rowWarnings() const { return m_entry->rowWarnings(); }
    // A copy made from toRow has every column: it takes over what reading the original's row
    // found, on its own fields, and validates.
    void takeRowFindingsOf(const ScheduleEdit &original)
    {
        m_entry->takeRowFindingsOf(*original.m_entry);
    }
    // Warnings the schedule gives this entry; shown from the next validate on.
    void setListWarnings(const QStringList &warnings) { m_entry->setListWarnings(warnings); }
    QStringList listWarnings() const { return m_entry->listWarnings(); }

    aAtom targetAtom() const { return m_entry->targetAtom(); }
    int targetZ() const { return m_entry->targetZ(); }
    int targetEdgeIndex() const { return m_entry->targetEdgeIndex(); }
    int autoEdgeIndex() const { return m_entry->autoEdgeIndex(); }
    // Edge energy of the target in eV (-1000 when the element has no such edge).
    double edgeEnergy() const { return m_entry->edgeEnergy(); }
    // Measuring time in seconds of block i, from MeasTimes.
    double measTime(int block) const { return m_entry->measTime(block); }

    // The crystal the entry measures with, as an index of the configured crystal table: the
    // one chosen in MonoCrystal, or the automatic choice for the edge; -1 without crystals.
    int crystalIndex() const { return m_entry->crystalIndex(); }
    int autoCrystalIndex() const { return m_entry->autoCrystalIndex(); }
    QString crystalName() const { return m_entry->crystalName(); } // "-" without crystals
    // Energies in eV within the reach of that crystal: Bragg angles from 90 down to 1 degree.
    void crystalReach(double *lowEV, double *highEV) const { m_entry->crystalReach(lowEV, highEV); }
    // Errors when crystals are configured and none reaches the edge energy, or the chosen one does
    // not.
    QStringList crystalErrors() const { return m_entry->crystalErrors(); }
    // Errors of what would be sent for the blocks (see ScheduleEntry::blockErrors).
    QStringList blockErrors() const { return m_entry->blockErrors(); }
    // Why the block file of a "File" entry cannot serve; empty when it can or the entry has none.
    QString currentBlockFileProblem() const { return m_entry->currentBlockFileProblem(); }
    // The errors of the values the block file would give the selected scan type; none for a
    // file that cannot be read.
    QStringList blockFileErrors(const QString &fname) const
    {
        return m_entry->blockFileErrors(fname);
    }
    // Lattice spacing in A of that crystal, by which this entry converts angles.
    double crystalSpacing() const { return m_entry->crystalSpacing(); }

    // The entry's block sets as the form shows them.
    OneBlocks *quickBlocks() const { return m_quickBlocks; }
    OneBlocks *stepBlocks() const { return m_stepBlocks; }
    // The block set of the selected scan type.
    OneBlocks *selectedBlocks() const;
    int quickCount() const { return m_entry->quickCount(); }
    int stepCount() const { return m_entry->stepCount(); }
    QString quickTimes() const { return m_entry->quickTimes(); }
    QString stepTimes() const { return m_entry->stepTimes(); }

    // Created when first needed; may be null before.
    FileSelectDialog *blockFileDialog() const { return m_fileDialog; }
    QMessageBox *errorsBox() const { return m_errorsBox; }
    QMessageBox *warningsBox() const { return m_warningsBox; }
    bool blockFileSaveMode() const { return m_saveMode; }
    // Shown when a block file could not be written; null until then.
    QMessageBox *blockFileMessageBox() const { return m_blockFileBox; }

    // True when the first line of the file contains "9809"; false also when it cannot be opened.
    static bool isFormat9809(const QString &fname) { return ScheduleEntry::isFormat9809(fname); }
    // The name a block file is written to: the given name's suffix, or "prm" when it has none.
    static QString completedBlockFileName(const QString &fname)
    {
        return ScheduleEntry::completedBlockFileName(fname);
    }

signals:
    // A line for the log window (a block file that could not be written).
    void log(const QString &msg, const QColor &colour);
    void insertUp();
    void insertDown();
    void copy();
    void cut();
    // Every validate ran (errors and warnings may have changed).
    void validated();

public slots:
    void newTargetSelected() { m_entry->newTargetSelected(); }
    void newRequestedBlocks(int val) { m_entry->newRequestedBlocks(val); }
    void toRel() { m_entry->toRel(); }
    void toAbs() { m_entry->toAbs(); }
    void selectBlockDefFile();
    void saveBlockDefFile();
    void blockFileSelected(const QString &fname);
    void saveBlockFile(const QString &fname);
    void loadBlockFile(const QString &fname) { m_entry->loadBlockFile(fname); }
    void readBlockFromNormal(const QString &fname) { m_entry->readBlockFromNormal(fname); }

private:
    void connectFields();
    void connectNodeEdits(OneBlocks *blocks, BlockSet::SetKind kind);
    // Shows what the entry holds now: values, blocks, colours, lists and the columns that
    // follow the scan type and block definition.
    void showEntry();
    void showMarks();
    void showColumns();
    void watchNodeFields();
    QLineEdit *lineEdit(EntryField field) const;
    QWidget *fieldWidget(EntryField field) const;
    void showErrorsBox();
    void showWarningsBox();
    void updateMessageBoxes();
    void ensureFileDialog();
    void reportBlockFileFailure(const QString &name, const QString &reason);
    enum class BoxTopic { Errors, Warnings, BlockFile };
    // "Errors of entry 4": the title of the entry's message boxes.
    QString boxTitle(BoxTopic topic) const;

    ScheduleEntry *m_entry = nullptr;
    OneBlocks *m_quickBlocks = nullptr;
    OneBlocks *m_stepBlocks = nullptr;
    bool m_showing = false;   // values set from the entry are not passed back to it
    int m_shownScanType = -2; // what the columns were last set up for
    int m_shownBlockDefType = -2;
    QColor m_nodeColours[2][ScheduleEntry::NodeSlots][3];
    QSet<QLineEdit *> m_watchedNodeFields;
    bool m_saveMode = false;

    QPointer<FileSelectDialog> m_fileDialog;
    QPointer<QMessageBox> m_errorsBox;
    QPointer<QMessageBox> m_warningsBox;
    QPointer<QMessageBox> m_blockFileBox;
};

Q_DECLARE_METATYPE(QVector<ScheduleEdit *>)
