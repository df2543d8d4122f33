/*
 * Writes lines as UTF-8 to the file that open has emptied or created, flushing after each; with an
 * empty path the file stays closed and write returns at once.
 */
#include "sim/dorvak-sim/transcript.h"

bool Transcript::open(const QString &path, QString &error)
{
    if (path.isEmpty())
        return true;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error =
            QStringLiteral("cannot write the transcript [%1]: %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

void Transcript::write(const QString &line)
{
    if (!file_.isOpen())
        return;
    file_.write(line.toUtf8());
    file_.write("\n");
    file_.flush();
}
