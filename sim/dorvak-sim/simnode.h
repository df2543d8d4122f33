#pragma once
// The target's connection to the message server: logs in as its node with a key from
// its key file, hands the commands of its ".remote" channel to the target model,
// answers them, sends the model's events to "System", and keeps the transcript.
#include "sim/dorvak-sim/linebuffer.h"
#include "sim/dorvak-sim/simoptions.h"
#include "sim/dorvak-sim/targetmodel.h"
#include "sim/dorvak-sim/timeline.h"
#include "sim/dorvak-sim/transcript.h"

#include <QObject>
#include <QStringList>
#include <QTcpSocket>

#include <memory>

class SimNode : public QObject
{
    Q_OBJECT
public:
    enum ExitCode { ExitStopped = 0, ExitBadSetup = 1, ExitServerGone = 2, ExitDropped = 3 };

    explicit SimNode(const SimOptions &options, QObject *parent = nullptr);
    bool init(QString &error); // reads the key file and opens the transcript
    void start();
    void shutdown(); // SIGTERM / SIGINT: close the connection and finish with 0

signals:
    void finished(int exitCode);

private:
    enum class Login { AwaitChallenge, AwaitAccept, Done };

    void connectToServer();
    void receive();
    void handleLine(const QString &line);
    void handleMessage(const QString &line);
    void answer(const QString &fromCh, const QString &to, const QString &name, const QString &text);
    void sendEvent(const QString &event);
    void writeLine(const QString &line);
    void gone(const QString &why);

    SimOptions options_;
    QStringList keys_;
    Transcript transcript_;
    EventTimeline timeline_;
    TargetModel model_;
    QTcpSocket *socket_ = nullptr;
    LineBuffer lines_;
    Login login_ = Login::AwaitChallenge;
    bool active_ = false; // a connection attempt or connection is in progress
    bool stopping_ = false;
    bool dropped_ = false; // --disconnect-after has been used
    int commands_ = 0;
    QStringList heldEvents_; // events that came while not logged in
};
