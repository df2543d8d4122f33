// Another node sending the main window a command of hundreds of kB, one as long as the server
// lets through, and lines with a second header: the longest stall of the window's event loop
// from the line's arrival until the window answered (goal: under 100 ms), with the log window
// shown. Our stand-in server runs as a child process on 127.0.0.1.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_othernodes
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <memory>

#include "log/logarea.h"
#include "mainframe/body.h"
#include "msgclient/tarvo.h"
#include "tests/e2e/othernode.h"
#include "tests/e2e/runrig.h"
#include "tests/e2e/windowconfig.h"

namespace
{
// The longest gap between two turns of the event loop while `until` is false.
double longestStallMs(const std::function<bool()> &until, int limitMs)
{
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    tick.start();
    while (!until() && clock.elapsed() < limitMs)
        QTest::qWait(1);
    return until() ? qMax(longest, sinceTick.nsecsElapsed() / 1e6) : -1;
}
} // namespace

class BenchOtherNodes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(e2e::setUpWindowConfig());
        QVERIFY(m_rig.startServer());
        e2e::setConfig(QStringLiteral("TARVO_PORT"), QString::number(m_rig.port()));
        e2e::setConfig(QStringLiteral("CSV_FILE_LOCATION"), m_rig.path(QString()));
        QVERIFY(e2e::logInAs(m_node, m_rig.port(), QStringLiteral("Dorvak"),
                             QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys/Dorvak.key")));
        m_body = std::make_unique<Body>();
        m_body->resize(1200, 800);
        m_body->show();
        m_body->logArea()->resize(800, 400);
        m_body->logArea()->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_node.received.contains("Pelmot>Dorvak.remote RemoteOn"),
                                 e2e::StartMs);
    }
    void cleanupTestCase() { m_body.reset(); }

    void stall_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("300 kB command") << "Dorvak>Pelmot " + QByteArray(300 * 1024, 'q');
        QTest::newRow("900 kB command") << "Dorvak>Pelmot " + QByteArray(900 * 1024, 'q');
        QTest::newRow("command at the server's bound")
            << "Dorvak>Pelmot " + QByteArray(int(LineAssembler::DefaultMaxLineLength) - 14, 'q');
        QTest::newRow("second header") << QByteArray("Dorvak>Pelmot.x>Dorvak.remote Stop");
    }
    void stall()
    {
        QFETCH(QByteArray, line);
        m_node.received.clear();
        m_node.writeLine(line);
        m_node.writeLine("Dorvak>Pelmot IsBusy");
        const double ms = longestStallMs(
            [this] { return m_node.received.contains("Pelmot>Dorvak @IsBusy 0"); }, 60000);
        QVERIFY(ms >= 0);
        qInfo("%s: longest stall of the event loop %.1f ms (goal: under 100 ms)",
              QTest::currentDataTag(), ms);
    }

private:
    e2e::Rig m_rig;
    tarvotest::LinePeer m_node;
    std::unique_ptr<Body> m_body;
};

QTEST_MAIN(BenchOtherNodes)
#include "bench_othernodes.moc"
