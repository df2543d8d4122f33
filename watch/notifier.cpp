/*
 * Turns the NOTIFY_ settings into a NotifySettings and delivers each watch event by up to two
 * independent ways, a child process and an HTTP POST. notify() numbers the event and puts it in
 * one queue per way; startNextCommand() and sendNextPost() drain these queues from the event loop,
 * so the caller does not wait. An attempt ends in succeed() or fail(), which share the record of
 * failures already logged, and then the next entry is started before checkSettled() looks whether
 * anything is left. The post being sent or retried stays at the head of its queue until its
 * outcome is known, so the reply and retry handlers can rely on the head being theirs.
 */
#include "watch/notifier.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

#include "config/configstore.h"
#include "text/textutil.h"

namespace
{
// The channel names go out with the signals and also form the first half of the keys in
// m_reported.
const QString CommandChannel = QStringLiteral("command");
const QString UrlChannel = QStringLiteral("url");
// Used twice by the destructor: as the time all running commands share to end by themselves, and
// as the wait after a kill.
constexpr int EndGraceMs = 2000;

// Ends the command and every process of its group (what a script started and left running).
void killGroup(QProcess *process)
{
    const qint64 pid = process->processId();
    // processId() is 0 when nothing runs, and kill() with 0 would signal this program's own
    // process group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    // Reaches the program itself even if its group could not be signalled.
    process->kill();
}

// Only where a notification goes: the path of such an address often holds its secret.
QString whereTo(const QUrl &url)
{
    // Scheme, host and port remain, which is enough to recognise the receiver in a log line.
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}
} // namespace

// Each setting is checked on its own: one that cannot be used adds a line to `problems` and leaves
// its default in force, without stopping the others.
NotifySettings NotifySettings::fromConfig(const ConfigStore &config)
{
    NotifySettings s;
    // Of several entries the last one counts, as for NOTIFY_BODY and NOTIFY_HEADER below.
    const QStringList commands = config.rests(QStringLiteral("NOTIFY_COMMAND"));
    if (!commands.isEmpty() && !commandItems(commands.last(), &s.command)) {
        // commandItems() may have stored items before it met the open quote; left there, they
        // would make notify() run half a command.
        s.command.clear();
        s.problems << Notifier::tr(
            "NOTIFY_COMMAND has a quote that is not closed; no command is run.");
    }
    const QStringList bodies = config.rests(QStringLiteral("NOTIFY_BODY"));
    if (!bodies.isEmpty()) {
        const QStringList items = splitItems(bodies.last());
        // value(0) yields an empty string for an empty list, so a blank setting ends in the
        // problem branch. The form is compared in lower case, while the field name keeps its
        // spelling.
        const QString form = items.value(0).toLower();
        static const QRegularExpression FieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
        if (form == QLatin1String("text")) {
            s.body = NotifySettings::Body::Text;
        } else if (form == QLatin1String("field") && items.size() == 2 &&
                   FieldName.match(items.at(1)).hasMatch()) {
            s.body = NotifySettings::Body::Field;
            s.bodyField = items.at(1);
        } else if (form != QLatin1String("json") || items.size() != 1) {
            s.problems << Notifier::tr("NOTIFY_BODY is \"json\", \"text\" or \"field NAME\"; the "
                                       "event's JSON is posted.");
        }
    }
    const QString caFile = config.value(QStringLiteral("NOTIFY_CA_FILE")).trimmed();
    if (!caFile.isEmpty()) {
        QFile f(caFile);
        // A file that cannot be opened gives the same empty list as one without a certificate, so
        // both end in the one message below.
        s.caCertificates = f.open(QIODevice::ReadOnly)
                               ? QSslCertificate::fromData(f.readAll(), QSsl::Pem)
                               : QList<QSslCertificate>();
        if (s.caCertificates.isEmpty())
            s.problems << Notifier::tr("NOTIFY_CA_FILE [%1] holds no PEM certificate; only the "
                                       "system's authorities are trusted.")
                              .arg(caFile);
    }
    const QStringList headers = config.rests(QStringLiteral("NOTIFY_HEADER"));
    if (!headers.isEmpty()) {
        QString line = headers.last().trimmed();
        // Strips one pair of quotes around the whole header; quotes further inside are left as
        // they are.
        if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
            line = line.mid(1, line.size() - 2);
        // The first colon divides, so "X-Key: a:b" gives the name "X-Key" and the value "a:b". A
        // colon at position 0 leaves the name empty, which Token then rejects.
        const qsizetype colon = line.indexOf(u':');
        static const QRegularExpression Token(QStringLiteral("^[A-Za-z0-9!#$%&'*+.^_`|~-]+$"));
        const QString name = colon > 0 ? line.left(colon).trimmed() : QString();
        const QString value = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
        // Headers that sendNextPost() sets itself or that belong to the connection and the framing
        // of the body; a second source for them would conflict. Header names ignore case, hence
        // the lower-case comparison.
        static const QStringList Own{
            QStringLiteral("content-type"), QStringLiteral("content-length"),
            QStringLiteral("host"),         QStringLiteral("user-agent"),
            QStringLiteral("connection"),   QStringLiteral("transfer-encoding")};
        // Printable ASCII only: a line break in the value would start another header. An empty
        // value is refused too.
        bool plain = !value.isEmpty();
        for (const QChar c : value)
            plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
        if (Token.match(name).hasMatch() && plain && !Own.contains(name.toLower())) {
            s.headerName = name.toLatin1();
            s.headerValue = value.toLatin1();
        } else {
            // Nothing of the line itself: it may hold a secret.
            s.problems << Notifier::tr(
                "NOTIFY_HEADER is not one header \"Name: value\" that may be "
                "sent; no header is added.");
        }
    }
    const QString url = config.value(QStringLiteral("NOTIFY_URL")).trimmed();
    if (!url.isEmpty()) {
        const QUrl u(url, QUrl::StrictMode);
        // Only an address that passes reaches s.url; its validity later decides whether the
        // Notifier creates a network manager at all.
        if (u.isValid() &&
            (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) &&
            !u.host().isEmpty())
            s.url = u;
        else
            s.problems << Notifier::tr(
                "NOTIFY_URL is not an http or https address; nothing is posted.");
    }
    bool ok = false;
    const int timeout =
        config.value(QStringLiteral("NOTIFY_TIMEOUT_SEC"), QStringLiteral("10")).toInt(&ok);
    // One limit serves both ways, as a command's running time and as a POST's transfer time-out:
    // 10 becomes 10000 ms.
    if (ok && timeout > 0)
        s.timeoutMs = timeout * 1000;
    else
        s.problems << Notifier::tr(
            "NOTIFY_TIMEOUT_SEC is not a positive whole number; 10 s are used.");
    const QString ahead = config.value(QStringLiteral("NOTIFY_AHEAD_MIN")).trimmed();
    // A blank setting keeps aheadMin at 0 without a complaint.
    if (!ahead.isEmpty()) {
        const int minutes = ahead.toInt(&ok);
        if (ok && minutes >= 0)
            s.aheadMin = minutes;
        else
            s.problems << Notifier::tr(
                "NOTIFY_AHEAD_MIN is not a whole number of minutes; no early notice.");
    }
    return s;
}

// Goes through the line once with two flags: `quoted` inside quotes, `inItem` once an item has
// begun. Quotes may open in the middle of an item, so a"b c"d is the single item "ab cd". On
// false, `items` still holds what was complete before the open quote.
bool NotifySettings::commandItems(const QString &line, QStringList *items)
{
    items->clear();
    QString item;
    bool inItem = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // A backslash before any other character stays an ordinary character, and so does
            // every backslash outside quotes. The size check keeps the look ahead within the line.
            if (c == u'\\' && i + 1 < line.size() &&
                (line.at(i + 1) == u'"' || line.at(i + 1) == u'\\')) {
                item += line.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                item += c;
            }
        } else if (c.isSpace()) {
            if (inItem)
                *items << item;
            item.clear();
            inItem = false;
        } else if (c == u'"') {
            quoted = true;
            // Set at the quote itself, so that "" yields an empty argument instead of nothing.
            inItem = true;
        } else {
            item += c;
            inItem = true;
        }
    }
    if (quoted)
        return false;
    if (inItem)
        *items << item;
    return true;
}

Notifier::Notifier(const NotifySettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // m_net stays null without a usable address; notify() takes that as "do not post".
    if (m_settings.url.isValid())
        m_net = new QNetworkAccessManager(this);
    m_retry.setSingleShot(true);
    // m_postBusy stays true through the pause, so a new event cannot send the head early. Here it
    // is released and the same head is sent again.
    connect(&m_retry, &QTimer::timeout, this, [this] {
        m_postBusy = false;
        sendNextPost();
    });
}

Notifier::~Notifier()
{
    QElapsedTimer clock;
    // One clock for all commands: if the first takes 1500 ms to end, the next has 500 ms left
    // before it is killed.
    clock.start();
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // Nothing of this object may be reached from their ends any more.
        disconnect(process, nullptr, nullptr, nullptr);
        // A command that has ended remains a child until its deleteLater() is carried out.
        if (process->state() == QProcess::NotRunning)
            continue;
        if (!process->waitForFinished(int(std::max<qint64>(0, EndGraceMs - clock.elapsed())))) {
            killGroup(process);
            process->waitForFinished(EndGraceMs);
        }
    }
}

int Notifier::settleBoundMs() const
{
    // With the default settings a post takes at most 4 x 10000 ms of attempts and 2000 + 4000 +
    // 8000 ms of pauses, 54000 ms together. The shift is capped at 10 as in sendNextPost(), and
    // the two must stay alike.
    int each = m_settings.timeoutMs * (m_settings.retries + 1);
    for (int i = 0; i < m_settings.retries; ++i)
        each += m_settings.backoffMs << std::min(i, 10);
    const int posts = int(m_posts.size()) * each;
    // Commands run MaxRunning at a time, each within its limit.
    const int rounds = (m_running + int(m_waiting.size()) + MaxRunning - 1) / MaxRunning;
    // Both ways proceed side by side, so the slower one decides. Two posts at the defaults (108000
    // ms) with one command running and one waiting (2 rounds, 20000 ms) give 109000 ms, slack
    // included.
    return std::max(posts, rounds * m_settings.timeoutMs) + 1000;
}

void Notifier::notify(const WatchEvent &event)
{
    // One number per event, rising, the same by both ways: a receiver can tell a copy (a POST
    // that timed out here after it had arrived there, and was sent again) and the order.
    WatchEvent numbered = event;
    // The counter is raised first, so the numbers begin at 1 for each Notifier.
    numbered.json.insert(QStringLiteral("id"), qint64(++m_lastId));
    if (!m_settings.command.isEmpty())
        runCommand(numbered);
    if (m_net)
        queuePost(numbered);
}

namespace
{
// Events that undo each other: a later one makes an earlier one still being retried stale.
bool undoes(const QString &later, const QString &earlier)
{
    return (later == QLatin1String("back") && earlier == QLatin1String("held")) ||
           (later == QLatin1String("held") && earlier == QLatin1String("back"));
}

// What a repeat may change: no answer, a time-out, a server's trouble, or "later".
bool worthRetrying(QNetworkReply::NetworkError error, int status)
{
    if (status == 408 || status == 429 || status >= 500)
        return true;
    // Any other status is a definite answer that a repeat would not change: a 404 fails at once.
    // Status 0 means that no HTTP answer came, and then the network error decides.
    if (status != 0)
        return false;
    return error != QNetworkReply::NoError;
}
} // namespace

void Notifier::queuePost(const WatchEvent &event)
{
    // The head may be dropped only during its pause. While it is under way, its reply handler
    // still expects to find it there. A dropped post is reported neither as delivered nor as
    // failed.
    if (!m_posts.isEmpty() && m_retry.isActive() && undoes(event.kind, m_posts.head().kind)) {
        m_retry.stop();
        m_posts.dequeue();
        // The stopped timer would have cleared this flag; left set, it would block the queue for
        // good.
        m_postBusy = false;
    }
    // When the queue is full, the new event is refused and the older ones are kept. The post under
    // way counts towards the limit.
    if (m_posts.size() >= MaxQueued) {
        fail(event.kind, UrlChannel, tr("too many notifications are waiting"));
        return;
    }
    Post p;
    p.kind = event.kind;
    const QString text = event.json.value(QStringLiteral("text")).toString();
    switch (m_settings.body) {
    case NotifySettings::Body::Json:
        // The body is built once, here, so every retry sends the same bytes with the same id.
        p.body = QJsonDocument(event.json).toJson(QJsonDocument::Compact);
        p.type = QByteArrayLiteral("application/json");
        break;
    case NotifySettings::Body::Text:
        p.body = text.toUtf8();
        p.type = QByteArrayLiteral("text/plain; charset=utf-8");
        break;
    case NotifySettings::Body::Field:
        p.body =
            QJsonDocument(QJsonObject{{m_settings.bodyField, text}}).toJson(QJsonDocument::Compact);
        p.type = QByteArrayLiteral("application/json");
        break;
    }
    m_posts.enqueue(p);
    sendNextPost();
}

void Notifier::checkSettled()
{
    // Callers start the next entry first, so this holds only when both queues are empty and no
    // command runs.
    if (inFlight() == 0)
        emit settled();
}

void Notifier::runCommand(const WatchEvent &event)
{
    // Running commands have already left m_waiting, so MaxQueued may wait besides them.
    if (m_waiting.size() >= MaxQueued) {
        fail(event.kind, CommandChannel, tr("too many notifications are waiting"));
        return;
    }
    m_waiting.enqueue(event);
    startNextCommand();
}

void Notifier::startNextCommand()
{
    while (m_running < MaxRunning && !m_waiting.isEmpty()) {
        const WatchEvent event = m_waiting.dequeue();
        // Being a direct child of this object is what lets the destructor find it.
        auto *process = new QProcess(this);
        // A group of its own, so that its time limit ends what it started too.
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        auto *limit = new QTimer(process);
        limit->setSingleShot(true);
        const QString kind = event.kind;
        // Shared by the copies of `finish` in both connections below, so one command is counted
        // and reported once; a second pass would lower m_running twice.
        auto done = std::make_shared<bool>(false);
        auto finish = [this, process, kind, done](bool ok, const QString &why) {
            if (*done)
                return;
            *done = true;
            --m_running;
            if (ok)
                succeed(kind, CommandChannel);
            else
                fail(kind, CommandChannel, why);
            process->deleteLater();
            // Put off to the event loop because `finish` can run inside start(), within the loop
            // above; starting the next command from here would nest the calls.
            QTimer::singleShot(0, this, [this] {
                startNextCommand();
                checkSettled();
            });
        };
        // A killed command ends as CrashExit; this flag lets the handler report the time limit
        // instead of a crash.
        auto timedOut = std::make_shared<bool>(false);
        connect(limit, &QTimer::timeout, process, [process, timedOut] {
            *timedOut = true;
            killGroup(process); // its end comes as finished
        });
        connect(process, &QProcess::errorOccurred, process,
                [process, finish](QProcess::ProcessError error) {
                    // No finished signal follows a failed start, so it must be ended here. After
                    // other errors the outcome is taken from finished.
                    if (error == QProcess::FailedToStart)
                        finish(false, tr("it cannot be started: %1").arg(process->errorString()));
                });
        connect(process, &QProcess::finished, process,
                [this, finish, timedOut](int code, QProcess::ExitStatus status) {
                    if (*timedOut)
                        finish(false,
                               tr("it took longer than %1 s").arg(m_settings.timeoutMs / 1000.0));
                    else if (status == QProcess::CrashExit)
                        finish(false, tr("it crashed"));
                    else if (code != 0)
                        finish(false, tr("it ended with exit status %1").arg(code));
                    else
                        finish(true, QString());
                });
        // Raised before start(), since a failed start may call `finish` at once, which lowers it
        // again.
        ++m_running;
        limit->start(m_settings.timeoutMs);
        process->start(m_settings.command.first(), m_settings.command.mid(1));
        // Already done means that start() failed on the spot and there is no program to write to.
        if (!*done) {
            process->write(QJsonDocument(event.json).toJson(QJsonDocument::Compact) + '\n');
            // Gives the command the end of its input once the event has been written; one that
            // reads to the end would otherwise hang until its limit.
            process->closeWriteChannel();
        }
    }
}

void Notifier::sendNextPost()
{
    if (m_postBusy || m_posts.isEmpty())
        return;
    m_postBusy = true; // one at a time: the receiver gets them in order
    const Post &p = m_posts.head();
    QNetworkRequest request(m_settings.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, p.type);
    if (!m_settings.headerName.isEmpty())
        request.setRawHeader(m_settings.headerName, m_settings.headerValue);
    if (!m_settings.caCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Added to the default configuration, so the system's authorities remain in force.
        tls.addCaCertificates(m_settings.caCertificates);
        request.setSslConfiguration(tls);
    }
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Vimbrel"));
    request.setTransferTimeout(m_settings.timeoutMs);
    QNetworkReply *reply = m_net->post(request, p.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QString kind = m_posts.head().kind;
        // Without an HTTP answer the attribute is unset and reads as 0, which worthRetrying()
        // relies on.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            // The queue and the flag are brought up to date before the signal, so a slot that
            // calls notify() finds them consistent.
            m_posts.dequeue();
            m_postBusy = false;
            succeed(kind, UrlChannel);
            sendNextPost();
            checkSettled();
            return;
        }
        Post &head = m_posts.head();
        // `attempt` counts the retries made so far. With 3 retries and 2000 ms the pauses are
        // 2000, 4000 and 8000 ms, and the fourth failure is final. m_postBusy stays set, so later
        // posts wait behind this one.
        if (head.attempt < m_settings.retries && worthRetrying(reply->error(), status)) {
            m_retry.start(m_settings.backoffMs << std::min(head.attempt, 10));
            ++head.attempt;
            emit retrying(kind, head.attempt);
            return;
        }
        // The error text names the whole address; the log gets only where it goes.
        QString why = status != 0 ? tr("the answer was HTTP %1").arg(status) : reply->errorString();
        why.replace(m_settings.url.toString(), whereTo(m_settings.url));
        // The error text may name the address with or without its user info, so both spellings are
        // replaced.
        why.replace(m_settings.url.toString(QUrl::RemoveUserInfo), whereTo(m_settings.url));
        if (!m_settings.headerValue.isEmpty())
            why.replace(QString::fromLatin1(m_settings.headerValue), QStringLiteral("…"));
        m_posts.dequeue();
        m_postBusy = false;
        fail(kind, UrlChannel, why);
        sendNextPost();
        checkSettled();
    });
}

void Notifier::succeed(const QString &kind, const QString &channel)
{
    // Forgets the logged failure, so the next one of this kind by this channel is logged again.
    m_reported.remove(channel + QLatin1Char('|') + kind);
    emit delivered(kind, channel);
}

// Every failure is signalled and kept in m_failures, but only the first per channel and kind is
// logged until succeed() clears the key: three failed posts of "held" in a row give three signals
// and one log line.
void Notifier::fail(const QString &kind, const QString &channel, const QString &why)
{
    emit failed(kind, channel, why);
    // Makes room by dropping the oldest, so the list holds the latest MaxFailuresKept.
    if (m_failures.size() >= MaxFailuresKept)
        m_failures.removeFirst();
    m_failures
        << (channel == CommandChannel
                ? tr("\"%1\" by NOTIFY_COMMAND: %2").arg(kind, why)
                : tr("\"%1\" to NOTIFY_URL [%2]: %3").arg(kind, whereTo(m_settings.url), why));
    const QString key = channel + QLatin1Char('|') + kind;
    if (m_reported.value(key))
        return;
    m_reported.insert(key, true);
    if (channel == CommandChannel) {
        // Names the program alone, without its arguments.
        emit log(tr("The notification \"%1\" by NOTIFY_COMMAND [%2] failed: %3")
                     .arg(kind, m_settings.command.value(0), why));
    } else {
        emit log(tr("The notification \"%1\" to NOTIFY_URL [%2] failed: %3")
                     .arg(kind, whereTo(m_settings.url), why));
    }
}
