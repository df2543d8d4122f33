// Checks of an entry beyond its fields' own: what reading its row found, whether its block
// file can give it blocks.
#include <QFileDialog>

#include "msgclient/amsg.h"
#include "schedule/entrystyle.h"
#include "schedule/onelinetext.h"
#include "schedule/scheduleedit.h"

namespace
{
// What a message line carries of the text: each character outside Latin-1 as "?".
QString latin1Form(const QString &text)
{
    return QString::fromLatin1(AMsg::encodeLine(text).chopped(1));
}
} // namespace

void ScheduleEdit::addFurtherChecks(QStringList &errors, QStringList &warnings, const QString &fileProblem)
{
    for (const RowFinding &finding : std::as_const(m_notes.row)) {
        (finding.error ? errors : warnings) << finding.text;
        for (QWidget *field : finding.fields) {
            if (field)
                setFieldStyle(field, finding.error ? ErrorColour : WarningColour);
        }
    }
    if (!m_notes.listWarnings.isEmpty()) {
        warnings << m_notes.listWarnings;
        setFieldStyle(DataFile, WarningColour);
    }
    // The target receives Latin-1: anything else arrives as "?".
    // Another file or holder than shown is an error; a comment or sample ID changed in the
    // measured file only a warning.
    const struct {
        QLineEdit *field;
        bool error;
        QString message;
    } sent[] = {
        {HolderNo, true,
         tr("The holder \"%1\" has characters outside Latin-1: the target would receive \"%2\".")},
        {DataFile, true,
         tr("The data file name \"%1\" has characters outside Latin-1: the target would write "
            "\"%2\".")},
        {SampleId, false,
         tr("The sample ID \"%1\" has characters outside Latin-1: the target would receive "
            "\"%2\".")},
        {Comment, false,
         tr("The comment \"%1\" has characters outside Latin-1: the target would receive \"%2\".")},
    };
    for (const auto &[field, error, message] : sent) {
        const QString text = field->text();
        const QString wire = latin1Form(text);
        if (wire == text)
            continue;
        setFieldStyle(field, error ? ErrorColour : WarningColour);
        (error ? errors : warnings) << message.arg(text, wire);
    }
    if (!fileProblem.isEmpty()) {
        setFieldStyle(BlockDefFile, ErrorColour);
        errors << tr("The block file [%1] cannot be used: %2.").arg(BlockDefFile->text(), fileProblem);
    }
}

void ScheduleEdit::watchFurtherChecks()
{
    keepOnOneLine({HolderNo, SampleId, Comment, RefSample, DataFile, TargetElm, TargetCore,
                   BlockDefFile, MeasTimes});
    // A file chosen in the dialog is checked at once; the dialog is made on the first click.
    for (QPushButton *button : {BlockDefFileSelect, BlockDefFileSave}) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_fileDialog)
                connect(m_fileDialog.data(), &QFileDialog::fileSelected, this,
                        &ScheduleEdit::revalidate, Qt::UniqueConnection);
        });
    }
}
