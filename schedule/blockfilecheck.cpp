/*
 * Answers whether a block file can supply blocks for one scan type, as a translated reason or an
 * empty string. Tests on the path come first, then the bytes are read once and parsed, and
 * blockFileProblemOf() judges the parsed contents alone, so callers that already hold them need no
 * second read.
 */
#include "schedule/blockfilecheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{
// As the reader takes them: a block file is a few hundred bytes.
const qint64 MaxBlockFileBytes = 1024 * 1024;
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
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("BlockFileCheck", "it cannot be read (%1)")
            .arg(file.errorString());
    // Asking for one byte over the limit bounds the read even if the file has grown since its size
    // was tested.
    const QByteArray bytes = file.read(MaxBlockFileBytes + 1);
    file.close();
    noticeBlockFileRead(fname);
    return blockFileProblemOf(parseBlockFile(bytes), stepScan);
}

QString blockFileProblemOf(const BlockFileContents &contents, bool stepScan)
{
    // Parsing stops at the first line of a measured file and leaves both sets unusable, so this
    // test must come first to give the more exact reason.
    if (contents.measured)
        return QCoreApplication::translate("BlockFileCheck",
                                           "it is a measured data file (9809), not a block file");
    if ((stepScan ? contents.step : contents.quick).usable)
        return QString();
    return QCoreApplication::translate("BlockFileCheck", "it holds no usable \"%1\" block line")
        .arg(stepScan ? QStringLiteral("SB") : QStringLiteral("QB"));
}
