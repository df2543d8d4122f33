// Checks of an entry beyond its fields' own: what reading its row found, whether its block
// file can give it blocks.
#include <QFileDialog>

#include "schedule/blockfilecheck.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"

void ScheduleEdit::addFurtherChecks(QStringList &errors, QStringList &warnings)
{
    for (const RowFinding &finding : std::as_const(m_notes.row)) {
        (finding.error ? errors : warnings) << finding.text;
        for (QWidget *field : finding.fields) {
            if (field)
                setFieldStyle(field, finding.error ? ErrorColour : WarningColour);
        }
    }
    if (BlockDefType->currentIndex() == 1) {
        const QString problem = blockFileProblem(BlockDefFile->text(), ScanType->currentIndex() == 1);
        if (!problem.isEmpty()) {
            setFieldStyle(BlockDefFile, ErrorColour);
            errors << tr("The block file [%1] cannot be used: %2.").arg(BlockDefFile->text(), problem);
        }
    }
}

void ScheduleEdit::watchFurtherChecks()
{
    // A file chosen in the dialog is checked at once; the dialog is made on the first click.
    for (QPushButton *button : {BlockDefFileSelect, BlockDefFileSave}) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_fileDialog)
                connect(m_fileDialog.data(), &QFileDialog::fileSelected, this, &ScheduleEdit::revalidate,
                        Qt::UniqueConnection);
        });
    }
}
