#include "widgets/fileselectdialog.h"

#include <QDir>

FileSelectDialog::FileSelectDialog(QWidget *parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
    // Only the caption is translated; the patterns stay as they are.
    setNameFilters({tr("any") + QStringLiteral(" (*, *.*)")});
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setStartDirectory(QString());
}

QString FileSelectDialog::startDirectory(const QString &text)
{
    const QString home = QDir::homePath();
    if (text.isEmpty())
        return home;
    QString dir = text;
    return dir.replace(QLatin1Char('~'), home);
}

void FileSelectDialog::setStartDirectory(const QString &text)
{
    setDirectory(startDirectory(text));
}
