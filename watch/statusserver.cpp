#include "watch/statusserver.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

#include "app/configstore.h"
#include "watch/statusboard.h"

namespace
{
using Status = QHttpServerResponder::StatusCode;

const QByteArray JsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray TextType = QByteArrayLiteral("text/plain; charset=utf-8");
const QByteArray HtmlType = QByteArrayLiteral("text/html; charset=utf-8");
// Inline script and style only; the page fetches from here and from nowhere else.
const QByteArray PagePolicy =
    QByteArrayLiteral("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "connect-src 'self'; "
                      "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");

void reply(QHttpServerResponder &r, const QByteArray &body, const QByteArray &type, Status status)
{
    r.write(body,
            {{"Content-Type", type},
             {"Cache-Control", "no-store"},
             {"X-Content-Type-Options", "nosniff"},
             {"Referrer-Policy", "no-referrer"}},
            status);
}

bool isKnownPath(const QString &path)
{
    return path == QLatin1String("/") || path == QLatin1String("/api/status") ||
           path == QLatin1String("/api/entries") || path == QLatin1String("/api/log");
}
} // namespace

StatusServiceSettings StatusServiceSettings::fromConfig(const ConfigStore &config)
{
    StatusServiceSettings s;
    s.enabled = !config.rests(QStringLiteral("STATUS_HTTP_PORT")).isEmpty();
    s.portText = config.value(QStringLiteral("STATUS_HTTP_PORT")).trimmed();
    s.addressText =
        config.value(QStringLiteral("STATUS_HTTP_ADDRESS"), QStringLiteral("127.0.0.1")).trimmed();
    s.token = config.value(QStringLiteral("STATUS_HTTP_TOKEN")).trimmed().toUtf8();
    return s;
}

StatusServer::StatusServer(StatusBoard *board, PageSource page, QObject *parent)
    : QAbstractHttpServer(parent), m_board(board), m_page(std::move(page))
{
}

bool StatusServer::start(const StatusServiceSettings &settings, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    bool ok = false;
    const uint port = settings.portText.toUInt(&ok);
    if (!ok || port > 65535)
        return fail(tr("The status page is not served: STATUS_HTTP_PORT [%1] is not a port number.")
                        .arg(settings.portText));
    QHostAddress address;
    if (settings.addressText.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(settings.addressText))
        return fail(
            tr("The status page is not served: STATUS_HTTP_ADDRESS [%1] is not an IP address.")
                .arg(settings.addressText));
    if (!settings.token.isEmpty() && settings.token.size() < StatusServiceSettings::MinTokenLength)
        return fail(
            tr("The status page is not served: STATUS_HTTP_TOKEN is shorter than %1 characters.")
                .arg(StatusServiceSettings::MinTokenLength));
    if (!address.isLoopback() && settings.token.isEmpty())
        return fail(
            tr("The status page is not served: %1 is not a loopback address, and off loopback "
               "STATUS_HTTP_TOKEN must be set.")
                .arg(address.toString()));

    auto *guard = new RequestGuard(settings.limits, this);
    if (!guard->listen(address, quint16(port))) {
        const QString error = guard->errorString();
        delete guard;
        return fail(tr("The status page is not served: cannot listen on %1 port %2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    }
    m_guard = guard;
    m_token = settings.token;
    bind(guard);
    return true;
}

bool StatusServer::isListening() const
{
    return m_guard && m_guard->isListening();
}
quint16 StatusServer::port() const
{
    return m_guard ? m_guard->serverPort() : 0;
}
QHostAddress StatusServer::address() const
{
    return m_guard ? m_guard->serverAddress() : QHostAddress();
}

bool StatusServer::sameToken(const QByteArray &a, const QByteArray &b)
{
    // Digests of equal length: the loop runs the same whatever the texts and their lengths.
    const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0 && !a.isEmpty();
}

bool StatusServer::authorized(const QHttpServerRequest &request) const
{
    if (m_token.isEmpty())
        return true;
    const QByteArray header = request.value(QByteArrayLiteral("Authorization")).trimmed();
    static const QByteArray Bearer = QByteArrayLiteral("bearer ");
    if (header.size() > Bearer.size() && header.left(Bearer.size()).toLower() == Bearer)
        return sameToken(header.mid(Bearer.size()).trimmed(), m_token);
    const QUrlQuery query = request.query();
    if (query.hasQueryItem(QStringLiteral("token")))
        return sameToken(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(),
                         m_token);
    return false;
}

bool StatusServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder r = makeResponder(request, socket);
    if (!authorized(request)) {
        r.write(QByteArrayLiteral("A token is needed.\n"),
                {{"Content-Type", TextType},
                 {"WWW-Authenticate", "Bearer"},
                 {"Cache-Control", "no-store"}},
                Status::Unauthorized);
        return true;
    }
    const QString path = request.url().path();
    if (!isKnownPath(path)) {
        reply(r, QByteArrayLiteral("Not found.\n"), TextType, Status::NotFound);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        r.write(QByteArrayLiteral("Only GET is served.\n"),
                {{"Content-Type", TextType}, {"Allow", "GET"}, {"Cache-Control", "no-store"}},
                Status::MethodNotAllowed);
        return true;
    }
    if (!m_board) {
        reply(r, QByteArrayLiteral("Not ready.\n"), TextType, Status::ServiceUnavailable);
        return true;
    }
    if (path == QLatin1String("/api/status")) {
        reply(r, m_board->statusReply(), JsonType, Status::Ok);
    } else if (path == QLatin1String("/api/entries")) {
        reply(r, m_board->entriesReply(), JsonType, Status::Ok);
    } else if (path == QLatin1String("/api/log")) {
        const QUrlQuery query = request.query();
        bool ok = true;
        const QString afterText = query.queryItemValue(QStringLiteral("after"));
        const quint64 after = afterText.isEmpty() ? 0 : afterText.toULongLong(&ok);
        int limit = StatusLog::MaxPage;
        if (ok && query.hasQueryItem(QStringLiteral("limit")))
            limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
        if (!ok || limit < 1) {
            reply(r, QByteArrayLiteral("after and limit are whole numbers (limit from 1).\n"),
                  TextType, Status::BadRequest);
            return true;
        }
        reply(r, m_board->logReply(after, limit), JsonType, Status::Ok);
    } else {
        r.write(m_page ? m_page() : QByteArray(),
                {{"Content-Type", HtmlType},
                 {"Cache-Control", "no-store"},
                 {"X-Content-Type-Options", "nosniff"},
                 {"Referrer-Policy", "no-referrer"},
                 {"Content-Security-Policy", PagePolicy}},
                Status::Ok);
    }
    return true;
}

void StatusServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder r = makeResponder(request, socket);
    reply(r, QByteArrayLiteral("Not found.\n"), TextType, Status::NotFound);
}
