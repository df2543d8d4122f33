#pragma once
// Lines typed on the process's standard input, delivered in the GUI thread as signals.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class StdinLines : public QObject
{
    Q_OBJECT
public:
    // Watches the given file descriptor (standard input by default) until its end.
    explicit StdinLines(QObject *parent = nullptr, int fd = 0);

    // Input longer than this without a line end is dropped, so junk cannot fill memory.
    static constexpr int MaxLineLength = 4096;

signals:
    void line(const QString &text);
    void ended();

private slots:
    void readAvailable();

private:
    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    bool m_dropping = false;
};
