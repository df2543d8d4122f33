#pragma once
// The log window: every reported line with its timestamp and colour, optionally
// verbose lines too, optionally appended to a log file, optionally kept at the end.
#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QTimer>
#include <QVector>
#include <memory>

#include "log/logfile.h"

namespace Ui
{
class LogArea;
}

class LogArea : public QFrame
{
    Q_OBJECT
public:
    // lineLimit: lines kept in the display (0: no limit); the log file keeps every line.
    explicit LogArea(QWidget *parent = nullptr, unsigned int lineLimit = 2000);
    ~LogArea() override;

    // The colour a line of `lineColour` is shown in on the display's white page: the same,
    // or darker where it would not read (at 4.5 : 1).
    static QColor inkFor(const QColor &lineColour);
    // "log-yyMMdd-hhmmss.dat" in the working directory, absolute.
    static QString defaultLogFileName(const QDateTime &at);
    // The same name in `folder` (the working directory when empty), created when missing;
    // with `writeTo`, every line from now on goes to that file.
    void useLogFolder(const QString &folder, bool writeTo);
    // "yy/MM/dd hh:mm:ss.zzz: " followed by msg.
    static QString stampedLine(const QString &msg, const QDateTime &at);

    static constexpr int flushIntervalMs = 40;
    // A log line longer than this many characters is cut there, the rest summarised by its
    // size: laying out one line of hundreds of kB would hold the window for seconds.
    static constexpr qsizetype MaxMessageLength = 2000;
    static QString boundedMessage(const QString &msg);

    unsigned int lineLimit() const { return m_lineLimit; }
    // The file lines go to while "Write To" is checked.
    QString logFileName() const { return m_fileName; }
    void setLogFileName(const QString &fileName);
    bool isWriteTo() const;
    void setWriteTo(bool on);
    bool isKeepAtEnd() const;
    void setKeepAtEnd(bool on);
    bool isVerbose() const;
    void setVerbose(bool on);

    // Lines reach the display in batches: at the next turn of the event loop, or during a burst
    // at most every flushIntervalMs. This shows them now.
    void flushDisplay();
    // The display's text, every line logged so far included.
    QString displayedText();

public slots:
    void log(const QString &msg, const QColor &c);
    void log(const QString &msg);
    void vlog(const QString &msg, const QColor &c);
    void vlog(const QString &msg);

signals:
    // The log file could not be opened or written; reported once until writing works again.
    void logFileFailed(const QString &fileName, const QString &reason);
    // Writing works again after a failure; the lines held meanwhile are in the file.
    void logFileRestored(const QString &fileName);

private slots:
    void noticedFileNameEdited();
    void noticedWriteToToggled(bool on);

private:
    struct Pending {
        QString text;
        QColor color;
    };

    void scheduleFlush();
    void insertLines(const QVector<Pending> &lines);
    void noticedSelectionChanged();
    void writeToFile(const QString &line);
    void reportFileFailure(const QString &reason);
    void noticeFileWorks();
    void retryFile();

    std::unique_ptr<Ui::LogArea> ui;
    unsigned int m_lineLimit;
    QString m_fileName;
    LogFile m_file;
    bool m_failureReported = false;
    // While lines are held back, writing them is tried again at this interval too.
    static constexpr int FileRetryMs = 2000;
    QTimer m_retryTimer;
    QVector<Pending> m_pending;
    QTimer m_flushTimer;
    QElapsedTimer m_sinceFlush;
    // While the operator holds a selection the oldest lines are not cut, up to this many times
    // the line limit: cutting them would take the selected text away.
    static constexpr int SelectionHoldFactor = 10;
    bool m_limitHeld = false;
};
