// The block-file dialog of a schedule entry's form; the entry reads and writes the files.
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>

#include "config/configstore.h"
#include "schedule/scheduleedit.h"
#include "widgets/fileselectdialog.h"

// Builds the dialog on first use and keeps it for both opening and saving. The early return also
// keeps the signals connected once; a second connection would load or save the chosen file twice.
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
    // Qt runs slots in the order they were connected, so the name is stored and the file loaded or
    // saved before validate() runs.
    connect(m_fileDialog.data(), &QFileDialog::fileSelected, this,
            &ScheduleEdit::blockFileSelected);
    // A file chosen in the dialog is checked at once.
    connect(m_fileDialog.data(), &QFileDialog::fileSelected, m_entry, &ScheduleEntry::validate);
}

void ScheduleEdit::selectBlockDefFile()
{
    ensureFileDialog();
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->show();
    m_fileDialog->raise();
    // The dialog is not modal and show() returns at once, so the flag is set before a file can be
    // chosen. The last of the two openings decides what the choice does.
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
    m_entry->setText(EntryField::BlockDefFile, fname);
    if (m_saveMode)
        saveBlockFile(fname);
    else
        loadBlockFile(fname);
}

// Reports to the diagnostic output, the log signal and a box that is reused, so a later failure
// replaces the text of the one before.
void ScheduleEdit::reportBlockFileFailure(const QString &name, const QString &reason)
{
    const QString text = tr("Cannot write the block file [%1]: %2").arg(name, reason);
    qWarning().noquote() << text;
    emit log(text, QColor(255, 0, 0));
    if (!m_blockFileBox) {
        m_blockFileBox = new QMessageBox(nullptr);
        m_blockFileBox->setWindowModality(Qt::NonModal);
        m_blockFileBox->setIcon(QMessageBox::Warning);
    }
    m_blockFileBox->setWindowTitle(boxTitle(BoxTopic::BlockFile));
    m_blockFileBox->setText(text);
    m_blockFileBox->show();
    m_blockFileBox->raise();
}

void ScheduleEdit::saveBlockFile(const QString &fname)
{
    QString why;
    // The report names the file through completedBlockFileName(), not simply as it was chosen.
    if (!m_entry->saveBlockFile(fname, &why))
        reportBlockFileFailure(completedBlockFileName(fname), why);
}
