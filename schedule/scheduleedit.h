#pragma once
// One schedule entry: the editor row of one measurement. The entry's values are the
// contents of its form fields; validation colours them and collects errors and warnings.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QMessageBox>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "schedule/entrynotes.h"
#include "ui_ScheduleEdit.h"
#include "widgets/fileselectdialog.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

class OneBlocks;
class QWidget;

class ScheduleEdit : public QFrame, public Ui::ScheduleEdit
{
    Q_OBJECT
public:
    explicit ScheduleEdit(QWidget *parent = nullptr);
    ~ScheduleEdit() override;

    // Runs the checks, colours the fields, fixes an invalid edge and returns true when
    // the entry has neither errors nor warnings.
    bool validate();
    bool hasErrors() const { return m_hasErrors; }
    bool hasWarnings() const { return m_hasWarnings; }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

    // Row form: 18 columns plus three per node of the selected block set.
    QStringList toRow() const;
    // Applies the columns the row has; returns what the final validate returns. `line` is the
    // row's line in its file (1 for the first), 0 when it comes from no file.
    bool fromRow(const QStringList &row, int line = 0);
    // What reading the row found that the fields cannot show (a row cut off, a text that names
    // no choice), errors first; each stays until the operator edits one of its fields.
    QStringList rowErrors() const;
    QStringList rowWarnings() const;
    // A copy made from toRow has every column: it takes over what reading the original's row
    // found, on its own fields, and validates.
    void takeRowFindingsOf(const ScheduleEdit &original);
    // Warnings the schedule gives this entry; shown from the next validate on.
    void setListWarnings(const QStringList &warnings) { m_notes.listWarnings = warnings; }
    QStringList listWarnings() const { return m_notes.listWarnings; }

    aAtom targetAtom() const;
    int targetZ() const;
    int targetEdgeIndex() const;
    int autoEdgeIndex() const;
    // Edge energy of the target in eV (-1000 when the element has no such edge).
    double edgeEnergy() const;
    // Measuring time in seconds of block i, from MeasTimes.
    double measTime(int block) const;
    static double measTimeOf(const QString &times, int block);

    // The crystal the entry measures with, as an index of the configured crystal table: the
    // one chosen in MonoCrystal, or the automatic choice for the edge; -1 without crystals.
    int crystalIndex() const;
    int autoCrystalIndex() const;
    QString crystalName() const; // "-" without crystals
    // Energies in eV within the reach of that crystal: Bragg angles from 90 down to 1 degree.
    void crystalReach(double *lowEV, double *highEV) const;
    // Errors when crystals are configured and none reaches the edge energy, or the chosen one does not.
    QStringList crystalErrors() const;
    // Errors of what would be sent for the blocks: positions out of the crystal's reach or not
    // finite, point counts outside 1 to 100000, steps of 0, measuring times that are not
    // positive finite seconds (up to one day); for a block file, those of the file.
    QStringList blockErrors() const;
    // Why the block file of a "File" entry cannot serve; empty when it can or the entry has none.
    QString currentBlockFileProblem() const;
    // The errors of the values the block file would give the selected scan type; none for a
    // file that cannot be read.
    QStringList blockFileErrors(const QString &fname) const;
    // Lattice spacing in A of that crystal, by which this entry converts angles.
    double crystalSpacing() const { return m_spacing; }

    OneBlocks *quickBlocks() const { return m_quickBlocks; }
    OneBlocks *stepBlocks() const { return m_stepBlocks; }
    // The block set of the selected scan type.
    OneBlocks *selectedBlocks() const;
    int quickCount() const { return m_quickCount; }
    int stepCount() const { return m_stepCount; }
    QString quickTimes() const { return m_quickTimes; }
    QString stepTimes() const { return m_stepTimes; }

    // Created when first needed; may be null before.
    FileSelectDialog *blockFileDialog() const { return m_fileDialog; }
    QMessageBox *errorsBox() const { return m_errorsBox; }
    QMessageBox *warningsBox() const { return m_warningsBox; }
    bool blockFileSaveMode() const { return m_saveMode; }
    // Shown when a block file could not be written; null until then.
    QMessageBox *blockFileMessageBox() const { return m_blockFileBox; }

    // True when the first line of the file contains "9809"; false also when it cannot be opened.
    static bool isFormat9809(const QString &fname);
    // The name a block file is written to: the given name's suffix, or "prm" when it has none.
    static QString completedBlockFileName(const QString &fname);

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
    void newTargetSelected();
    void newMonoCrystalSelected(int idx);
    void newScanTypeSelected(int idx);
    void newMeasModeSelected(int idx);
    void newRequestedBlocks(int val);
    void newBlockDefTypeSelected(int idx);
    void newStdBlockTypeSelected(int idx);
    void newBlockUnitSelected(int idx);
    void toRel();
    void toAbs();
    void selectBlockDefFile();
    void saveBlockDefFile();
    void blockFileSelected(const QString &fname);
    void saveBlockFile(const QString &fname);
    void loadBlockFile(const QString &fname);
    void readBlockFromNormal(const QString &fname);
    void readBlockFrom9809(const QString &fname);

private:
    void revalidate();
    // Checks beyond those of the fields themselves (entrychecks.cpp); they colour their fields.
    void addFurtherChecks(QStringList &errors, QStringList &warnings, const QString &fileProblem);
    QStringList blockErrors(const QString &fileProblem) const;
    void watchFurtherChecks();
    void readRowFindings(const QStringList &row, int line);
    void watchForOperatorEdit(QWidget *field);
    void operatorEdited(QWidget *field);
    void applyCrystal();
    void setRelativeAll(bool relative);
    struct SentBlocks
    {
        QVector<double> positionsEV;
        QStringList positionTexts;
        QVector<int> points;
        QStringList pointTexts;
        QVector<double> spans;
        QVector<double> steps;
        QStringList timeItems;
    };
    QStringList sentBlockErrors(const SentBlocks &sent) const;
    void colourBlockFields();
    void applyNodeColumns(const QStringList &row);
    static QStringList nodeTextsInEv(const OneBlocks *blocks, int k);
    void alignBlocksWithUserSet();
    static bool isStepOfPointCount(const OneBlocks *blocks, int k, const QString &stepText);
    void showErrorsBox();
    void showWarningsBox();
    void updateMessageBoxes();
    void ensureFileDialog();
    void reportBlockFileFailure(const QString &name, const QString &reason);
    QString effectiveEdgeName() const;

    OneBlocks *m_quickBlocks = nullptr;
    OneBlocks *m_stepBlocks = nullptr;
    double m_spacing = Units::InitialD;
    int m_quickCount = 1;
    int m_stepCount = 4;
    QString m_quickTimes = QStringLiteral("300");
    QString m_stepTimes = QStringLiteral("1,1,1,1");

    QStringList m_errors;
    QStringList m_loadWarnings; // of the last block file read
    QStringList m_warnings;
    bool m_hasErrors = false;
    bool m_hasWarnings = false;
    bool m_building = true;
    bool m_saveMode = false;

    EntryNotes m_notes;
    QPointer<FileSelectDialog> m_fileDialog;
    QPointer<QMessageBox> m_errorsBox;
    QPointer<QMessageBox> m_warningsBox;
    QPointer<QMessageBox> m_blockFileBox;
};

Q_DECLARE_METATYPE(QVector<ScheduleEdit *>)
