#pragma once
// Closing the main window during a run: the operator is asked first (an unattended run is not),
// then "Stop" goes to the target and the window closes only once the engine has ended the run,
// so the command is on its way before the program ends.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QMessageBox;
class QWidget;

class CloseGuard : public QObject
{
    Q_OBJECT
public:
    // `stopRun` asks the engine to stop; `flush` pushes what the client has queued onto the wire.
    CloseGuard(QWidget *window, bool unattended, std::function<void()> stopRun,
               std::function<void()> flush, QObject *parent = nullptr);

    // From the window's closeEvent: true when it may close now; otherwise the close is taken
    // care of (asked, or the run is being stopped) and the window closes later by itself.
    bool mayClose();
    bool runGoing() const { return m_running; }
    // The question asked before a run is stopped for closing; null before the first.
    QMessageBox *question() const { return m_question; }
    // How long to wait for the engine's end of the run before closing anyway.
    void setStopWaitMs(int ms) { m_stopWait.setInterval(ms); }

public slots:
    void noticeRunGoing();
    void noticeRunFinished();

signals:
    void log(const QString &msg, const QColor &c);

private:
    void ask();
    void stopThenClose();
    void closeNow();

    QPointer<QWidget> m_window;
    bool m_unattended;
    std::function<void()> m_stopRun;
    std::function<void()> m_flush;
    bool m_running = false;
    bool m_stopping = false;
    bool m_closing = false;
    QMessageBox *m_question = nullptr;
    QTimer m_stopWait;
};
