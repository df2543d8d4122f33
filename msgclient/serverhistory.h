#pragma once
// The record of the hosts and ports the operator typed: "A: host" and "P: port" lines,
// appended to and never rewritten. Only these two texts are ever written to it.
#include <QString>

class ServerHistory
{
public:
    static inline const QString DefaultFileName = QStringLiteral("TVXHistory.dat");

    explicit ServerHistory(const QString &fileName = DefaultFileName) : m_fileName(fileName) {}

    struct Last {
        QString host;
        QString port;
    };
    // The last host and port recorded; both empty when the file cannot be read.
    Last last() const;

    // Append "A: host" / "P: port" when it differs from the last one recorded; true when
    // a line was written. A file that cannot be written is skipped silently.
    bool recordHost(const QString &host);
    bool recordPort(const QString &port);

    QString fileName() const { return m_fileName; }

private:
    bool append(const QString &prefix, const QString &text);
    QString m_fileName;
};
