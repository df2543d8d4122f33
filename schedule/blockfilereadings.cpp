#include "schedule/blockfilereadings.h"

#include "schedule/blockfilecheck.h"

QString BlockFileReadings::problem(const QString &fname, bool stepScan)
{
    // A file that is not read gets its reason from the file itself (missing, not plain, ...).
    const Reading *r = reading(fname);
    return r ? blockFileProblemOf(r->contents, stepScan) : blockFileProblem(fname, stepScan);
}

BlockFileContents BlockFileReadings::contents(const QString &fname)
{
    const Reading *r = reading(fname);
    return r ? r->contents : BlockFileContents();
}

void BlockFileReadings::hold(bool held)
{
    if (held) {
        if (m_holds++ == 0)
            m_last = nullptr;
    } else if (m_holds > 0 && --m_holds == 0) {
        m_last = nullptr;
    }
}

BlockFileReadings &BlockFileReadings::ofThisThread()
{
    thread_local BlockFileReadings readings;
    return readings;
}

BlockFileReadings::Reading *BlockFileReadings::reading(const QString &fname)
{
    if (m_holds > 0 && m_last && m_last->fname == fname)
        return m_last;
    m_last = read(fname);
    return m_last;
}

// Null when the file is not read as it is: no plain file (a named pipe would wait for a
// writer), over 1 MiB, or not opened.
BlockFileReadings::Reading *BlockFileReadings::read(const QString &fname)
{
    QByteArray bytes;
    if (!readBlockFileBytes(fname, &bytes, false))
        return nullptr;
    for (Reading &r : m_readings) {
        if (r.fname == fname && r.bytes == bytes)
            return &r;
    }
    Reading &r = m_readings[m_next];
    m_next = (m_next + 1) % int(m_readings.size());
    r = Reading{fname, bytes, parseBlockFile(bytes)};
    return &r;
}
