// Reading a block-definition file (".prm") without an entry.
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "schedule/blockfile.h"
#include "schedule/oneline.h"
#include "schedule/positiontext.h"
#include "xray/units.h"

namespace
{

const int MaxFileBlocks = 10;
// A block file is a few hundred bytes; anything far larger was chosen by mistake.
const qint64 MaxBlockFileBytes = 1024 * 1024;

int intItem(const QStringList &items, int index)
{
    bool ok = false;
    const int value = index < items.size() ? items.at(index).toInt(&ok) : 0;
    return ok ? value : 0;
}

// A count that names no set of 1 to 10 blocks is brought into that range.
int clampedCount(int n)
{
    return qBound(1, n, MaxFileBlocks);
}

// "QB j p c t": the index j is not used, lines count in the order they come. A line with an
// index, a position and a point count (the time being optional) can give the set a block.
void appendNode(BlockFileSet &set, const QStringList &items)
{
    if (items.size() >= 4 && !set.usable) {
        bool indexOk = false, countOk = false;
        items.at(1).toInt(&indexOk);
        items.at(3).toInt(&countOk);
        set.usable = indexOk && countOk && readPositionText(items.at(2)).valid;
    }
    if (items.size() >= 3)
        set.positions << items.at(2);
    if (items.size() >= 4)
        set.points << intItem(items, 3);
    if (items.size() >= 5)
        set.times << items.at(4);
}

} // namespace

bool isReadableBlockFile(const QString &fname, bool sayWhy)
{
    const QFileInfo info(fname);
    const bool plain = info.isFile();
    const bool small = info.size() <= MaxBlockFileBytes;
    if (sayWhy && info.exists() && !(plain && small))
        qDebug() << "Block-file not read (not a plain file of at most 1 MiB):" << fname;
    return plain && small;
}

namespace
{
std::function<void(const QString &)> &readObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}
} // namespace

void setBlockFileReadObserver(std::function<void(const QString &fname)> observer)
{
    readObserver() = std::move(observer);
}

void noticeBlockFileRead(const QString &fname)
{
    if (readObserver())
        readObserver()(fname);
}

bool readBlockFileBytes(const QString &fname, QByteArray *bytes, bool sayWhy)
{
    QFile file(fname);
    if (!isReadableBlockFile(fname, sayWhy) || !file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(MaxBlockFileBytes + 1);
    file.close();
    noticeBlockFileRead(fname);
    return true;
}

BlockFileContents parseBlockFile(const QByteArray &bytes)
{
    BlockFileContents contents;
    contents.read = true;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Only the first line tells a measured data file; nothing else of it is read.
    if (lines.first().contains(QStringLiteral("9809"))) {
        contents.measured = true;
        return contents;
    }
    for (const QString &line : lines) {
        const QStringList items = blankSeparatedItems(line);
        const QString &tag = items.first();
        if (tag == QLatin1String("U"))
            contents.unit = intItem(items, 1);
        else if (tag == QLatin1String("QN"))
            contents.quick.count = clampedCount(items.size() < 2 ? 1 : intItem(items, 1));
        else if (tag == QLatin1String("SN"))
            contents.step.count = clampedCount(items.size() < 2 ? 1 : intItem(items, 1));
        else if (tag == QLatin1String("QB"))
            appendNode(contents.quick, items);
        else if (tag == QLatin1String("SB"))
            appendNode(contents.step, items);
    }
    return contents;
}

BlockFileContents readBlockFileContents(const QString &fname, bool sayWhy)
{
    QByteArray bytes;
    if (!readBlockFileBytes(fname, &bytes, sayWhy))
        return BlockFileContents();
    return parseBlockFile(bytes);
}

QStringList blockFilePositionsInEv(const QStringList &positions, int unit, double spacing,
                                   double edgeEV)
{
    if (unit == Units::UnitEV)
        return positions;
    const Units &units = Units::instance();
    const double edgeValue = units.keVToUnit(edgeEV / 1000, unit, spacing);
    QStringList result;
    for (const QString &given : positions) {
        const PositionText read = readPositionText(given);
        const bool relative = read.relative;
        const double x = read.number;
        const double eV = read.valid
                              ? units.unitToKeV(relative ? edgeValue + x : x, unit, spacing) * 1000
                              : std::nan("");
        if (relative)
            result << QLatin1Char('R') + QString::number(eV - edgeEV, 'g', 17);
        else
            result << QString::number(eV, 'g', 17);
    }
    return result;
}
