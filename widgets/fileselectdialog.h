#pragma once
// The application's file dialog: opens one existing file, starting in the home directory.
#include <QFileDialog>
#include <QString>

class FileSelectDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit FileSelectDialog(QWidget *parent);

    // The start-directory rule of the application's file dialogs: an empty text means
    // the home directory; otherwise every "~" is replaced by the home directory's path.
    static QString startDirectory(const QString &text);
    // Makes startDirectory(text) the dialog's directory.
    void setStartDirectory(const QString &text);
};
