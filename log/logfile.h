#pragma once
// The log file behind the log window: lines appended one by one, each pushed to the
// operating system at once so that a crash of the process loses none of them.
#include <QByteArray>
#include <QFile>
#include <QString>

class LogFile
{
public:
    // Appends one line (a "\n" is added) to the named file, created when missing.
    // The file stays open between lines; another name, or the file gone from disk, reopens.
    // False with the reason in *error when the file cannot be opened or written.
    bool append(const QString &fileName, const QString &line, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString openName() const { return m_name; }

private:
    bool open(const QString &fileName, QString *error);

    QFile m_file;
    QString m_name;
};
