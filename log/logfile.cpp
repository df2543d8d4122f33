#include "log/logfile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
QByteArray lostNote(qsizetype lost)
{
    return QCoreApplication::translate(
               "LogArea", "[%1 lines could not be kept while the log file could not be written]")
               .arg(lost)
               .toUtf8() +
           '\n';
}
} // namespace

bool LogFile::append(const QString &fileName, const QString &line, QString *error)
{
    m_held.hold(line.toUtf8() + '\n');
    return writeHeld(fileName, error);
}

bool LogFile::retry(QString *error)
{
    if (m_held.heldCount() == 0 && m_held.lostCount() == 0)
        return true;
    return writeHeld(m_lastName, error);
}

bool LogFile::writeHeld(const QString &fileName, QString *error)
{
    m_lastName = fileName;
    // Reopening when the file was removed or renamed puts the line where the operator looks for it.
    if (!m_file.isOpen() || fileName != m_name || !QFileInfo::exists(fileName)) {
        if (!open(fileName, error))
            return false;
    }
    if (!m_held.writeHeld(m_file, error, &lostNote)) {
        m_file.close(); // opened afresh at the next attempt
        m_name.clear();
        return false;
    }
    return true;
}

void LogFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_name.clear();
}

bool LogFile::open(const QString &fileName, QString *error)
{
    if (m_file.isOpen())
        m_file.close();
    m_name.clear();
    if (fileName.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("LogArea", "no file name");
        return false;
    }
    // Opening a named pipe for writing waits for a reader, in the GUI thread; a directory or
    // device named by mistake is no log file either.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = QCoreApplication::translate("LogArea", "not a plain file");
        return false;
    }
    m_file.setFileName(fileName);
    // Unbuffered: a line that does not fit is known at once, and nothing of it waits in a buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text |
                     QIODevice::Unbuffered)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_name = fileName;
    return true;
}
