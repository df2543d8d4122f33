#include "schedule/blockfilereadings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "schedule/blockfilecheck.h"

QString BlockFileReadings::problem(const QString &fname, bool stepScan)
{
    Reading *r = reading(fname);
    if (!r)
        return blockFileProblem(fname, stepScan);
    if (!r->problem[stepScan])
        r->problem[stepScan] = blockFileProblem(fname, stepScan);
    return *r->problem[stepScan];
}

BlockFileContents BlockFileReadings::contents(const QString &fname)
{
    Reading *r = reading(fname);
    if (!r)
        return readBlockFileContents(fname);
    if (!r->contents)
        r->contents = readBlockFileContents(fname);
    return *r->contents;
}

void BlockFileReadings::hold(bool held)
{
    m_held = held;
    m_last = nullptr;
}

BlockFileReadings &BlockFileReadings::ofThisThread()
{
    thread_local BlockFileReadings readings;
    return readings;
}

BlockFileReadings::Reading *BlockFileReadings::reading(const QString &fname)
{
    if (m_held && m_last && m_last->fname == fname)
        return m_last;
    m_last = read(fname);
    return m_last;
}

// Null when the file is not read as it is: no plain file (a named pipe would wait for a
// writer), over 1 MiB, or not opened.
BlockFileReadings::Reading *BlockFileReadings::read(const QString &fname)
{
    constexpr qint64 MaxBytes = 1024 * 1024;
    const QFileInfo info(fname);
    if (!info.isFile() || info.size() > MaxBytes)
        return nullptr;
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.read(MaxBytes + 1);
    const QString translated = QCoreApplication::translate("BlockFileCheck", "it does not exist");
    for (Reading &r : m_readings) {
        if (r.fname == fname && r.bytes == bytes && r.translated == translated)
            return &r;
    }
    Reading &r = m_readings[m_next];
    m_next = (m_next + 1) % int(m_readings.size());
    r = Reading{fname, bytes, translated, {}, {}};
    return &r;
}
