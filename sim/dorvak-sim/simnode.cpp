#include "sim/dorvak-sim/simnode.h"

#include "sim/dorvak-sim/login.h"
#include "sim/dorvak-sim/simmessage.h"

#include <QTimer>

#include <cstdio>
#include <utility>

namespace
{
constexpr int MaxHeldEvents = 10000;

void say(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("dorvak-sim: ") + text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}
} // namespace

SimNode::SimNode(const SimOptions &options, QObject *parent)
    : QObject(parent), options_(options), timeline_(this),
      model_(
          timeline_, [this](const QString &e) { sendEvent(e); }, options.timeScale, options.faults)
{
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::readyRead, this, &SimNode::receive);
    // An event written right after an answer must not wait for the server's delayed
    // acknowledgement.
    connect(socket_, &QTcpSocket::connected, this,
            [this] { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    connect(socket_, &QTcpSocket::disconnected, this,
            [this] { gone(QStringLiteral("the server closed the connection")); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_->state() == QAbstractSocket::UnconnectedState)
            gone(socket_->errorString());
    });
}

bool SimNode::init(QString &error)
{
    if (!readKeys(options_.keyFile, keys_)) {
        error = QStringLiteral("cannot read the key file [%1]").arg(options_.keyFile);
        return false;
    }
    if (keys_.isEmpty()) {
        error = QStringLiteral("the key file [%1] holds no key").arg(options_.keyFile);
        return false;
    }
    return transcript_.open(options_.transcript, error);
}

void SimNode::start()
{
    connectToServer();
}

void SimNode::connectToServer()
{
    if (stopping_)
        return;
    lines_.clear();
    login_ = Login::AwaitChallenge;
    active_ = true;
    socket_->connectToHost(options_.host, options_.port);
}

void SimNode::shutdown()
{
    stopping_ = true;
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->flush();
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->waitForDisconnected(1000);
    }
    say(QStringLiteral("stopped"));
    emit finished(ExitStopped);
}

void SimNode::gone(const QString &why)
{
    if (!active_ || stopping_)
        return;
    active_ = false;
    login_ = Login::AwaitChallenge;
    if (options_.reconnect) {
        say(QStringLiteral("%1; connecting again in a second").arg(why));
        QTimer::singleShot(1000, this, &SimNode::connectToServer);
        return;
    }
    complain(QStringLiteral("%1 (%2:%3)").arg(why, options_.host).arg(options_.port));
    emit finished(dropped_ ? ExitDropped : ExitServerGone);
}

void SimNode::receive()
{
    lines_.append(socket_->readAll());
    QByteArray bytes;
    for (;;) {
        if (!active_ || socket_->state() != QAbstractSocket::ConnectedState)
            return;
        const LineBuffer::Result r = lines_.take(bytes);
        if (r == LineBuffer::None)
            return;
        if (r == LineBuffer::TooLong) {
            const QString note = QStringLiteral("# dropped an over-long line of %1 bytes")
                                     .arg(QString::fromLatin1(bytes));
            transcript_.write(note);
            complain(note.mid(2));
            continue;
        }
        handleLine(QString::fromUtf8(bytes));
    }
}

void SimNode::handleLine(const QString &line)
{
    transcript_.write(line);
    switch (login_) {
    case Login::AwaitChallenge: {
        const int i = keyIndex(line, int(keys_.size()));
        socket_->write(QStringLiteral("%1 %2\n").arg(options_.name, keys_[i]).toLatin1());
        login_ = Login::AwaitAccept;
        break;
    }
    case Login::AwaitAccept:
        if (line.startsWith(QStringLiteral("System>%1 Ok:").arg(options_.name))) {
            login_ = Login::Done;
            say(QStringLiteral("logged in as %1").arg(options_.name));
            const QStringList held = std::exchange(heldEvents_, {});
            for (const QString &e : held)
                sendEvent(e);
        } else {
            complain(QStringLiteral("login refused: %1").arg(line.left(200)));
            socket_->disconnectFromHost();
        }
        break;
    case Login::Done:
        handleMessage(line);
        break;
    }
}

void SimNode::handleMessage(const QString &line)
{
    const SimMessage m = SimMessage::parse(line);
    if (!m.valid || m.kind != SimMessage::Command || m.from.isEmpty())
        return; // answers and events are only recorded; a command from nobody is not taken
    ++commands_;
    if (m.toNode == options_.name && m.name == QLatin1String("IsBusy")) {
        // Answered by every node's client, whatever the channel.
        answer(m.toCh, m.from, m.name, model_.busy() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (m.toNode == options_.name && m.toCh == QLatin1String("remote")) {
        answer(m.toCh, m.from, m.name, model_.handle(m.name, m.paramText, m.params));
    } else {
        answer(m.toCh, m.from, m.name,
               QStringLiteral("Er: Commands go to %1.remote").arg(options_.name));
    }
    if (options_.disconnectAfter > 0 && commands_ == options_.disconnectAfter && !dropped_) {
        dropped_ = true;
        say(QStringLiteral("dropping the connection after %1 commands").arg(commands_));
        login_ = Login::AwaitChallenge; // from here on events are held for the next login
        socket_->disconnectFromHost();
    }
}

void SimNode::answer(const QString &fromCh, const QString &to, const QString &name,
                     const QString &text)
{
    if (to.isEmpty())
        return; // nobody to answer
    const QString from =
        fromCh.isEmpty() ? options_.name : options_.name + QLatin1Char('.') + fromCh;
    writeLine(QStringLiteral("%1>%2 @%3 %4").arg(from, to, name, text));
}

void SimNode::sendEvent(const QString &event)
{
    if (login_ != Login::Done || socket_->state() != QAbstractSocket::ConnectedState) {
        if (heldEvents_.size() < MaxHeldEvents)
            heldEvents_.append(event);
        return;
    }
    writeLine(QStringLiteral("%1>System _%2").arg(options_.name, event));
}

void SimNode::writeLine(const QString &line)
{
    socket_->write(line.toLatin1() + '\n');
}
