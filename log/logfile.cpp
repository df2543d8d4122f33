#include "log/logfile.h"

#include <QCoreApplication>
#include <QFileInfo>

bool LogFile::append(const QString &fileName, const QString &line, QString *error)
{
    // Reopening when the file was removed or renamed puts the line where the operator looks for it.
    if (!m_file.isOpen() || fileName != m_name || !QFileInfo::exists(fileName)) {
        if (!open(fileName, error))
            return false;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        if (error)
            *error = m_file.errorString();
        close();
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
    close();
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
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_name = fileName;
    return true;
}
