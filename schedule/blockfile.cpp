// Block-definition files (".prm") of a schedule entry and its file dialog.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "app/configstore.h"
#include "schedule/blockfile.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "widgets/fileselectdialog.h"
#include "xray/units.h"

namespace {

// Nodes 0 to m of a set: m blocks and the end node of the last. m is at least the count the
// file gives the set, and at least the set's own count (nodes beyond the first are read back
// into the nodes they came from).
void writeSet(QTextStream &out, const QString &tag, const OneBlocks *blocks, int fileCount, int unit,
              const QString &times)
{
    const int m = std::max(fileCount, blocks->count());
    for (int i = 0; i <= m; ++i) {
        const OneBlock *node = blocks->node(i);
        if (!node)
            break;
        const QString pos = Units::sixDigits(blocks->valueIn(node->nodePosition(), unit));
        if (i < m)
            out << tag << ' ' << i << ' ' << pos << ' ' << node->pointCount() << ' '
                << Units::sixDigits(ScheduleEdit::measTimeOf(times, i)) << '\n';
        else
            out << tag << ' ' << i << ' ' << pos << " 0 0\n";
    }
}

} // namespace

bool ScheduleEdit::isFormat9809(const QString &fname)
{
    QFile file(fname);
    if (!isReadableBlockFile(fname, false) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Only the first line is looked at; a huge file without line ends is not read whole.
    const QString first = QString::fromUtf8(file.readLine(64 * 1024));
    return first.contains(QStringLiteral("9809"));
}

QString ScheduleEdit::completedBlockFileName(const QString &fname)
{
    const QFileInfo info(fname);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("prm") : info.suffix();
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
           + suffix;
}

void ScheduleEdit::ensureFileDialog()
{
    if (m_fileDialog)
        return;
    // A top-level dialog of its own, shown without blocking the application.
    m_fileDialog = new FileSelectDialog(nullptr);
    m_fileDialog->setWindowModality(Qt::NonModal);
    m_fileDialog->setNameFilters({tr("Block Def (*.prm)"), tr("9809 (*.dat)"), tr("any (*, *.*)")});
    m_fileDialog->setStartDirectory(ConfigStore::instance().rootDir());
    m_fileDialog->selectFile(BlockDefFile->text());
    connect(m_fileDialog.data(), &QFileDialog::fileSelected, this, &ScheduleEdit::blockFileSelected);
}

void ScheduleEdit::selectBlockDefFile()
{
    ensureFileDialog();
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->show();
    m_fileDialog->raise();
    m_saveMode = false;
}

void ScheduleEdit::saveBlockDefFile()
{
    ensureFileDialog();
    m_fileDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_fileDialog->setFileMode(QFileDialog::AnyFile);
    m_fileDialog->show();
    m_fileDialog->raise();
    m_saveMode = true;
}

void ScheduleEdit::blockFileSelected(const QString &fname)
{
    BlockDefFile->setText(fname);
    if (m_saveMode)
        saveBlockFile(fname);
    else
        loadBlockFile(fname);
}

void ScheduleEdit::reportBlockFileFailure(const QString &name, const QString &reason)
{
    const QString text = tr("Cannot write the block file [%1]: %2").arg(name, reason);
    qWarning().noquote() << text;
    emit log(text, QColor(255, 0, 0));
    if (!m_blockFileBox) {
        m_blockFileBox = new QMessageBox(nullptr);
        m_blockFileBox->setWindowModality(Qt::NonModal);
        m_blockFileBox->setIcon(QMessageBox::Warning);
        m_blockFileBox->setWindowTitle(window()->windowTitle());
    }
    m_blockFileBox->setText(text);
    m_blockFileBox->show();
    m_blockFileBox->raise();
}

void ScheduleEdit::saveBlockFile(const QString &fname)
{
    const QString name = completedBlockFileName(fname);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open block-file" << name;
        reportBlockFileFailure(name, file.errorString());
        return;
    }
    // The selected scan type is written as the fields show it; the remembered count and
    // times are those of the other type only (they are stale for the selected one).
    const bool stepScan = ScanType->currentIndex() == 1;
    const int count = Blocks->value();
    const int quickCount = stepScan ? m_quickCount : count;
    const int stepCount = stepScan ? count : m_stepCount;
    // Energies that the entry's crystal cannot reflect have no angle: such a file is written in eV.
    int unit = BlockUnit->currentIndex();
    if (!m_quickBlocks->showable(std::max(quickCount, m_quickBlocks->count()), unit)
        || !m_stepBlocks->showable(std::max(stepCount, m_stepBlocks->count()), unit))
        unit = Units::UnitEV;
    QTextStream out(&file);
    const QString quickTimes = stepScan ? m_quickTimes : MeasTimes->text();
    const QString stepTimes = stepScan ? MeasTimes->text() : m_stepTimes;
    out << "N " << count << '\n';
    out << "U " << unit << '\n';
    writeSet(out, QStringLiteral("B"), selectedBlocks(), count, unit, MeasTimes->text());
    out << "QN " << quickCount << '\n';
    writeSet(out, QStringLiteral("QB"), m_quickBlocks, quickCount, unit, quickTimes);
    out << "SN " << stepCount << '\n';
    writeSet(out, QStringLiteral("SB"), m_stepBlocks, stepCount, unit, stepTimes);
    out.flush();
    if (!file.commit()) {
        qDebug() << "Can't open block-file" << name;
        reportBlockFileFailure(name, file.errorString());
        return;
    }
    // The field names the file as written, suffix included, so that "File" measures it.
    BlockDefFile->setText(name);
    revalidate();
}

void ScheduleEdit::loadBlockFile(const QString &fname)
{
    if (isFormat9809(fname))
        return;
    readBlockFromNormal(fname);
    revalidate();
}

void ScheduleEdit::readBlockFromNormal(const QString &fname)
{
    const BlockFileContents contents = readBlockFileContents(fname, true);
    if (!contents.read)
        return;
    const BlockFileSet &quick = contents.quick;
    const BlockFileSet &step = contents.step;
    if (quick.count >= 0)
        m_quickCount = quick.count;
    if (step.count >= 0)
        m_stepCount = step.count;
    // An unknown unit keeps the display unit; its positions are taken in eV.
    const int unit = contents.unit;
    const bool knownUnit = unit >= 0 && unit < BlockUnit->count();
    const int fileUnit = knownUnit ? unit : Units::UnitEV;
    if (knownUnit) {
        m_quickBlocks->setUnit(unit);
        m_stepBlocks->setUnit(unit);
    }

    const double edge = edgeEnergy();
    m_quickBlocks->applyDefinition(m_quickCount, blockFilePositionsInEv(quick.positions, fileUnit, m_spacing, edge),
                                   quick.points, {});
    m_quickTimes = quick.times.join(QStringLiteral(", "));
    m_stepBlocks->applyDefinition(m_stepCount, blockFilePositionsInEv(step.positions, fileUnit, m_spacing, edge),
                                  step.points, {});
    m_stepTimes = step.times.join(QStringLiteral(", "));

    // The fields of the selected scan type follow the file, so that the count, unit and
    // times the engine reads agree with the blocks it sends.
    const bool stepScan = ScanType->currentIndex() == 1;
    const int count = stepScan ? m_stepCount : m_quickCount;
    const QStringList times = (stepScan ? step.times : quick.times).mid(0, count);
    if (knownUnit)
        BlockUnit->setCurrentIndex(unit);
    if (!times.isEmpty())
        MeasTimes->setText(times.join(QStringLiteral(", ")));
    const int otherCount = stepScan ? m_quickBlocks->count() : m_stepBlocks->count();
    newRequestedBlocks(count);
    // Both sets get one count from the Blocks field; the other set keeps the file's.
    if (stepScan)
        m_quickBlocks->setCount(otherCount);
    else
        m_stepBlocks->setCount(otherCount);

    // Values that cannot be measured are loaded as they are (the entry shows them and is in
    // error), with a warning on the entry and a log line each.
    m_loadWarnings.clear();
    const QStringList problems = blockFileErrors(fname);
    if (!problems.isEmpty())
        m_loadWarnings << tr("Block file %1 was loaded with values that cannot be measured.")
                              .arg(QFileInfo(fname).fileName());
    for (const QString &problem : problems)
        qWarning().noquote() << problem;
}

void ScheduleEdit::readBlockFrom9809(const QString &)
{
}
