#include "watch/notifier.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "app/configstore.h"
#include "files/textutil.h"

namespace
{
const QString CommandChannel = QStringLiteral("command");
const QString UrlChannel = QStringLiteral("url");
constexpr int EndGraceMs = 2000;

// Only where a notification goes: the path of such an address often holds its secret.
QString whereTo(const QUrl &url)
{
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}
} // namespace

NotifySettings NotifySettings::fromConfig(const ConfigStore &config)
{
    NotifySettings s;
    const QStringList commands = config.rests(QStringLiteral("NOTIFY_COMMAND"));
    if (!commands.isEmpty())
        s.command = splitItems(commands.last());
    const QString url = config.value(QStringLiteral("NOTIFY_URL")).trimmed();
    if (!url.isEmpty()) {
        const QUrl u(url, QUrl::StrictMode);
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
    if (ok && timeout > 0)
        s.timeoutMs = timeout * 1000;
    else
        s.problems << Notifier::tr(
            "NOTIFY_TIMEOUT_SEC is not a positive whole number; 10 s are used.");
    const QString ahead = config.value(QStringLiteral("NOTIFY_AHEAD_MIN")).trimmed();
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

Notifier::Notifier(const NotifySettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    if (m_settings.url.isValid())
        m_net = new QNetworkAccessManager(this);
}

Notifier::~Notifier()
{
    QElapsedTimer clock;
    clock.start();
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // Nothing of this object may be reached from their ends any more.
        disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() == QProcess::NotRunning)
            continue;
        if (!process->waitForFinished(int(std::max<qint64>(0, EndGraceMs - clock.elapsed())))) {
            process->kill();
            process->waitForFinished(EndGraceMs);
        }
    }
}

int Notifier::settleBoundMs() const
{
    int posts = 0;
    if (m_posting > 0) {
        posts = m_settings.timeoutMs * (m_settings.retries + 1);
        for (int i = 0; i < m_settings.retries; ++i)
            posts += m_settings.backoffMs << std::min(i, 10);
    }
    // Commands run MaxRunning at a time, each within its limit.
    const int rounds = (m_running + int(m_waiting.size()) + MaxRunning - 1) / MaxRunning;
    return std::max(posts, rounds * m_settings.timeoutMs) + 1000;
}

void Notifier::notify(const WatchEvent &event)
{
    if (!m_settings.command.isEmpty())
        runCommand(event);
    if (m_net) {
        ++m_posting;
        post(event.kind, QJsonDocument(event.json).toJson(QJsonDocument::Compact), 0);
    }
}

void Notifier::checkSettled()
{
    if (inFlight() == 0)
        emit settled();
}

void Notifier::runCommand(const WatchEvent &event)
{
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
        auto *process = new QProcess(this);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        auto *limit = new QTimer(process);
        limit->setSingleShot(true);
        const QString kind = event.kind;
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
            QTimer::singleShot(0, this, [this] {
                startNextCommand();
                checkSettled();
            });
        };
        auto timedOut = std::make_shared<bool>(false);
        connect(limit, &QTimer::timeout, process, [process, timedOut] {
            *timedOut = true;
            process->kill(); // its end comes as finished
        });
        connect(process, &QProcess::errorOccurred, process,
                [process, finish](QProcess::ProcessError error) {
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
        ++m_running;
        limit->start(m_settings.timeoutMs);
        process->start(m_settings.command.first(), m_settings.command.mid(1));
        if (!*done) {
            process->write(QJsonDocument(event.json).toJson(QJsonDocument::Compact) + '\n');
            process->closeWriteChannel();
        }
    }
}

void Notifier::post(const QString &kind, const QByteArray &body, int attempt)
{
    QNetworkRequest request(m_settings.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Vimbrel"));
    request.setTransferTimeout(m_settings.timeoutMs);
    QNetworkReply *reply = m_net->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind, body, attempt] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            --m_posting;
            succeed(kind, UrlChannel);
            checkSettled();
            return;
        }
        if (attempt < m_settings.retries) {
            const int pause = m_settings.backoffMs << std::min(attempt, 10);
            QTimer::singleShot(pause, this,
                               [this, kind, body, attempt] { post(kind, body, attempt + 1); });
            return;
        }
        // The error text names the whole address; the log gets only where it goes.
        QString why = status != 0 ? tr("the answer was HTTP %1").arg(status) : reply->errorString();
        why.replace(m_settings.url.toString(), whereTo(m_settings.url));
        why.replace(m_settings.url.toString(QUrl::RemoveUserInfo), whereTo(m_settings.url));
        --m_posting;
        fail(kind, UrlChannel, why);
        checkSettled();
    });
}

void Notifier::succeed(const QString &kind, const QString &channel)
{
    m_reported.remove(channel + QLatin1Char('|') + kind);
    emit delivered(kind, channel);
}

void Notifier::fail(const QString &kind, const QString &channel, const QString &why)
{
    emit failed(kind, channel, why);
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
        emit log(tr("The notification \"%1\" by NOTIFY_COMMAND [%2] failed: %3")
                     .arg(kind, m_settings.command.value(0), why));
    } else {
        emit log(tr("The notification \"%1\" to NOTIFY_URL [%2] failed: %3")
                     .arg(kind, whereTo(m_settings.url), why));
    }
}
