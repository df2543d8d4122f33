#pragma once
// The log file behind the log window: lines appended one by one, each pushed to the
// operating system at once so that a crash of the process loses none of them. Each line is
// on disk whole or not at all; lines that could not be written (a full disk) are held and
// written, in order, at the next line or retry().
#include <QByteArray>
#include <QFile>
#include <QString>

#include "text/wholelines.h"

class LogFile
{
public:
    // Appends one line (a "\n" is added) to the named file, created when missing, after the
    // lines still held. The file stays open between lines; another name, or the file gone
    // from disk, reopens. False with the reason in *error when the line is held back.
    bool append(const QString &fileName, const QString &line, QString *error = nullptr);
    // Writes the held lines to the file last named; true when none is left.
    bool retry(QString *error = nullptr);
    qsizetype heldCount() const { return m_held.heldCount(); }
    // Closes the file; held lines stay for the next file named.
    void close();
    void dropHeld() { m_held.clear(); }
    bool isOpen() const { return m_file.isOpen(); }
    QString openName() const { return m_name; }

private:
    bool open(const QString &fileName, QString *error);
    bool writeHeld(const QString &fileName, QString *error);

    QFile m_file;
    QString m_name;     // the file open now
    QString m_lastName; // the file the held lines are for
    WholeLines m_held;
};
