#pragma once
// Tells someone elsewhere that a person is needed: runs NOTIFY_COMMAND (a program and its
// arguments, never through a shell) with the event as JSON on its standard input, and/or
// POSTs the same JSON to NOTIFY_URL. Neither ever waits in the caller: a command has a time
// limit, a POST a time-out and a few retries with growing pauses. A failure is logged once
// per kind of event and way of telling until that way works again.
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSslCertificate>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "watch/watchevents.h"

class ConfigStore;
class QNetworkAccessManager;

struct NotifySettings {
    // What a POST carries: the event's JSON, its readable text alone (text/plain), or a JSON
    // object with that text under one field name ({"content": "..."}).
    enum class Body { Json, Text, Field };

    QStringList command; // the program, then its arguments
    QUrl url;
    Body body = Body::Json;
    QString bodyField;
    // One header sent with every POST (a hook's key): never written to the log.
    QByteArray headerName;
    QByteArray headerValue;
    // Certificate authorities trusted for an https NOTIFY_URL besides the system's own.
    QList<QSslCertificate> caCertificates;
    int timeoutMs = 10000;
    int retries = 3;      // POSTs after the first one
    int backoffMs = 2000; // before the first retry; doubled for each further one
    int aheadMin = 0;
    QStringList problems; // settings that could not be used, for the log

    // NOTIFY_COMMAND, NOTIFY_URL, NOTIFY_BODY ("json", "text" or "field NAME"), NOTIFY_HEADER
    // ("Name: value"), NOTIFY_CA_FILE (PEM), NOTIFY_TIMEOUT_SEC, NOTIFY_AHEAD_MIN.
    static NotifySettings fromConfig(const ConfigStore &config);
    // The items of a command line: separated by blanks, a double-quoted item may hold blanks,
    // and inside it \" is a quote and \\ a backslash. False when a quote is not closed.
    static bool commandItems(const QString &line, QStringList *items);
};

class Notifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRunning = 1; // one at a time: the command gets them in order
    static constexpr int MaxQueued = 32;

    explicit Notifier(const NotifySettings &settings, QObject *parent = nullptr);
    // Commands still running get a moment to finish; POSTs still on their way are dropped.
    // The program lets the notifications settle first (see inFlight()).
    ~Notifier() override;

    bool isActive() const { return !m_settings.command.isEmpty() || m_settings.url.isValid(); }
    // Notifications started and not yet delivered or failed for good (retries to come included).
    int inFlight() const { return m_running + int(m_waiting.size()) + int(m_posts.size()); }
    // The longest the notifications in flight now can take to be delivered or to fail.
    int settleBoundMs() const;
    // Every notification that failed for good, oldest first (at most MaxFailuresKept):
    // "\"ended\" to NOTIFY_URL [http://host:port]: the answer was HTTP 500".
    QStringList failures() const { return m_failures; }
    static constexpr int MaxFailuresKept = 50;
    const NotifySettings &settings() const { return m_settings; }

public slots:
    void notify(const WatchEvent &event);

signals:
    // A line for the log window.
    void log(const QString &msg);
    // `channel` is "command" or "url".
    void delivered(const QString &kind, const QString &channel);
    void failed(const QString &kind, const QString &channel, const QString &why);
    // Nothing is in flight any more.
    void settled();
    // A POST was not taken and is sent again after a pause (`attempt` 1 for the first retry).
    void retrying(const QString &kind, int attempt);

private:
    void runCommand(const WatchEvent &event);
    void startNextCommand();
    struct Post {
        QString kind;
        QByteArray body;
        QByteArray type;
        int attempt = 0;
    };
    void queuePost(const WatchEvent &event);
    void sendNextPost();
    void succeed(const QString &kind, const QString &channel);
    void fail(const QString &kind, const QString &channel, const QString &why);
    void checkSettled();

    NotifySettings m_settings;
    QNetworkAccessManager *m_net = nullptr;
    QQueue<WatchEvent> m_waiting;
    int m_running = 0;
    QQueue<Post> m_posts; // the first one is on its way or waits for its retry
    bool m_postBusy = false;
    QTimer m_retry;
    quint64 m_lastId = 0;
    QStringList m_failures;
    QHash<QString, bool> m_reported; // "channel|kind" whose failure is in the log
};
