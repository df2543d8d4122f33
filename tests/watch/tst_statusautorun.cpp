// The end of an unattended run told everywhere: the vimbrel executable runs a schedule with
// -autorun on our stand-in server and target, the status service on and notifications to a
// receiver in this test and to a command. The final state is served to a page that was
// following the run, the notifications in flight reach both before the program ends, and its
// output names the page's address and what could not be delivered.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include "../e2e/runrig.h"
#include "httpclient.h"

using namespace e2e;
using namespace watchtest;

namespace
{
// Answers every POST with 200, a while after it came, and keeps the events in arrival order.
class SlowReceiver : public QObject
{
public:
    SlowReceiver()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    m_data[s] += s->readAll();
                    Reply r;
                    if (!complete(m_data[s], r))
                        return;
                    m_data.remove(s);
                    const QString kind = r.json().value(QStringLiteral("event")).toString();
                    // Still on its way when the run has ended.
                    QTimer::singleShot(1500, s, [this, s, kind] {
                        events << kind;
                        s->write(
                            "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        s->disconnectFromHost();
                    });
                });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/hook").arg(m_server.serverPort());
    }
    QStringList events;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_data;
};

QStringList eventsInFile(const QString &path)
{
    QStringList kinds;
    for (const QByteArray &line : fileText(path).split('\n'))
        if (!line.isEmpty())
            kinds
                << QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString();
    return kinds;
}
} // namespace

class TestStatusAutorun : public QObject
{
    Q_OBJECT
private slots:
    void theEndIsToldEverywhere_data();
    void theEndIsToldEverywhere();
};

void TestStatusAutorun::theEndIsToldEverywhere_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<bool>("commandFails");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("exitStatus");
    QTest::newRow("ended well") << QStringList() << false << "ended" << 0;
    QTest::newRow("stopped on an error, the command failing")
        << QStringList{QStringLiteral("--fail-start"), QStringLiteral("2")} << true << "stopped"
        << 1;
}

void TestStatusAutorun::theEndIsToldEverywhere()
{
    QFETCH(QStringList, fault);
    QFETCH(bool, commandFails);
    QFETCH(QString, state);
    QFETCH(int, exitStatus);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget(fault));
    SlowReceiver receiver;
    const QString told = rig.path(QStringLiteral("told.jsonl"));
    // A command slower than a moment but within its time limit, or one that fails.
    const QString script = commandFails ? QStringLiteral("cat >/dev/null; exit 3")
                                        : QStringLiteral("sleep 3; cat >> '%1'").arg(told);
    const QString config = rig.writeConfig({
        QStringLiteral("STATUS_HTTP_PORT 0"),
        QStringLiteral("STATUS_HTTP_LINGER_SEC 4"),
        QStringLiteral("NOTIFY_URL ") + receiver.url(),
        QStringLiteral("NOTIFY_COMMAND /bin/sh -c \"%1\"").arg(script),
        QStringLiteral("NOTIFY_TIMEOUT_SEC 20"),
    });
    auto vimbrel = childProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), rig.path(QStringLiteral("data")));
    vimbrel->setProcessEnvironment(env);
    vimbrel->setWorkingDirectory(rig.path(QString()));
    vimbrel->setStandardErrorFile(rig.path(QStringLiteral("vimbrel.err")));
    vimbrel->start(QStringLiteral(E2E_VIMBREL),
                   {QStringLiteral("-e"), QStringLiteral("-c"), config, QStringLiteral("-load"),
                    rig.writeSchedule(threeEntries()), QStringLiteral("-autorun"),
                    QStringLiteral("-confirm-prompts")});
    QVERIFY(vimbrel->waitForStarted(StartMs));

    // A page follows the run, every tenth of a second here, from the address the output gives.
    QByteArray out;
    quint16 port = 0;
    QJsonObject last;
    bool sawServiceEnds = false;
    QElapsedTimer clock;
    clock.start();
    const QRegularExpression address(QStringLiteral("Status page: http://127\\.0\\.0\\.1:(\\d+)/"));
    while (vimbrel->state() != QProcess::NotRunning && clock.elapsed() < RunMs * 2) {
        out += vimbrel->readAllStandardOutput();
        if (!port) {
            const QRegularExpressionMatch m = address.match(QString::fromUtf8(out));
            if (m.hasMatch())
                port = quint16(m.captured(1).toUInt());
        }
        if (port) {
            const Reply r = get(port, "/api/status");
            if (r.status == 200) {
                last = r.json();
                sawServiceEnds =
                    sawServiceEnds || !last.value(QStringLiteral("serviceEnds")).isNull();
            }
        }
        QTest::qWait(100);
    }
    out += vimbrel->readAllStandardOutput();
    const QString explain = QString::fromUtf8(out.right(4000));
    QVERIFY2(vimbrel->state() == QProcess::NotRunning, qPrintable(explain));
    QCOMPARE(vimbrel->exitCode(), exitStatus);
    QVERIFY2(port != 0, qPrintable(explain));

    // The page that followed the run read its end before the program went.
    QCOMPARE(last.value(QStringLiteral("state")).toString(), state);
    QVERIFY(sawServiceEnds);
    if (exitStatus != 0)
        QVERIFY(last.value(QStringLiteral("counts"))
                    .toObject()
                    .value(QStringLiteral("errors"))
                    .toInt() >= 1);
    QVERIFY2(out.contains("The status page shows the end of the run until"), qPrintable(explain));

    // What was in flight at the end arrived before the exit, by both ways.
    const QString end = exitStatus == 0 ? QStringLiteral("ended") : QStringLiteral("stopped");
    QVERIFY2(receiver.events.contains(end), qPrintable(receiver.events.join(u',')));
    // Nobody was waited for: prompts confirmed by the program are not notified.
    QVERIFY2(!receiver.events.contains(QStringLiteral("prompt")),
             qPrintable(receiver.events.join(u',')));
    if (commandFails) {
        QVERIFY(exitStatus == 0 || receiver.events.contains(QStringLiteral("entry-error")));
        // The output says so, as it happened and again before the exit.
        QVERIFY2(out.contains("by NOTIFY_COMMAND [/bin/sh] failed: it ended with exit status 3"),
                 qPrintable(explain));
        QVERIFY2(out.contains("Notifications not delivered") &&
                     out.contains(("\"" + end + "\" by NOTIFY_COMMAND").toUtf8()),
                 qPrintable(explain));
    } else {
        QVERIFY2(eventsInFile(told).contains(end), qPrintable(fileText(told)));
        QVERIFY2(out.contains("Every notification was delivered."), qPrintable(explain));
    }
    // The exit status is the last word.
    QVERIFY2(out.trimmed().endsWith(
                 ("Autorun: exit status " + QString::number(exitStatus) + ".").toUtf8()),
             qPrintable(explain));
}

QTEST_GUILESS_MAIN(TestStatusAutorun)
#include "tst_statusautorun.moc"
