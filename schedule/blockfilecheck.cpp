#include "schedule/blockfilecheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>


#include "schedule/oneline.h"
#include "schedule/positiontext.h"

namespace
{
// As the reader takes them: a block file is a few hundred bytes.
const qint64 MaxBlockFileBytes = 1024 * 1024;

// "QB j p c t": index, position and point count, the time being optional.
bool isUsableBlockLine(const QStringList &items, const QString &tag)
{
    if (items.size() < 4 || items.at(0) != tag)
        return false;
    bool indexOk = false, countOk = false;
    items.at(1).toInt(&indexOk);
    items.at(3).toInt(&countOk);
    return indexOk && countOk && readPositionText(items.at(2)).valid;
}
} // namespace

QString blockFileProblem(const QString &fname, bool stepScan)
{
    if (fname.trimmed().isEmpty())
        return QCoreApplication::translate("BlockFileCheck", "no block file is named");
    const QFileInfo info(fname);
    if (!info.exists())
        return QCoreApplication::translate("BlockFileCheck", "it does not exist");
    if (!info.isFile())
        return QCoreApplication::translate("BlockFileCheck", "it is not a plain file");
    if (info.size() > MaxBlockFileBytes)
        return QCoreApplication::translate("BlockFileCheck", "it is larger than 1 MiB");
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QCoreApplication::translate("BlockFileCheck", "it cannot be read (%1)")
            .arg(file.errorString());
    QByteArray line = file.readLine(64 * 1024);
    if (QString::fromUtf8(line).contains(QStringLiteral("9809")))
        return QCoreApplication::translate("BlockFileCheck",
                                           "it is a measured data file (9809), not a block file");
    const QString tag = stepScan ? QStringLiteral("SB") : QStringLiteral("QB");
    for (;;) {
        if (isUsableBlockLine(blankSeparatedItems(QString::fromUtf8(line)), tag))
            return QString();
        if (file.atEnd())
            break;
        line = file.readLine(64 * 1024);
    }
    return QCoreApplication::translate("BlockFileCheck", "it holds no usable \"%1\" block line")
        .arg(tag);
}
