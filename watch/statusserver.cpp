/*
 * Serves the run's status over HTTP or HTTPS, read-only. Settings come from the configuration
 * through fromConfig(); start() checks them, opens the listening socket, and fills the token and
 * the list of accepted host names that later requests are judged by. Each request then passes
 * through handleRequest() in a fixed order: host name, token, path, method, and last the board or
 * page source that supplies the body. The replies go out through send(), which also decides the
 * end of the connection. Until start() succeeds there is no guard, and the methods that ask about
 * the listening socket answer with empty values.
 */
#include "watch/statusserver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

#include "config/configstore.h"
#include "watch/statusboard.h"

namespace
{
using Status = QHttpServerResponder::StatusCode;

// The bodies are UTF-8 bytes, and the charset in these types tells the client so.
const QByteArray JsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray TextType = QByteArrayLiteral("text/plain; charset=utf-8");
const QByteArray HtmlType = QByteArrayLiteral("text/html; charset=utf-8");
// Inline script and style only; the page fetches from here and from nowhere else.
const QByteArray PagePolicy =
    QByteArrayLiteral("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "connect-src 'self'; "
                      "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// Writes the reply; a connection that is not to be kept is closed once it has gone out.
void send(QHttpServerResponder &r, QTcpSocket *socket, bool keep, const QByteArray &body,
          Headers headers, Status status)
{
    // headers was passed by value, so this line is added to the call's own copy. It tells the
    // client not to send another request on this connection.
    if (!keep)
        headers.append(std::pair<QByteArray, QByteArray>("Connection", "close"));
    // The order is that of the protocol: status line, headers, body. Content-Length is worked out
    // here from the body, so callers must not put one among their headers.
    r.writeStatusLine(status);
    for (const auto &[key, value] : std::as_const(headers))
        r.writeHeader(key, value);
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeBody(body);
    // Queued, so the socket starts to close on a later turn of the event loop, when the handler
    // that is using it has returned. disconnectFromHost() itself waits until the bytes already
    // written have gone out.
    if (!keep)
        QMetaObject::invokeMethod(socket, &QAbstractSocket::disconnectFromHost,
                                  Qt::QueuedConnection);
}

// send() with the headers shared by the plain replies. no-store matters because the answers change
// during the run: a stored copy would show an old state.
void reply(QHttpServerResponder &r, QTcpSocket *socket, bool keep, const QByteArray &body,
           const QByteArray &type, Status status)
{
    send(r, socket, keep, body,
         {{"Content-Type", type},
          {"Cache-Control", "no-store"},
          {"X-Content-Type-Options", "nosniff"},
          {"Referrer-Policy", "no-referrer"}},
         status);
}

// A Host value split into its name (lower case, an IPv6 address in brackets) and its port
// (-1 when none is given); false when it is no such value.
bool splitHost(const QByteArray &value, QString *name, int *port)
{
    // Examples: "LocalHost:8080" gives localhost and 8080; "[::1]" gives [::1] and -1. The outputs
    // may already have been written when false is returned, so callers must look at the result
    // first.
    const QString text = QString::fromLatin1(value.trimmed()).toLower();
    qsizetype portAt = -1;
    if (text.startsWith(QLatin1Char('['))) {
        // The colons inside the brackets belong to the address, so a port is looked for only after
        // the closing one. In "[::1]:80" the bracket closes at index 4 and the port starts at 6.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        *name = text.left(close + 1);
        if (close + 1 < text.size()) {
            if (text.at(close + 1) != QLatin1Char(':'))
                return false;
            portAt = close + 2;
        }
    } else {
        // An IPv6 address without brackets is refused by way of this first colon: what follows it
        // still holds another colon and fails as a port number below.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        *name = colon < 0 ? text : text.left(colon);
        if (colon >= 0)
            portAt = colon + 1;
    }
    *port = -1;
    if (portAt >= 0) {
        // A colon with nothing after it is refused. The first character must be a digit because
        // toInt() alone would also take "+80".
        bool ok = false;
        const QStringView digits = QStringView(text).mid(portAt);
        *port = digits.toInt(&ok);
        if (!ok || digits.isEmpty() || !digits.front().isDigit() || *port < 0 || *port > 65535)
            return false;
    }
    // A value such as ":80" has a port but no name, and is refused here.
    return !name->isEmpty();
}

// The address as it stands in a Host header or a URL, in the form splitHost() yields, so that the
// two can be compared as texts. The scope, such as %eth0, is removed from the local copy since it
// names an interface of this machine and not part of the address.
QString hostName(QHostAddress address)
{
    address.setScopeId(QString());
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QLatin1Char('[') + address.toString().toLower() + QLatin1Char(']')
               : address.toString();
}

// The certificate (the first of the file; any further ones are its chain) and its key.
bool tlsFromFiles(const QString &certFile, const QString &keyFile, QSslConfiguration *tls,
                  QString *problem)
{
    // start() calls this when at least one of the two is given, so one without the other ends here
    // with a message.
    if (certFile.isEmpty() || keyFile.isEmpty()) {
        *problem = StatusServer::tr("STATUS_HTTP_CERT and STATUS_HTTP_KEY go together.");
        return false;
    }
    // A file that cannot be opened leaves the chain empty and so gets the same message as a file
    // without a certificate.
    QFile cert(certFile);
    const QList<QSslCertificate> chain = cert.open(QIODevice::ReadOnly)
                                             ? QSslCertificate::fromData(cert.readAll(), QSsl::Pem)
                                             : QList<QSslCertificate>();
    if (chain.isEmpty() || chain.first().isNull()) {
        *problem =
            StatusServer::tr("STATUS_HTTP_CERT [%1] holds no PEM certificate.").arg(certFile);
        return false;
    }
    QFile keyText(keyFile);
    const QByteArray pem = keyText.open(QIODevice::ReadOnly) ? keyText.readAll() : QByteArray();
    QSslKey key;
    // QSslKey has to be told the algorithm beforehand, so the kinds are tried in turn until one
    // reads the text. No passphrase is passed, which is why an encrypted key ends as null.
    for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(pem, a, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        *problem =
            StatusServer::tr("STATUS_HTTP_KEY [%1] holds no PEM private key without a passphrase.")
                .arg(keyFile);
        return false;
    }
    *tls = QSslConfiguration::defaultConfiguration();
    // *tls is assigned only once both files have been read, so a failure leaves the caller's
    // configuration untouched.
    tls->setLocalCertificateChain(chain);
    tls->setPrivateKey(key);
    tls->setPeerVerifyMode(QSslSocket::VerifyNone); // clients need no certificate
    return true;
}

// The wildcard addresses, which mean listening on every interface. They are no address a browser
// could open, so callers list the machine's real ones instead.
bool anyAddress(const QHostAddress &a)
{
    return a == QHostAddress(QHostAddress::Any) || a == QHostAddress(QHostAddress::AnyIPv4) ||
           a == QHostAddress(QHostAddress::AnyIPv6);
}

// Keep this in step with the branches at the end of handleRequest(): a path added here without a
// branch of its own would be answered with the page.
bool isKnownPath(const QString &path)
{
    return path == QLatin1String("/") || path == QLatin1String("/api/status") ||
           path == QLatin1String("/api/entries") || path == QLatin1String("/api/log");
}
} // namespace

StatusServiceSettings StatusServiceSettings::fromConfig(const ConfigStore &config)
{
    StatusServiceSettings s;
    // Enabled follows from the setting being there, not from its being usable. A port that makes
    // no sense thus still reaches start(), which gives the operator the reason.
    s.enabled = !config.rests(QStringLiteral("STATUS_HTTP_PORT")).isEmpty();
    s.portText = config.value(QStringLiteral("STATUS_HTTP_PORT")).trimmed();
    s.addressText =
        config.value(QStringLiteral("STATUS_HTTP_ADDRESS"), QStringLiteral("127.0.0.1")).trimmed();
    s.token = config.value(QStringLiteral("STATUS_HTTP_TOKEN")).trimmed().toUtf8();
    // Blanks and commas in any mix part the names: "a, b  c" gives three.
    static const QRegularExpression Between(QStringLiteral("[\\s,]+"));
    for (const QString &line : config.rests(QStringLiteral("STATUS_HTTP_HOSTS")))
        s.hosts << line.split(Between, Qt::SkipEmptyParts);
    // Text that is no whole number, or a negative one, leaves the default of the struct in place;
    // 0 is accepted.
    bool ok = false;
    const int linger =
        config.value(QStringLiteral("STATUS_HTTP_LINGER_SEC"), QStringLiteral("10")).toInt(&ok);
    if (ok && linger >= 0)
        s.lingerSec = linger;
    s.certFile = config.value(QStringLiteral("STATUS_HTTP_CERT")).trimmed();
    s.keyFile = config.value(QStringLiteral("STATUS_HTTP_KEY")).trimmed();
    return s;
}

StatusServer::StatusServer(StatusBoard *board, PageSource page, QObject *parent)
    : QAbstractHttpServer(parent), m_board(board), m_page(std::move(page))
{
}

// The checks come first and the members are set only after listening has succeeded, so a refused
// start changes neither the token nor the host lists.
bool StatusServer::start(const StatusServiceSettings &settings, QString *why)
{
    // Returns false so that each refusal can be one return statement; why may be null.
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    bool ok = false;
    // Port 0 passes: the system then picks a free port, and port() reports the one chosen.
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
    // An empty token passes this check; whether it may be empty depends on the address and is
    // decided next.
    if (!settings.token.isEmpty() && settings.token.size() < StatusServiceSettings::MinTokenLength)
        return fail(
            tr("The status page is not served: STATUS_HTTP_TOKEN is shorter than %1 characters.")
                .arg(StatusServiceSettings::MinTokenLength));
    if (!address.isLoopback() && settings.token.isEmpty())
        return fail(
            tr("The status page is not served: %1 is not a loopback address, and off loopback "
               "STATUS_HTTP_TOKEN must be set.")
                .arg(address.toString()));

    QSslConfiguration tls;
    // Either file is enough to ask for HTTPS, so a half-filled pair stops the start and does not
    // fall back to plain HTTP.
    const bool https = !settings.certFile.isEmpty() || !settings.keyFile.isEmpty();
    if (https) {
        QString problem;
        if (!tlsFromFiles(settings.certFile, settings.keyFile, &tls, &problem))
            return fail(tr("The status page is not served: %1").arg(problem));
    }
    // The TLS configuration is set before listen(), so it is in place for the first connection.
    auto *guard = new RequestGuard(settings.limits, this);
    if (https)
        guard->setTls(tls);
    if (!guard->listen(address, quint16(port))) {
        // The text is copied before the guard that holds it is deleted.
        const QString error = guard->errorString();
        delete guard;
        return fail(tr("The status page is not served: cannot listen on %1 port %2: %3")
                        .arg(address.toString())
                        .arg(port)
                        .arg(error));
    }
    m_guard = guard;
    m_token = settings.token;
    m_hosts.clear();
    m_names.clear();
    // From here m_hosts collects the names a Host header may carry. They must be lower case and
    // without a port, since addressedHere() compares them exactly with what splitHost() returns.
    const QHostAddress bound = guard->serverAddress();
    if (bound.isLoopback()) {
        m_hosts << QStringLiteral("127.0.0.1") << QStringLiteral("localhost")
                << QStringLiteral("[::1]");
    } else if (anyAddress(bound)) {
        // Every address of this machine, loopback included.
        m_hosts << QStringLiteral("localhost");
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            m_hosts << hostName(a);
    } else {
        m_hosts << hostName(bound);
    }
    // Passing the configured names through splitHost() gives them the same form as the requests'
    // names: "Lab-PC:8443" is kept as lab-pc. An entry it refuses is left out.
    for (const QString &h : settings.hosts) {
        QString name;
        int hostPort = -1;
        if (splitHost(h.toLatin1(), &name, &hostPort)) {
            m_names << name;
            m_hosts << name;
        }
    }
    m_hosts.removeDuplicates();
    // Handing the guard to the base class comes last, when the token and the names are ready for
    // the first request.
    bind(guard);
    return true;
}

QStringList StatusServer::pageAddresses() const
{
    QStringList out;
    if (!isListening())
        return out;
    // A wildcard is replaced by the machine's own addresses, without loopback and link-local ones;
    // these follow the configured names. A single bound address is put before the names.
    const QHostAddress bound = address();
    QStringList names = m_names;
    if (anyAddress(bound)) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (!a.isLoopback() && !a.isLinkLocal())
                names << hostName(a);
    } else {
        names.prepend(hostName(bound));
    }
    names.removeDuplicates();
    // port() is the port in use, which matters when 0 was configured.
    for (const QString &n : std::as_const(names))
        out << QStringLiteral("%1://%2:%3/")
                   .arg(m_guard->usesTls() ? QStringLiteral("https") : QStringLiteral("http"), n)
                   .arg(port());
    return out;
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
    // Both digests have 32 bytes, so y[i] exists for each index of x.
    const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    // Collects the differing bits of all the bytes without leaving early; a single different bit
    // anywhere leaves it non-zero.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    // An empty text matches nothing, not even another empty one.
    return diff == 0 && !a.isEmpty();
}

// Without a configured token everyone passes, a state start() allows on loopback only. A Bearer
// header settles the matter by itself: if its token is wrong, the one in the query is not tried. A
// header of another scheme falls through to the query.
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

// A request without a Host header is refused, since splitHost() rejects the empty value. A port,
// when given, must be the one listened on; a Host without one is judged by its name alone.
bool StatusServer::addressedHere(const QHttpServerRequest &request) const
{
    QString name;
    int hostPort = -1;
    if (!splitHost(request.value(QByteArrayLiteral("Host")), &name, &hostPort))
        return false;
    return (hostPort < 0 || hostPort == port()) && m_hosts.contains(name);
}

// The header is a comma-separated list, and close wins over keep-alive if both are there. With
// neither, an HTTP/1.0 connection is closed after the reply and a later version's stays open.
bool StatusServer::keepsOpen(const QHttpServerRequest &request, QTcpSocket *socket) const
{
    const QByteArray connection = request.value(QByteArrayLiteral("Connection")).toLower();
    bool close = false;
    bool keepAlive = false;
    for (const QByteArray &option : connection.split(',')) {
        close = close || option.trimmed() == "close";
        keepAlive = keepAlive || option.trimmed() == "keep-alive";
    }
    if (close)
        return false;
    return keepAlive || !(m_guard && m_guard->isHttp10(socket));
}

bool StatusServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder r = makeResponder(request, socket);
    // Neither of these refusals tells anything of the run; the connection is closed after it.
    if (!addressedHere(request)) {
        reply(r, socket, false, QByteArrayLiteral("This service is not reached by that name.\n"),
              TextType, Status::MisdirectedRequest);
        return true;
    }
    // The page holds no data of the run: it is served without the token, and asks for it, so
    // that a reload or a bookmark (the token in the address's fragment, never sent) works.
    const bool page = request.url().path() == QLatin1String("/") &&
                      request.method() == QHttpServerRequest::Method::Get;
    // The exemption is for GET on the page alone: another method on the same path needs the token.
    if (!page && !authorized(request)) {
        send(r, socket, false, QByteArrayLiteral("A token is needed.\n"),
             {{"Content-Type", TextType},
              {"WWW-Authenticate", "Bearer"},
              {"Cache-Control", "no-store"}},
             Status::Unauthorized);
        return true;
    }
    // Reached after the host and token checks, so a refused request is not noted.
    if (m_guard)
        m_guard->noteServed(socket);
    const bool keep = keepsOpen(request, socket);
    const QString path = request.url().path();
    // The path is judged before the method, so a POST to an unknown path gets 404 and not 405.
    if (!isKnownPath(path)) {
        reply(r, socket, keep, QByteArrayLiteral("Not found.\n"), TextType, Status::NotFound);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        send(r, socket, keep, QByteArrayLiteral("Only GET is served.\n"),
             {{"Content-Type", TextType}, {"Allow", "GET"}, {"Cache-Control", "no-store"}},
             Status::MethodNotAllowed);
        return true;
    }
    // m_board is a QPointer and turns null when the board is deleted; requests after that get this
    // answer.
    if (!m_board) {
        reply(r, socket, keep, QByteArrayLiteral("Not ready.\n"), TextType,
              Status::ServiceUnavailable);
        return true;
    }
    if (path == QLatin1String("/api/status")) {
        // Restarts the clock behind msSinceStatusRead() when the request comes in, not when its
        // answer goes out.
        m_statusRead.start();
        // Its plan may be written on another thread first: the reply goes when it is ready.
        auto held = std::make_shared<QHttpServerResponder>(std::move(r));
        // The client may have gone before the status is ready; the QPointer is then null and
        // nothing is written. The responder can be moved but not copied, so the callback holds it
        // through a shared pointer.
        const QPointer<QTcpSocket> to(socket);
        m_board->whenStatusReady([held, to, keep](const QByteArray &status) {
            if (to)
                reply(*held, to, keep, status, JsonType, Status::Ok);
        });
    } else if (path == QLatin1String("/api/entries")) {
        // A missing or empty offset means 0. The limit is parsed only while ok still holds, so a
        // good limit cannot cover up a bad offset: "offset=x&limit=5" is refused. An empty limit
        // is refused too.
        const QUrlQuery query = request.query();
        bool ok = true;
        const QString offsetText = query.queryItemValue(QStringLiteral("offset"));
        const qlonglong offset = offsetText.isEmpty() ? 0 : offsetText.toLongLong(&ok);
        int limit = StatusBoard::DefaultEntryPage;
        if (ok && query.hasQueryItem(QStringLiteral("limit")))
            limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
        if (!ok || offset < 0 || limit < 1) {
            reply(r, socket, keep,
                  QByteArrayLiteral("offset and limit are whole numbers (limit from 1).\n"),
                  TextType, Status::BadRequest);
            return true;
        }
        reply(r, socket, keep, m_board->entriesReply(offset, limit), JsonType, Status::Ok);
    } else if (path == QLatin1String("/api/log")) {
        // Read in the same way as the entries query. after is unsigned, so limit alone needs a
        // range check.
        const QUrlQuery query = request.query();
        bool ok = true;
        const QString afterText = query.queryItemValue(QStringLiteral("after"));
        const quint64 after = afterText.isEmpty() ? 0 : afterText.toULongLong(&ok);
        int limit = StatusLog::MaxPage;
        if (ok && query.hasQueryItem(QStringLiteral("limit")))
            limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
        if (!ok || limit < 1) {
            reply(r, socket, keep,
                  QByteArrayLiteral("after and limit are whole numbers (limit from 1).\n"),
                  TextType, Status::BadRequest);
            return true;
        }
        reply(r, socket, keep, m_board->logReply(after, limit), JsonType, Status::Ok);
    } else {
        // Only "/" is left here. send() is used in place of reply() to add the content policy;
        // without a page source the body is empty.
        send(r, socket, keep, m_page ? m_page() : QByteArray(),
             {{"Content-Type", HtmlType},
              {"Cache-Control", "no-store"},
              {"X-Content-Type-Options", "nosniff"},
              {"Referrer-Policy", "no-referrer"},
              {"Content-Security-Policy", PagePolicy}},
             Status::Ok);
    }
    return true;
}

// The base class calls this when handleRequest() returns false. The one above returns true on each
// of its paths.
void StatusServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder r = makeResponder(request, socket);
    reply(r, socket, false, QByteArrayLiteral("Not found.\n"), TextType, Status::NotFound);
}
