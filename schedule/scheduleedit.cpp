#include "schedule/scheduleedit.h"

#include <QFileDialog>
#include <QMessageBox>
#include <cmath>

#include "app/tables.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/onelinetext.h"
#include "widgets/fileselectdialog.h"
#include "xray/units.h"


ScheduleEdit::ScheduleEdit(QWidget *parent) : QFrame(parent)
{
    static const int registered = qRegisterMetaType<QVector<ScheduleEdit *>>("QVector<ScheduleEdit*>");
    Q_UNUSED(registered);

    // The form; Blocks 4 and MeasTimes "1,1,1,1" come from it.
    setupUi(this);

    // Validation first, so it runs before every other reaction to the same change.
    // While the entry is being built it is held back and run once at the end: the
    // repeated runs during construction change nothing that can be seen afterwards.
    for (QLineEdit *edit : {HolderNo, SampleId, TargetElm, TargetCore, DataFile, Comment,
                            RefSample, BlockDefFile, MeasTimes})
        connect(edit, &QLineEdit::editingFinished, this, &ScheduleEdit::revalidate);
    for (QComboBox *box : {MeasDark, Tuning, MonoCrystal, ScanType, MeasMode, BlockDefType,
                           StdBlockType, BlockUnit})
        connect(box, &QComboBox::currentIndexChanged, this, &ScheduleEdit::revalidate);
    connect(Blocks, &QSpinBox::valueChanged, this, &ScheduleEdit::revalidate);

    // The list buttons.
    connect(InsertUp, &QPushButton::clicked, this, &ScheduleEdit::insertUp);
    connect(InsertDown, &QPushButton::clicked, this, &ScheduleEdit::insertDown);
    connect(Copy, &QPushButton::clicked, this, &ScheduleEdit::copy);
    connect(Cut, &QPushButton::clicked, this, &ScheduleEdit::cut);

    // The error and warning boxes are made when first shown.
    connect(Errors, &QPushButton::clicked, this, &ScheduleEdit::showErrorsBox);
    connect(Warns, &QPushButton::clicked, this, &ScheduleEdit::showWarningsBox);

    // Configured choices.
    const ConfiguredTables &tables = ConfiguredTables::instance();
    tables.dark.fillComboBox(MeasDark);
    tables.tune.fillComboBox(Tuning);
    tables.scanType.fillComboBox(ScanType);
    tables.measMode.fillComboBox(MeasMode);
    tables.blkSetup.fillComboBox(BlockDefType);
    tables.stdType.fillComboBox(StdBlockType);

    // Crystals, "-" being the automatic choice.
    QStringList crystals{QStringLiteral("-")};
    for (const CrystalDef &crystal : tables.crystals.crystals())
        crystals << crystal.name;
    MonoCrystal->addItems(crystals);
    newMonoCrystalSelected(0);
    connect(MonoCrystal, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newMonoCrystalSelected);

    // The two block sets; the remembered counts and times are the member initialisers.
    m_quickBlocks = new OneBlocks(this);
    m_stepBlocks = new OneBlocks(this);
    m_quickBlocks->buildNodes(Blocks->maximum());
    m_stepBlocks->buildNodes(Blocks->maximum());
    m_quickBlocks->setSpacing(m_spacing);
    m_stepBlocks->setSpacing(m_spacing);
    // Node fields stay wide enough for a text like "R-1100.5" however many blocks are shown.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("R-0000.00")) + 8;
    // Set on the sets, not node by node: nodes are made when first shown, and most never are.
    m_quickBlocks->setFieldMinimumWidth(fieldWidth);
    m_stepBlocks->setFieldMinimumWidth(fieldWidth);
    OneBlocksLayout->addWidget(m_quickBlocks, 0, 0);
    OneBlocksLayout->addWidget(m_stepBlocks, 0, 1);

    // Units.
    BlockUnit->addItems(Units::names());

    // Block file buttons; the dialog is made when first asked for.
    connect(BlockDefFileSelect, &QPushButton::clicked, this, &ScheduleEdit::selectBlockDefFile);
    connect(BlockDefFileSave, &QPushButton::clicked, this, &ScheduleEdit::saveBlockDefFile);

    // The blocks follow the target, scan type, block definition, standard set, unit and
    // count as they are now; then each reacts to the field's later changes.
    newTargetSelected();
    connect(TargetElm, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);
    connect(TargetCore, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);
    newScanTypeSelected(ScanType->currentIndex());
    connect(ScanType, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newScanTypeSelected);
    connect(MeasMode, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newMeasModeSelected);
    newBlockDefTypeSelected(BlockDefType->currentIndex());
    connect(BlockDefType, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newBlockDefTypeSelected);
    newStdBlockTypeSelected(StdBlockType->currentIndex());
    connect(StdBlockType, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newStdBlockTypeSelected);
    m_quickBlocks->setUnit(BlockUnit->currentIndex());
    m_stepBlocks->setUnit(BlockUnit->currentIndex());
    connect(BlockUnit, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newBlockUnitSelected);
    newRequestedBlocks(Blocks->value());
    connect(Blocks, &QSpinBox::valueChanged, this, &ScheduleEdit::newRequestedBlocks);
    connect(ToRel, &QPushButton::clicked, this, &ScheduleEdit::toRel);
    connect(ToAbs, &QPushButton::clicked, this, &ScheduleEdit::toAbs);
    watchFurtherChecks();

    // The first of the held-back runs would have found the edge empty and filled it in,
    // and the later ones found it valid.
    m_building = false;
    if (XrayDataBase::instance().edgeIndex(TargetCore->text()) < 0)
        TargetCore->setText(XrayDataBase::instance().edgeName(autoEdgeIndex()));
    validate();
}

ScheduleEdit::~ScheduleEdit()
{
    // Top-level helpers without a parent widget go with the entry.
    delete m_errorsBox;
    delete m_warningsBox;
    delete m_blockFileBox;
    delete m_fileDialog;
}

void ScheduleEdit::revalidate()
{
    if (!m_building)
        validate();
}

// ---- derived values ----

aAtom ScheduleEdit::targetAtom() const
{
    return XrayDataBase::instance().atom(TargetElm->text());
}

int ScheduleEdit::targetZ() const
{
    const aAtom atom = targetAtom();
    if (atom.Z >= 1)
        return atom.Z;
    bool ok = false;
    int z = TargetElm->text().toInt(&ok);
    if (!ok)
        z = 0;
    return XrayDataBase::instance().atomByZ(z, aAtom()).Z;
}

int ScheduleEdit::autoEdgeIndex() const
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

int ScheduleEdit::targetEdgeIndex() const
{
    const int idx = XrayDataBase::instance().edgeIndex(TargetCore->text());
    return (idx >= 0 && idx <= 3) ? idx : autoEdgeIndex();
}

QString ScheduleEdit::effectiveEdgeName() const
{
    return XrayDataBase::instance().edgeName(targetEdgeIndex());
}

double ScheduleEdit::edgeEnergy() const
{
    const aAtom atom = targetAtom();
    const int idx = targetEdgeIndex();
    const double keV = (idx >= 0 && idx < atom.edges.size()) ? atom.edges.at(idx).energy : -1.0;
    return keV * 1000;
}

double ScheduleEdit::measTimeOf(const QString &times, int block)
{
    return OneBlocks::measTimeOf(times, block);
}

double ScheduleEdit::measTime(int block) const
{
    return measTimeOf(MeasTimes->text(), block);
}

OneBlocks *ScheduleEdit::selectedBlocks() const
{
    return ScanType->currentIndex() == 1 ? m_stepBlocks : m_quickBlocks;
}

// ---- validation ----

bool ScheduleEdit::validate()
{
    const XrayDataBase &db = XrayDataBase::instance();

    bool ok = false;
    const int holder = HolderNo->text().toInt(&ok);
    const bool holderFailed = !ok || holder <= 0;
    const bool sampleFailed = SampleId->text().simplified().isEmpty();
    const bool elementFailed = db.atom(db.atom(TargetElm->text()).symbol).Z == 0;
    const bool edgeFailed = db.edgeIndex(TargetCore->text()) == -1;
    const bool fileFailed = DataFile->text().simplified().isEmpty();

    setFieldStyle(HolderNo, holderFailed ? ErrorColour : NeutralColour);
    setFieldStyle(SampleId, sampleFailed ? WarningColour : NeutralColour);
    setFieldStyle(TargetElm, elementFailed ? ErrorColour : NeutralColour);
    setFieldStyle(TargetCore, edgeFailed ? WarningColour : NeutralColour);
    setFieldStyle(DataFile, fileFailed ? WarningColour : NeutralColour);
    for (QWidget *w : std::initializer_list<QWidget *>{
             Comment, RefSample, MeasDark, Tuning, MonoCrystal, ScanType, MeasMode, BlockDefType,
             StdBlockType, BlockDefFile, MeasTimes, Blocks, BlockUnit})
        setFieldStyle(w, NeutralColour);

    if (edgeFailed)
        TargetCore->setText(db.edgeName(autoEdgeIndex()));

    QStringList errors;
    if (holderFailed)
        errors << tr("Holder No. must be specified.");
    if (elementFailed)
        errors << tr("Target Element must be specified.");
    const QStringList crystalFailures = elementFailed ? QStringList() : crystalErrors();
    // The block file is checked once for both the block bounds and the file's own message.
    const QString fileProblem = currentBlockFileProblem();
    const QStringList blockFailures = blockErrors(fileProblem);
    errors << crystalFailures << blockFailures;
    if (!crystalFailures.isEmpty())
        setFieldStyle(MonoCrystal, ErrorColour);
    if (!blockFailures.isEmpty())
        setFieldStyle(BlockUnit, ErrorColour);
    colourBlockFields();
    QStringList warnings;
    if (sampleFailed)
        warnings << tr("Sample ID is not specified.");
    if (edgeFailed)
        warnings << tr("Target Edge is not specified.");
    if (fileFailed)
        warnings << tr("Data File Nmae is not specified.");
    warnings << m_loadWarnings;
    addFurtherChecks(errors, warnings, fileProblem);

    m_hasErrors = !errors.isEmpty();
    m_hasWarnings = !warnings.isEmpty();
    m_errors = errors;
    m_warnings = warnings;
    updateMessageBoxes();
    setFieldStyle(Errors, m_errors.isEmpty() ? QString() : MarkedButtonColour);
    setFieldStyle(Warns, m_warnings.isEmpty() ? QString() : MarkedButtonColour);

    emit validated();
    return !m_hasErrors && !m_hasWarnings;
}

void ScheduleEdit::updateMessageBoxes()
{
    if (m_errorsBox)
        m_errorsBox->setText(m_errors.isEmpty() ? tr("No. Erros") : m_errors.join(QLatin1Char('\n')));
    if (m_warningsBox)
        m_warningsBox->setText(m_warnings.isEmpty() ? tr("No. Warnings")
                                                    : m_warnings.join(QLatin1Char('\n')));
}

static QMessageBox *makeMessageBox(QWidget *owner)
{
    // A top-level window that does not block the rest of the application.
    auto *box = new QMessageBox(nullptr);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(owner->window()->windowTitle());
    return box;
}

void ScheduleEdit::showErrorsBox()
{
    if (!m_errorsBox)
        m_errorsBox = makeMessageBox(this);
    updateMessageBoxes();
    m_errorsBox->show();
    m_errorsBox->raise();
}

void ScheduleEdit::showWarningsBox()
{
    if (!m_warningsBox)
        m_warningsBox = makeMessageBox(this);
    updateMessageBoxes();
    m_warningsBox->show();
    m_warningsBox->raise();
}

// ---- reactions of the form ----

void ScheduleEdit::newTargetSelected()
{
    const double e = edgeEnergy();
    m_quickBlocks->setEdge(e);
    m_stepBlocks->setEdge(e);
    if (MonoCrystal->currentIndex() == 0)
        applyCrystal();
}

void ScheduleEdit::newMonoCrystalSelected(int)
{
    applyCrystal();
}

void ScheduleEdit::newScanTypeSelected(int idx)
{
    if (idx == 0) {
        MeasMode->setCurrentIndex(0);
        MeasMode->setEnabled(false);
        m_stepCount = Blocks->value();
        newRequestedBlocks(1);
        m_stepTimes = MeasTimes->text();
        MeasTimes->setText(m_quickTimes);
    } else if (idx == 1) {
        MeasMode->setEnabled(true);
        m_quickCount = Blocks->value();
        newRequestedBlocks(m_stepCount);
        m_quickTimes = MeasTimes->text();
        MeasTimes->setText(m_stepTimes);
    }
}

void ScheduleEdit::newMeasModeSelected(int)
{
}

void ScheduleEdit::newRequestedBlocks(int val)
{
    // A count outside 1..10 would name nodes that do not exist.
    if (val > Blocks->maximum() || val < Blocks->minimum())
        return;
    Blocks->setValue(val);
    m_quickBlocks->setVisible(ScanType->currentIndex() == 0);
    m_quickBlocks->setCount(val);
    m_stepBlocks->setVisible(ScanType->currentIndex() == 1);
    m_stepBlocks->setCount(val);
}

void ScheduleEdit::newBlockDefTypeSelected(int idx)
{
    switch (idx) {
    case 0:
        BlockDefStdFrame->setEnabled(true);
        BlockDefFileFrame->setVisible(false);
        BlockDefUserFrame->setEnabled(false);
        break;
    case 1:
        BlockDefStdFrame->setEnabled(false);
        BlockDefFileFrame->setVisible(true);
        BlockDefUserFrame->setEnabled(false);
        break;
    case 2:
        BlockDefStdFrame->setEnabled(true);
        BlockDefFileFrame->setVisible(false);
        BlockDefUserFrame->setEnabled(true);
        break;
    default:
        break;
    }
    alignBlocksWithUserSet();
}

void ScheduleEdit::newStdBlockTypeSelected(int idx)
{
    if (idx < 0 || idx > 2)
        return;
    m_quickBlocks->applyStandard(idx, OneBlocks::QuickSet);
    m_stepBlocks->applyStandard(idx, OneBlocks::StepSet);
    alignBlocksWithUserSet();
}

// User blocks go to the target as many as Blocks says: a standard set taken as their starting
// point must not leave the field at a count other than the blocks shown.
void ScheduleEdit::alignBlocksWithUserSet()
{
    if (BlockDefType->currentIndex() != 2 || !m_quickBlocks || !m_stepBlocks)
        return;
    const int shown = selectedBlocks()->count();
    if (shown != Blocks->value())
        newRequestedBlocks(shown);
}

void ScheduleEdit::newBlockUnitSelected(int idx)
{
    m_quickBlocks->setUnit(idx);
    m_stepBlocks->setUnit(idx);
}

void ScheduleEdit::setRelativeAll(bool relative)
{
    m_quickBlocks->setRelative(relative);
    m_stepBlocks->setRelative(relative);
}

void ScheduleEdit::toRel()
{
    setRelativeAll(true);
}

void ScheduleEdit::toAbs()
{
    setRelativeAll(false);
}

// ---- row form ----

QStringList ScheduleEdit::toRow() const
{
    const XrayDataBase &db = XrayDataBase::instance();
    QStringList row;
    row << HolderNo->text() << SampleId->text() << Comment->text() << RefSample->text()
        << DataFile->text();
    row << db.atom(TargetElm->text()).symbol;
    row << effectiveEdgeName();
    row << MeasDark->currentText() << Tuning->currentText() << MonoCrystal->currentText()
        << ScanType->currentText() << MeasMode->currentText() << BlockDefType->currentText()
        << StdBlockType->currentText();
    const OneBlocks *blocks = selectedBlocks();
    const int n = Blocks->value();
    // An energy that the entry's crystal cannot reflect has no angle ("deg" shows -1): such a
    // row is written in eV, so that no energy is lost.
    const bool inEv = !blocks->showable(n, BlockUnit->currentIndex());
    row << BlockDefFile->text() << MeasTimes->text() << QString::number(Blocks->value())
        << (inEv ? Units::names().at(Units::UnitEV) : BlockUnit->currentText());
    for (int k = 0; k <= n; ++k) {
        const OneBlock *node = blocks->node(k);
        if (inEv)
            row << nodeTextsInEv(blocks, k);
        else
            row << node->StartPos->text() << node->Points->text() << node->Delta->text();
    }
    return row;
}

// Node k's three texts as unit eV would show them.
QStringList ScheduleEdit::nodeTextsInEv(const OneBlocks *blocks, int k)
{
    const OneBlock *node = blocks->node(k);
    const double position = node->nodePosition();
    const QString start = node->isRelative() ? QLatin1Char('R') + Units::sixDigits(position - node->edge())
                                             : Units::sixDigits(position);
    const int points = node->pointCount();
    QString step;
    if (k < blocks->count() && points > 0)
        step = Units::sixDigits((blocks->node(k + 1)->nodePosition() - position) / points);
    return {start, node->Points->text(), step};
}

static void setChoice(QComboBox *box, const ChoiceTable &table, const QString &text)
{
    bool found = false;
    box->setCurrentIndex(table.indexOf(text, &found));
}

bool ScheduleEdit::fromRow(const QStringList &rowAsGiven, int line)
{
    QStringList row;
    for (const QString &cell : rowAsGiven)
        row << oneLineText(cell);
    const XrayDataBase &db = XrayDataBase::instance();
    const ConfiguredTables &tables = ConfiguredTables::instance();
    const int cols = row.size();
    auto has = [cols](int column) { return column <= cols; }; // 1-based
    auto col = [&row](int column) { return row.at(column - 1); };

    QLineEdit *texts[] = {HolderNo, SampleId, Comment, RefSample, DataFile};
    for (int c = 1; c <= 5 && has(c); ++c)
        texts[c - 1]->setText(col(c));
    if (has(6))
        TargetElm->setText(db.atom(col(6)).symbol);
    if (has(7))
        TargetCore->setText(col(7));
    if (has(6)) // the blocks follow the row's own target
        newTargetSelected();
    if (has(8))
        setChoice(MeasDark, tables.dark, col(8));
    if (has(9))
        setChoice(Tuning, tables.tune, col(9));
    if (has(10)) {
        MonoCrystal->setCurrentIndex(tables.crystals.indexOfName(col(10)) + 1);
    }
    if (has(11))
        setChoice(ScanType, tables.scanType, col(11));
    if (has(12))
        setChoice(MeasMode, tables.measMode, col(12));
    if (has(13))
        setChoice(BlockDefType, tables.blkSetup, col(13));
    if (has(14))
        setChoice(StdBlockType, tables.stdType, col(14));
    if (has(15))
        BlockDefFile->setText(col(15));
    if (has(16))
        MeasTimes->setText(col(16));
    if (has(17)) {
        bool ok = false;
        const int n = col(17).toInt(&ok);
        newRequestedBlocks(ok ? n : 0);
    }
    if (has(18)) {
        const int idx = BlockUnit->findText(col(18), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (idx >= 0)
            BlockUnit->setCurrentIndex(idx);
    }
    applyNodeColumns(row);
    if (BlockDefType->currentIndex() == 0)
        newStdBlockTypeSelected(StdBlockType->currentIndex());
    readRowFindings(row, line);
    return validate();
}

void ScheduleEdit::applyNodeColumns(const QStringList &row)
{
    // Every start position first, so each block's span is final before its point count
    // and step are applied: a saved row then restores its saved blocks.
    OneBlocks *blocks = selectedBlocks();
    const int n = Blocks->value();
    auto cell = [&row](int k, int part) -> const QString * {
        const int index = 18 + 3 * k + part;
        return index < row.size() ? &row.at(index) : nullptr;
    };
    for (int k = 0; k <= n; ++k) {
        if (const QString *text = cell(k, 0))
            blocks->node(k)->setStartText(*text);
    }
    for (int k = 0; k <= n; ++k) {
        OneBlock *node = blocks->node(k);
        if (const QString *text = cell(k, 1))
            node->setPointsText(*text);
        const QString *step = cell(k, 2);
        if (step && !isStepOfPointCount(blocks, k, *step))
            node->setDeltaText(*step);
    }
}

// Positions are saved to 6 digits of their unit, which in "A" or "deg" moves a span by up to
// about 1e-3 of itself: recounting from the saved step could then lose a point. A step that
// names the node's point count (to the nearest point) is the step saved with that count, so
// the count stays, with the step that fits the span. Any other step is taken as typed.
bool ScheduleEdit::isStepOfPointCount(const OneBlocks *blocks, int k, const QString &stepText)
{
    const int points = blocks->node(k)->pointCount();
    bool ok = false;
    const double step = stepText.trimmed().toDouble(&ok);
    if (k >= blocks->count() || points == 0 || !ok || step == 0 || !std::isfinite(step))
        return false;
    const double quotient = std::fabs(blocks->blockSpan(k) / step);
    return std::isfinite(quotient) && std::llround(quotient) == points;
}
