#pragma once
// A small tmpfs for tests of a full disk: mounted on a temporary folder (root only; the test
// skips otherwise), filled to the last page by a filler file, and emptied again.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk
{
public:
    explicit SmallDisk(const char *size = "64k")
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes the filler file until the disk is full; true when it is.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(512, 'f');
        bool full = false;
        for (int i = 0; i < 1 << 20 && !full; ++i) {
            // Down to single bytes: the last page is filled too.
            for (qsizetype n = block.size(); n > 0 && !full;) {
                const ssize_t w = ::write(fd, block.constData(), size_t(n));
                if (w < 0 && errno == ENOSPC) {
                    if (n == 1)
                        full = true;
                    n /= 2;
                } else if (w < 0) {
                    break;
                } else {
                    break; // written; the next block
                }
            }
        }
        ::close(fd);
        return full;
    }
    void empty() { QFile::remove(filePath(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
