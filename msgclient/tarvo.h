#pragma once
// The client of the Tarvo message server and its settings panel: connects, answers the
// server's challenge with a key from the key file, reads incoming lines, answers the
// built-in commands (Hello, Help, IsBusy) and passes every other message on by kind.
// Lives in the user-interface thread; other threads call the sending slots through queued
// connections and may read connectionState()/isConnected() directly (an atomic value).
#include "msgclient/amsg.h"
#include "msgclient/backoff.h"
#include "msgclient/commandtable.h"
#include "msgclient/lineassembler.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFrame>
#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>

class ConnectStat;
class QTcpSocket;
class QTimer;
namespace Ui
{
class Tarvo;
}

class Tarvo : public QFrame
{
    Q_OBJECT
public:
    explicit Tarvo(QWidget *parent = nullptr);
    ~Tarvo() override;

    // 0 Disconnected, 1 Connecting, 2 Connected; safe to call from any thread.
    int connectionState() const { return m_state.load(std::memory_order_acquire); }

    // The panel's fields; the main window fills them from the configuration.
    QString nodeName() const;
    QString keyFileName() const;
    QString host() const;
    QString portText() const;
    void setNodeName(const QString &name);
    void setKeyFileName(const QString &fileName);
    void setHost(const QString &host);
    void setPortText(const QString &port);
    // The six caption labels above the fields, which the main window hides.
    QList<QWidget *> captionLabels() const { return m_captions; }

    const CommandTable &commandTable() const { return m_commands; }
    ConnectStat *connectStat() const { return m_status.get(); }

    // A server that takes the connection but never completes the log-in (no challenge, no
    // acceptance, a TCP connect that hangs) is given up after this time, so Connect works again.
    static constexpr int DefaultLogInTimeoutMs = 30000;
    void setLogInTimeout(int ms);

    // When the connection drops or the log-in fails (not when the operator disconnected), the
    // client connects again by itself after firstMs, doubling the wait up to maxMs; 0: never.
    static constexpr int DefaultReconnectFirstMs = 3000;
    static constexpr int DefaultReconnectMaxMs = 60000;
    void setReconnectDelays(int firstMs, int maxMs);
    bool reconnectPending() const;
    // The wait before the next attempt, in ms; -1 when none is pending.
    int reconnectRemainingMs() const;
    int reconnectFirstMs() const { return m_backoff.firstMs(); }
    int reconnectMaxMs() const { return m_backoff.maxMs(); }

    // A server that keeps the connection open but stops answering (a hung process) is noticed:
    // after `idleMs` without a line from it, `command` goes to its node "System", and when no
    // line at all comes within `deadlineMs` the connection is taken as lost (closed, and
    // connected again as after any loss). An idleMs of 0 turns the probe off.
    static constexpr int DefaultProbeIdleMs = 30000;
    static constexpr int DefaultProbeDeadlineMs = 10000;
    void setProbe(int idleMs, int deadlineMs, const QString &command);
    int probeIdleMs() const;
    int probeDeadlineMs() const;

signals:
    // The server stopped answering while its connection stayed open (before the connection is
    // closed for it).
    void tarvoNotAnswering();
    void tarvoIsReady();
    void tarvoIsNotReady();
    void anyAns(const AMsg &amsg);
    void anyEvent(const AMsg &amsg);
    void anyAsk(const AMsg &amsg);
    void anyMsg(const AMsg &amsg);
    void notice(const QString &msg, int timeout = 2000, bool warn = false);
    void log(const QString &msg, const QColor &c = QColor(Qt::black));
    void vlog(const QString &msg, const QColor &c = QColor(Qt::black));
    void sendingAnsToTarvo(const QString &ans);
    void sendingEventToTarvo(const QString &msg);
    void sendingAskToTarvo(const QString &msg);

private slots:
    void connectedToTarvo();
    void disconnectedFromTarvo();
    void closeConnection();
    void receive();
    void takeLines();
    void finishDisconnection();
    void newHost();
    void newPort();

public slots:
    void connectToTarvo();
    // Attempts to connect again are made by this time: a wait that would pass it is cut so
    // that one more attempt comes before it. Forever (the default) leaves the waits as they are.
    void setReconnectDeadline(QDeadlineTimer deadline);
    void setBusy(bool f);
    bool busy() const { return m_busy; }
    void setLogSendingMsg(bool f) { m_logSendingMsg = f; }
    void sendOk(const AMsg &aMsg);
    void sendAns(const AMsg &aMsg, const QString &ans);
    void sendEvent(const QString &fromCh, const QString &event);
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);
    void sendCmdV(const QString &fromCh, const QString &to, const QString &cmd, const QString &val);
    bool isConnected() const { return connectionState() == 2; }

public:
    // True when a node or channel name holds no ">", double quote or white space.
    static bool isPlainName(const QString &name);
    // The longest line sent, line end included: the server drops a client whose line is longer.
    static constexpr qsizetype MaxSentLineLength = LineAssembler::DefaultMaxLineLength;

private:
    void setStatus(int state);
    void handleLine(const QString &line); // a line in the Connected state
    void answerHelp(const AMsg &msg);
    void exchangeKey(const QString &challenge);
    void checkAcceptance(const QString &line);
    // Returns the line as written, characters outside Latin-1 as "?".
    QString send(const QString &node, const QString &channel, const QString &to,
                 const QString &body);
    void takeSomeLines(int budget);
    void dropOverlongLine();
    void logInTimedOut();
    void startConnecting();
    void socketFailed();
    void scheduleReconnect();
    // The wait before the next attempt with the deadline taken into account.
    int fitToDeadline(int delayMs);
    // Probe (tarvoprobe.cpp): each line from the server shows that it answers.
    void startProbing();
    void stopProbing();
    void noticeServerLine();
    void sendProbe();
    void probeUnanswered();

    std::unique_ptr<Ui::Tarvo> m_ui;
    QTcpSocket *m_socket;
    std::unique_ptr<ConnectStat> m_status;
    std::atomic<int> m_state{0};
    QTimer *m_logInTimer;
    QTimer *m_reconnectTimer;
    Backoff m_backoff; // off until set: the main window sets it from the configuration
    QDeadlineTimer m_reconnectDeadline{QDeadlineTimer::Forever};
    QTimer *m_probeIdleTimer = nullptr;
    QTimer *m_probeDeadlineTimer = nullptr;
    QString m_probeCommand;
    bool m_wanted = false; // a connection was asked for and the operator has not disconnected
    LineAssembler m_lines;
    bool m_refusing = false; // the server's reply was not an acceptance: read nothing more
    bool m_moreLinesQueued = false;
    bool m_inTakeLines = false;
    // The server closed the connection while lines it sent were still waiting: they are
    // handled first, then the disconnection.
    bool m_disconnectPending = false;
    bool m_operatorClosing = false; // Disconnect was pressed: what is still waiting is dropped
    // Lines handled in one turn of the event loop; the rest of a burst follows in the next.
    static constexpr int LinesPerTurn = 500;
    QStringList keys;
    bool m_busy = false;
    bool m_logSendingMsg = false;
    CommandTable m_commands;
    QList<QWidget *> m_captions;
};
