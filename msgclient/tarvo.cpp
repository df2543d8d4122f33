#include "msgclient/tarvo.h"

#include "msgclient/connectstat.h"
#include "msgclient/serverhistory.h"
#include "ui_Tarvo.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace
{
// Qt reads at most this much from the system before we take it; our line limit then bounds
// the rest.
constexpr qint64 SocketReadBufferSize = 256 * 1024;
// A key file is a few short lines; anything bigger was named by mistake.
constexpr qint64 MaxKeyFileSize = 1024 * 1024;
const QColor SentLineColor(0, 200, 120);
} // namespace

Tarvo::Tarvo(QWidget *parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::Tarvo>()),
      m_status(std::make_unique<ConnectStat>()), m_commands(CommandTable::standard())
{
    AMsg::registerMetaType();
    m_ui->setupUi(this);
    m_captions = {m_ui->L01, m_ui->L02, m_ui->L03, m_ui->L04, m_ui->L05, m_ui->L06};

    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(SocketReadBufferSize);
    m_logInTimer = new QTimer(this);
    m_logInTimer->setSingleShot(true);
    m_logInTimer->setInterval(DefaultLogInTimeoutMs);
    connect(m_logInTimer, &QTimer::timeout, this, &Tarvo::logInTimedOut);
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &Tarvo::startConnecting);
    m_probeIdleTimer = new QTimer(this);
    m_probeIdleTimer->setSingleShot(true);
    m_probeIdleTimer->setInterval(0);
    connect(m_probeIdleTimer, &QTimer::timeout, this, &Tarvo::sendProbe);
    m_probeDeadlineTimer = new QTimer(this);
    m_probeDeadlineTimer->setSingleShot(true);
    m_probeDeadlineTimer->setInterval(DefaultProbeDeadlineMs);
    connect(m_probeDeadlineTimer, &QTimer::timeout, this, &Tarvo::probeUnanswered);

    m_status->attach(m_ui->statusL, m_ui->connectB);
    connect(m_status.get(), &ConnectStat::askConnect, this, &Tarvo::connectToTarvo);
    connect(m_status.get(), &ConnectStat::askDisconnect, this, &Tarvo::connectToTarvo);
    connect(m_socket, &QTcpSocket::connected, this, &Tarvo::connectedToTarvo);
    connect(m_socket, &QTcpSocket::disconnected, this, &Tarvo::disconnectedFromTarvo);
    connect(m_socket, &QTcpSocket::readyRead, this, &Tarvo::receive);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Tarvo::socketFailed);
    connect(m_ui->hostLE, &QLineEdit::editingFinished, this, &Tarvo::newHost);
    connect(m_ui->portLE, &QLineEdit::editingFinished, this, &Tarvo::newPort);

    setStatus(ConnectStat::Disconnected);
    setBusy(false);
}

Tarvo::~Tarvo()
{
    // Closed here rather than on destroyed(): by then this object is no longer a Tarvo.
    // Nobody hears of the disconnection any more.
    m_socket->disconnect(this);
    closeConnection();
    delete m_socket;
}

QString Tarvo::nodeName() const
{
    return m_ui->nameOnTarvoLE->text();
}
QString Tarvo::keyFileName() const
{
    return m_ui->keyFileLE->text();
}
QString Tarvo::host() const
{
    return m_ui->hostLE->text();
}
QString Tarvo::portText() const
{
    return m_ui->portLE->text();
}
void Tarvo::setNodeName(const QString &name)
{
    m_ui->nameOnTarvoLE->setText(name);
}
void Tarvo::setKeyFileName(const QString &fileName)
{
    m_ui->keyFileLE->setText(fileName);
}
void Tarvo::setHost(const QString &host)
{
    m_ui->hostLE->setText(host);
}
void Tarvo::setPortText(const QString &port)
{
    m_ui->portLE->setText(port);
}

void Tarvo::setLogInTimeout(int ms)
{
    m_logInTimer->setInterval(ms);
}

void Tarvo::setReconnectDelays(int firstMs, int maxMs)
{
    m_backoff.setDelays(firstMs, maxMs);
    if (!m_backoff.enabled())
        m_reconnectTimer->stop();
}

bool Tarvo::reconnectPending() const
{
    return m_reconnectTimer->isActive();
}

int Tarvo::reconnectRemainingMs() const
{
    return m_reconnectTimer->isActive() ? m_reconnectTimer->remainingTime() : -1;
}

void Tarvo::setReconnectDeadline(QDeadlineTimer deadline)
{
    m_reconnectDeadline = deadline;
    // A wait already under way is cut too.
    if (!m_reconnectTimer->isActive())
        return;
    const int remaining = m_reconnectTimer->remainingTime();
    const int fitted = fitToDeadline(remaining);
    if (fitted < remaining)
        m_reconnectTimer->start(fitted);
}

int Tarvo::fitToDeadline(int delayMs)
{
    // The last attempt comes this long before the deadline, so that the log-in and the target's
    // greeting can follow in time; attempts come no closer together than the shortest wait.
    constexpr qint64 LastTryLeadMs = 2000;
    constexpr qint64 ShortestWaitMs = 250;
    if (m_reconnectDeadline.isForever())
        return delayMs;
    const qint64 latest = m_reconnectDeadline.remainingTime() - LastTryLeadMs;
    if (delayMs <= latest || delayMs <= ShortestWaitMs)
        return delayMs;
    return int(std::max(latest, ShortestWaitMs));
}

void Tarvo::setStatus(int state)
{
    m_state.store(state, std::memory_order_release);
    m_status->setState(state);
}

void Tarvo::connectToTarvo()
{
    if (m_disconnectPending)
        takeSomeLines(INT_MAX); // the lines of the old connection come before a new one
    if (connectionState() == ConnectStat::Connected) {
        m_wanted = false; // the operator ends the connection: it stays ended
        m_reconnectTimer->stop();
        m_operatorClosing = true;
        m_socket->close();
        m_operatorClosing = false;
        return;
    }
    m_wanted = true;
    m_backoff.reset();
    startConnecting();
}

void Tarvo::startConnecting()
{
    m_reconnectTimer->stop();
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
    case QAbstractSocket::ClosingState:
        return; // the key exchange is under way, or the socket is closing
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        m_socket->abort(); // a new request replaces an attempt still in progress
        break;
    default:
        break;
    }
    bool ok = false;
    const int port = portText().trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        emit log(
            tr("Port [%1] is not a port number from 1 to 65535; not connecting.").arg(portText()));
        return;
    }
    m_lines.clear();
    m_refusing = false;
    m_socket->connectToHost(host(), quint16(port), QIODevice::ReadWrite,
                            QAbstractSocket::AnyIPProtocol);
    m_logInTimer->start();
}

void Tarvo::socketFailed()
{
    // A connection that could not be made (refused, no such host) reports no disconnection.
    if (m_socket->state() == QAbstractSocket::UnconnectedState && !isConnected() &&
        !m_disconnectPending)
        scheduleReconnect();
}

void Tarvo::scheduleReconnect()
{
    if (!m_wanted || !m_backoff.enabled() || m_reconnectTimer->isActive() || isConnected())
        return;
    const int doubled = m_backoff.nextDelayMs();
    const int delay = fitToDeadline(doubled);
    if (delay < doubled)
        emit log(tr("Connecting to Tarvo at [%1:%2] again in %3 s, before the time allowed for it "
                    "ends.")
                     .arg(host(), portText())
                     .arg(delay / 1000.0));
    else
        emit log(tr("Connecting to Tarvo at [%1:%2] again in %3 s.")
                     .arg(host(), portText())
                     .arg(delay / 1000.0));
    m_reconnectTimer->start(delay);
}

void Tarvo::connectedToTarvo()
{
    // One line is one write; do not let the system hold it back waiting for more.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void Tarvo::disconnectedFromTarvo()
{
    m_logInTimer->stop();
    if (isConnected() && !m_operatorClosing && !m_refusing) {
        // The socket still holds what the server sent before it closed; an end event may be
        // among it, so every line is handled before the disconnection is.
        m_lines.append(m_socket->readAll());
        m_disconnectPending = true;
        if (!m_inTakeLines && !m_moreLinesQueued)
            takeSomeLines(LinesPerTurn);
        return;
    }
    finishDisconnection();
}

void Tarvo::finishDisconnection()
{
    m_disconnectPending = false;
    m_lines.clear();
    m_refusing = false;
    const bool wasConnected = isConnected();
    stopProbing();
    setStatus(ConnectStat::Disconnected);
    emit tarvoIsNotReady();
    // An overnight run must leave a trace of the moment the server went away.
    if (wasConnected)
        emit log(tr("Disconnected from Tarvo"));
    scheduleReconnect();
}

void Tarvo::closeConnection()
{
    if (connectionState() == ConnectStat::Connected)
        m_socket->close();
}

void Tarvo::receive()
{
    // A turn is queued for the lines of a burst left over: it reads the rest, in order.
    if (m_moreLinesQueued)
        return;
    takeLines();
}

void Tarvo::takeLines()
{
    takeSomeLines(LinesPerTurn);
}

void Tarvo::takeSomeLines(int budget)
{
    m_moreLinesQueued = false;
    const bool outer = !m_inTakeLines;
    m_inTakeLines = true;
    QByteArray raw;
    do {
        const QByteArray data = m_socket->readAll();
        if (m_refusing) {
            m_inTakeLines = !outer;
            return;
        }
        m_lines.append(data);
        while (budget > 0 && !m_refusing &&
               (m_disconnectPending || m_socket->state() == QAbstractSocket::ConnectedState) &&
               m_lines.takeLine(raw)) {
            --budget;
            const QString line = AMsg::decodeLine(raw);
            emit vlog(tr("msg from tarvo[%1]").arg(line.simplified()));
            switch (connectionState()) {
            case ConnectStat::Disconnected:
                exchangeKey(line);
                break;
            case ConnectStat::Connecting:
                checkAcceptance(line);
                break;
            default:
                noticeServerLine();
                handleLine(line);
                break;
            }
        }
        if (m_lines.overflowed()) {
            m_inTakeLines = !outer;
            dropOverlongLine();
            return;
        }
    } while (budget > 0 && m_socket->bytesAvailable() > 0);
    m_inTakeLines = !outer;
    if (!outer)
        return; // the outer turn goes on with what is left
    if (budget > 0 && m_disconnectPending) {
        finishDisconnection();
    } else if (budget == 0) {
        // A burst is taken in slices so that the window keeps repainting; what the server
        // sends meanwhile waits in the socket's bounded buffer.
        m_moreLinesQueued = true;
        QMetaObject::invokeMethod(this, &Tarvo::takeLines, Qt::QueuedConnection);
    }
}

void Tarvo::exchangeKey(const QString &challenge)
{
    keys.clear();
    const QFileInfo info(keyFileName());
    const QString path = info.absoluteFilePath();
    emit log(tr("opening key file [%1]").arg(path));
    QFile file(path);
    // Only a plain file of key size: a device or a pipe named here would be read without end.
    if (!keyFileName().isEmpty() && info.isFile() && info.size() <= MaxKeyFileSize &&
        file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        QString key;
        while (in.readLineInto(&key))
            keys << key.simplified();
    } else {
        emit log(tr("Can't open key file [%1]").arg(path));
    }
    if (keys.isEmpty()) {
        emit log(tr("I have no key to exchange with Tarvo."));
    } else {
        bool ok = false;
        const int n = challenge.trimmed().toInt(&ok);
        int i = (ok ? n : 0) % int(keys.size());
        if (i < 0)
            i += int(keys.size()); // a negative challenge still picks a key of the file
        m_socket->write(AMsg::encodeLine(nodeName() + u' ' + keys.at(i)));
        emit log(tr("sending key [%1][%2]").arg(nodeName()).arg(i));
    }
    setStatus(ConnectStat::Connecting);
}

void Tarvo::checkAcceptance(const QString &line)
{
    if (line.startsWith(QStringLiteral("System>%1 Ok:").arg(nodeName()))) {
        m_logInTimer->stop();
        m_backoff.reset();
        setStatus(ConnectStat::Connected);
        startProbing();
        emit tarvoIsReady();
        emit log(tr("Connected To Tarvo"));
        return;
    }
    emit log(tr("Tarvo did not accept the key: [%1]").arg(line.simplified()));
    m_refusing = true;
    m_socket->disconnectFromHost();
}

void Tarvo::dropOverlongLine()
{
    emit log(tr("Tarvo sent a line longer than %1 bytes; closing the connection.")
                 .arg(m_lines.maxLineLength()));
    m_lines.clear();
    if (m_disconnectPending)
        finishDisconnection();
    else
        m_socket->abort();
}

void Tarvo::logInTimedOut()
{
    if (isConnected() || m_socket->state() == QAbstractSocket::UnconnectedState)
        return; // logged in, or the attempt has already failed by itself
    emit log(tr("Tarvo at [%1:%2] did not complete the log-in within %3 s; closing the connection.")
                 .arg(host(), portText())
                 .arg(m_logInTimer->interval() / 1000.0));
    m_lines.clear();
    m_socket->abort(); // reports the disconnection when the TCP connection was made
    scheduleReconnect();
}

QString Tarvo::send(const QString &node, const QString &channel, const QString &to,
                    const QString &body)
{
    QString line = AMsg::buildLine(node, channel, to, body);
    // A line end inside a value would start a second message of the peer's choosing.
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    if (!isConnected() || m_socket->state() != QAbstractSocket::ConnectedState)
        return tr("Tarvo is not ready (%1)").arg(line);
    // One header only: a ">" or a blank in a name would begin a second one.
    if (!isPlainName(node) || !isPlainName(channel) || !isPlainName(to)) {
        emit log(tr("**** Not sent, the sender or the addressee is not a plain name: %1").arg(line),
                 Qt::red);
        return tr("Not sent (%1)").arg(line);
    }
    const QByteArray bytes = AMsg::encodeLine(line);
    if (bytes.size() > MaxSentLineLength) {
        emit log(tr("**** Not sent, a line of %1 bytes is longer than the server takes: %2")
                     .arg(bytes.size())
                     .arg(line),
                 Qt::red);
        return tr("Not sent (%1)").arg(line);
    }
    m_socket->write(bytes);
    // As the wire carries it: a character outside Latin-1 went as "?".
    const QString sent = QString::fromLatin1(bytes.chopped(1));
    if (m_logSendingMsg)
        emit log(tr("---- Snd %1").arg(sent), SentLineColor);
    return sent;
}

void Tarvo::setBusy(bool f)
{
    if (f != m_busy)
        sendEvent(QString(), QStringLiteral("ChangedIsBusy %1").arg(f ? 1 : 0));
    m_busy = f;
}

void Tarvo::sendOk(const AMsg &aMsg)
{
    sendAns(aMsg, QStringLiteral("Ok:"));
}

void Tarvo::sendAns(const AMsg &aMsg, const QString &ans)
{
    emit sendingAnsToTarvo(
        send(aMsg.toNode, aMsg.toCh, aMsg.from, AMsg::answerBody(aMsg.msgName, ans)));
}

void Tarvo::sendEvent(const QString &fromCh, const QString &event)
{
    emit sendingEventToTarvo(
        send(nodeName(), fromCh, QStringLiteral("System"), AMsg::eventBody(event)));
}

void Tarvo::sendCmd(const QString &fromCh, const QString &to, const QString &cmd)
{
    sendCmdV(fromCh, to, cmd, QString());
}

void Tarvo::sendCmdV(const QString &fromCh, const QString &to, const QString &cmd,
                     const QString &val)
{
    emit sendingAskToTarvo(send(nodeName(), fromCh, to, AMsg::commandBody(cmd, val)));
}

void Tarvo::newHost()
{
    ServerHistory().recordHost(host());
}

void Tarvo::newPort()
{
    ServerHistory().recordPort(portText());
}
