#pragma once
// The read-only status service: GET /api/status, /api/entries, /api/log?after=N and the page
// at /, served in the window's event loop from the board's snapshot. Nothing it answers can
// change the run. Off loopback it answers only requests that carry the token; it answers only
// requests addressed to this machine by a name it was given (the Host header), so that no page
// of another site, its name made to lead here, can read the run.
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "watch/requestguard.h"

class ConfigStore;
class StatusBoard;

struct StatusServiceSettings {
    static constexpr int MinTokenLength = 16;

    bool enabled = false; // STATUS_HTTP_PORT was given
    QString addressText = QStringLiteral("127.0.0.1");
    QString portText;
    QByteArray token;
    QStringList hosts; // the names the service may be reached by, beyond its address
    // After an unattended run, the final state is served this long more to a page that was
    // following the run; 0: not at all.
    int lingerSec = 10;
    // PEM files: with both, the service speaks HTTPS only.
    QString certFile;
    QString keyFile;
    RequestLimits limits;

    // STATUS_HTTP_PORT (off when missing), STATUS_HTTP_ADDRESS, STATUS_HTTP_TOKEN,
    // STATUS_HTTP_HOSTS (names separated by blanks or commas), STATUS_HTTP_LINGER_SEC,
    // STATUS_HTTP_CERT, STATUS_HTTP_KEY.
    static StatusServiceSettings fromConfig(const ConfigStore &config);
};

class StatusServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using PageSource = std::function<QByteArray()>;

    StatusServer(StatusBoard *board, PageSource page, QObject *parent = nullptr);

    // Listens as the settings say. False, with the reason for the operator in *why, when it
    // refuses to (an address off loopback without a long enough token) or cannot.
    bool start(const StatusServiceSettings &settings, QString *why);
    bool isListening() const;
    quint16 port() const;
    QHostAddress address() const;
    RequestGuard *guard() const { return m_guard; }
    // The addresses the page can be opened at, as a person would type them.
    QStringList pageAddresses() const;
    // Milliseconds since the status was last read by someone allowed to; -1: never.
    qint64 msSinceStatusRead() const
    {
        return m_statusRead.isValid() ? m_statusRead.elapsed() : -1;
    }
    // The Host values answered, in lower case, without the port.
    QStringList allowedHosts() const { return m_hosts; }

    // Compares in a time that does not depend on where the texts differ.
    static bool sameToken(const QByteArray &a, const QByteArray &b);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool authorized(const QHttpServerRequest &request) const;
    bool addressedHere(const QHttpServerRequest &request) const;
    bool keepsOpen(const QHttpServerRequest &request, QTcpSocket *socket) const;

    QPointer<StatusBoard> m_board;
    PageSource m_page;
    RequestGuard *m_guard = nullptr;
    QByteArray m_token;
    QStringList m_hosts;
    QStringList m_names; // the configured names, for the addresses shown
    QElapsedTimer m_statusRead;
};
