#include "schedule/scheduleedit.h"

#include <QFileDialog>
#include <QMessageBox>

#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/onelinetext.h"
#include "widgets/fileselectdialog.h"
#include "widgets/plaintips.h"

namespace
{
constexpr int QuickScan = 0;
constexpr int StepScan = 1;

const EntryField TextFields[] = {
    EntryField::HolderNo,   EntryField::SampleId,     EntryField::Comment,
    EntryField::RefSample,  EntryField::DataFile,     EntryField::TargetElm,
    EntryField::TargetCore, EntryField::BlockDefFile, EntryField::MeasTimes};
const EntryField ChoiceFields[] = {EntryField::MeasDark,     EntryField::Tuning,
                                   EntryField::MonoCrystal,  EntryField::ScanType,
                                   EntryField::MeasMode,     EntryField::BlockDefType,
                                   EntryField::StdBlockType, EntryField::BlockUnit};

QLineEdit *nodeField(const OneBlocks *blocks, int k, int part)
{
    OneBlock *node = blocks->node(k);
    if (!node)
        return nullptr;
    QLineEdit *const fields[] = {node->StartPos, node->Points, node->Delta};
    return fields[part];
}
} // namespace

ScheduleEdit::ScheduleEdit(ScheduleEntry *entry, QWidget *parent) : QFrame(parent)
{
    static const int registered =
        qRegisterMetaType<QVector<ScheduleEdit *>>("QVector<ScheduleEdit*>");
    Q_UNUSED(registered);

    setupUi(this);
    describeRichToolTips(this);
    // Made after the form, so that it goes after the fields that show it.
    m_entry = entry ? entry : new ScheduleEntry(this);

    // The choices the entry offers.
    m_showing = true;
    for (EntryField field : ChoiceFields)
        static_cast<QComboBox *>(fieldWidget(field))->addItems(ScheduleEntry::choiceNames(field));
    Blocks->setMaximum(m_entry->maximumBlocks());

    // The two block sets, shown in place.
    m_quickBlocks = new OneBlocks(this);
    m_stepBlocks = new OneBlocks(this);
    m_quickBlocks->setModel(&m_entry->set(BlockSet::QuickSet));
    m_stepBlocks->setModel(&m_entry->set(BlockSet::StepSet));
    // Node fields stay wide enough for a text like "R-1100.5" however many blocks are shown.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("R-0000.00")) + 8;
    // Set on the sets, not node by node: nodes are made when first shown, and most never are.
    m_quickBlocks->setFieldMinimumWidth(fieldWidth);
    m_stepBlocks->setFieldMinimumWidth(fieldWidth);
    OneBlocksLayout->addWidget(m_quickBlocks, 0, 0);
    OneBlocksLayout->addWidget(m_stepBlocks, 0, 1);
    m_showing = false;

    connectFields();
    connect(m_entry, &ScheduleEntry::changed, this, &ScheduleEdit::showEntry);
    connect(m_entry, &ScheduleEntry::validated, this, &ScheduleEdit::validated);
    showEntry();
}

ScheduleEdit::~ScheduleEdit()
{
    // Top-level helpers without a parent widget go with the entry.
    delete m_errorsBox;
    delete m_warningsBox;
    delete m_blockFileBox;
    delete m_fileDialog;
}

QWidget *ScheduleEdit::fieldWidget(EntryField field) const
{
    QWidget *const fields[] = {HolderNo,  SampleId,   Comment,      RefSample,    DataFile,
                               TargetElm, TargetCore, MeasDark,     Tuning,       MonoCrystal,
                               ScanType,  MeasMode,   BlockDefType, StdBlockType, BlockDefFile,
                               MeasTimes, Blocks,     BlockUnit,    Exec};
    return fields[int(field)];
}

QLineEdit *ScheduleEdit::lineEdit(EntryField field) const
{
    return static_cast<QLineEdit *>(fieldWidget(field));
}

OneBlocks *ScheduleEdit::selectedBlocks() const
{
    return m_entry->choice(EntryField::ScanType) == StepScan ? m_stepBlocks : m_quickBlocks;
}

void ScheduleEdit::connectFields()
{
    // What is typed or set goes to the entry; leaving a field is the entry's to react to. An
    // operator's own edit also answers what reading the row found about the field.
    keepOnOneLine({HolderNo, SampleId, Comment, RefSample, DataFile, TargetElm, TargetCore,
                   BlockDefFile, MeasTimes});
    for (EntryField field : TextFields) {
        QLineEdit *edit = lineEdit(field);
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) {
            if (!m_showing)
                m_entry->setText(field, text);
        });
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            m_entry->setText(field, text);
            m_entry->operatorEdited(field);
        });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, field] { m_entry->finishText(field); });
    }
    for (EntryField field : ChoiceFields) {
        auto *box = static_cast<QComboBox *>(fieldWidget(field));
        connect(box, &QComboBox::currentIndexChanged, this, [this, field](int idx) {
            if (!m_showing)
                m_entry->setChoice(field, idx);
        });
        connect(box, &QComboBox::activated, this,
                [this, field] { m_entry->operatorEdited(field); });
    }
    connect(Blocks, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        m_entry->setBlocks(value);
        // The count also changes with the scan type: only the operator's own change counts.
        if (Blocks->hasFocus())
            m_entry->operatorEdited(EntryField::Blocks);
    });
    connect(Exec, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_showing)
            m_entry->setExec(checked);
    });
    connectNodeEdits(m_quickBlocks, BlockSet::QuickSet);
    connectNodeEdits(m_stepBlocks, BlockSet::StepSet);

    // The list buttons.
    connect(InsertUp, &QPushButton::clicked, this, &ScheduleEdit::insertUp);
    connect(InsertDown, &QPushButton::clicked, this, &ScheduleEdit::insertDown);
    connect(Copy, &QPushButton::clicked, this, &ScheduleEdit::copy);
    connect(Cut, &QPushButton::clicked, this, &ScheduleEdit::cut);
    // The error and warning boxes are made when first shown.
    connect(Errors, &QPushButton::clicked, this, &ScheduleEdit::showErrorsBox);
    connect(Warns, &QPushButton::clicked, this, &ScheduleEdit::showWarningsBox);
    // Block file buttons; the dialog is made when first asked for.
    connect(BlockDefFileSelect, &QPushButton::clicked, this, &ScheduleEdit::selectBlockDefFile);
    connect(BlockDefFileSave, &QPushButton::clicked, this, &ScheduleEdit::saveBlockDefFile);
    connect(ToRel, &QPushButton::clicked, this, &ScheduleEdit::toRel);
    connect(ToAbs, &QPushButton::clicked, this, &ScheduleEdit::toAbs);
}

void ScheduleEdit::connectNodeEdits(OneBlocks *blocks, BlockSet::SetKind kind)
{
    connect(blocks, &OneBlocks::nodeEdited, this,
            [this, kind](int k, int part, const QString &text) {
                m_entry->editNode(kind, k, part, text);
            });
}

// Node fields as they are made: typing goes to the entry at once, as in every other field, and
// an operator's edit of a field named by what reading the row found answers the finding.
void ScheduleEdit::watchNodeFields()
{
    auto watch = [this](OneBlocks *blocks, const NodeFieldRef &ref) {
        QLineEdit *field = nodeField(blocks, ref.node, ref.part);
        if (!field || m_watchedNodeFields.contains(field))
            return;
        m_watchedNodeFields.insert(field);
        connect(field, &QLineEdit::textChanged, this, [this, ref](const QString &text) {
            if (!m_showing)
                m_entry->typeNode(ref.set, ref.node, ref.part, text);
        });
        connect(field, &QLineEdit::textEdited, this,
                [this, ref] { m_entry->operatorEditedNode(ref); });
    };
    const std::pair<BlockSet::SetKind, OneBlocks *> sets[] = {{BlockSet::QuickSet, m_quickBlocks},
                                                              {BlockSet::StepSet, m_stepBlocks}};
    for (const auto &[kind, blocks] : sets) {
        for (int k = 0; k <= blocks->count(); ++k) {
            for (int part = 0; part < 3; ++part)
                watch(blocks, {kind, k, part});
        }
    }
    for (const EntryRowFinding &finding : m_entry->rowFindings()) {
        for (const NodeFieldRef &ref : finding.nodeFields)
            watch(ref.set == BlockSet::StepSet ? m_stepBlocks : m_quickBlocks, ref);
    }
}

// ---- showing the entry ----

void ScheduleEdit::showEntry()
{
    const bool wasShowing = m_showing;
    m_showing = true;
    for (EntryField field : TextFields) {
        QLineEdit *edit = lineEdit(field);
        const QString text = m_entry->text(field);
        if (edit->text() != text) {
            edit->setText(text);
            // A text wider than its field shows its start, unless the operator is in the field.
            if (!edit->hasFocus())
                edit->setCursorPosition(0);
        }
    }
    for (EntryField field : ChoiceFields) {
        auto *box = static_cast<QComboBox *>(fieldWidget(field));
        if (box->currentIndex() != m_entry->choice(field))
            box->setCurrentIndex(m_entry->choice(field));
    }
    Blocks->setValue(m_entry->blocks());
    Exec->setChecked(m_entry->exec());
    showColumns();
    m_quickBlocks->refresh();
    m_stepBlocks->refresh();
    watchNodeFields();
    showMarks();
    updateMessageBoxes();
    m_showing = wasShowing;
}

// The columns that follow the scan type and the block definition, as each choice left them.
void ScheduleEdit::showColumns()
{
    const int scanType = m_entry->choice(EntryField::ScanType);
    // A greyed box says why: the mode is chosen for a step scan only.
    QString modeTip;
    if (scanType == QuickScan) {
        const QStringList modes = ScheduleEntry::choiceNames(EntryField::MeasMode);
        const QString now = modes.value(m_entry->choice(EntryField::MeasMode));
        modeTip = tr("Fixed for a quick scan: it measures in the mode its entry holds (%1). The "
                     "mode can be chosen for a step scan; choosing the quick scan sets %2.")
                      .arg(now, modes.value(0));
    }
    if (MeasMode->toolTip() != modeTip)
        MeasMode->setToolTip(modeTip);
    if (scanType != m_shownScanType) {
        m_shownScanType = scanType;
        if (scanType == QuickScan)
            MeasMode->setEnabled(false);
        else if (scanType == StepScan)
            MeasMode->setEnabled(true);
    }
    m_quickBlocks->setVisible(scanType == QuickScan);
    m_stepBlocks->setVisible(scanType == StepScan);
    const int type = m_entry->choice(EntryField::BlockDefType);
    if (type == m_shownBlockDefType)
        return;
    m_shownBlockDefType = type;
    switch (type) {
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
}

void ScheduleEdit::showMarks()
{
    for (int f = 0; f < int(EntryField::Exec); ++f)
        setBackground(fieldWidget(EntryField(f)), markColour(m_entry->mark(EntryField(f))));
    // Node fields: only those that are or were marked (most nodes are never made).
    const std::pair<BlockSet::SetKind, OneBlocks *> sets[] = {{BlockSet::QuickSet, m_quickBlocks},
                                                              {BlockSet::StepSet, m_stepBlocks}};
    for (const auto &[kind, blocks] : sets) {
        for (int k = 0; k <= blocks->maximum() && k < ScheduleEntry::NodeSlots; ++k) {
            for (int part = 0; part < 3; ++part) {
                const QColor colour = markColour(m_entry->nodeMark({kind, k, part}));
                QColor &shown = m_nodeColours[kind == BlockSet::StepSet ? 1 : 0][k][part];
                if (colour == shown)
                    continue;
                shown = colour;
                if (QLineEdit *field = nodeField(blocks, k, part))
                    setBackground(field, colour);
            }
        }
    }
    setBackground(Errors, m_entry->hasErrors() ? MarkedButtonColour : QColor());
    setBackground(Warns, m_entry->hasWarnings() ? MarkedButtonColour : QColor());
}

void ScheduleEdit::updateMessageBoxes()
{
    const QStringList errors = m_entry->errors();
    const QStringList warnings = m_entry->warnings();
    if (m_errorsBox)
        m_errorsBox->setText(errors.isEmpty() ? tr("No. Erros") : errors.join(QLatin1Char('\n')));
    if (m_warningsBox)
        m_warningsBox->setText(warnings.isEmpty() ? tr("No. Warnings")
                                                  : warnings.join(QLatin1Char('\n')));
}

static QMessageBox *makeMessageBox()
{
    // A top-level window that does not block the rest of the application.
    auto *box = new QMessageBox(nullptr);
    box->setWindowModality(Qt::NonModal);
    return box;
}

QString ScheduleEdit::boxTitle(BoxTopic topic) const
{
    // Several boxes can be open at once: each says what it is about and whose it is.
    const QString number = No->text().trimmed();
    switch (topic) {
    case BoxTopic::Errors:
        return number.isEmpty() ? tr("Errors of this entry") : tr("Errors of entry %1").arg(number);
    case BoxTopic::Warnings:
        return number.isEmpty() ? tr("Warnings of this entry")
                                : tr("Warnings of entry %1").arg(number);
    case BoxTopic::BlockFile:
        break;
    }
    return number.isEmpty() ? tr("Block file of this entry")
                            : tr("Block file of entry %1").arg(number);
}

void ScheduleEdit::showErrorsBox()
{
    if (!m_errorsBox)
        m_errorsBox = makeMessageBox();
    m_errorsBox->setWindowTitle(boxTitle(BoxTopic::Errors)); // the entry's number may have changed
    updateMessageBoxes();
    m_errorsBox->show();
    m_errorsBox->raise();
}

void ScheduleEdit::showWarningsBox()
{
    if (!m_warningsBox)
        m_warningsBox = makeMessageBox();
    m_warningsBox->setWindowTitle(boxTitle(BoxTopic::Warnings));
    updateMessageBoxes();
    m_warningsBox->show();
    m_warningsBox->raise();
}
