// The main window in the test process on our stand-in server and target: the server is
// killed and started again, and the window connects again by itself and greets the target;
// after the operator's Disconnect it stays disconnected.
#include <QApplication>
#include <QTest>

#include <memory>

#include "execview/execctrl.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "msgclient/tarvo.h"
#include "runrig.h"
#include "windowconfig.h"

using namespace e2e;

class TestReconnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void serverRestartedIsReachedAgain();
    void operatorDisconnectStays();
    void delaysFromTheConfiguration_data();
    void delaysFromTheConfiguration();

private:
    void openWindow(Rig &rig);
    Tarvo *client() const { return m_body->findChild<Tarvo *>(); }
    bool targetReadyLamp() const { return m_body->execCtrl()->isOn(ExecCtrl::TargetReady); }

    std::unique_ptr<Body> m_body;
};

void TestReconnect::initTestCase()
{
    QVERIFY(setUpWindowConfig());
    setConfig(QStringLiteral("TARVO_RECONNECT_SEC"), QStringLiteral("0.2"));
    setConfig(QStringLiteral("TARVO_RECONNECT_MAX_SEC"), QStringLiteral("1"));
}

void TestReconnect::cleanup()
{
    m_body.reset();
}

void TestReconnect::openWindow(Rig &rig)
{
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    // The target logs in again by itself when the server is back.
    QVERIFY(rig.startTarget({QStringLiteral("--reconnect")}));
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    setConfig(QStringLiteral("LOG_FILE_DIR"), rig.path(QString()));
    m_body = std::make_unique<Body>();
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    QTRY_VERIFY_WITH_TIMEOUT(targetReadyLamp(), StartMs);
}

void TestReconnect::serverRestartedIsReachedAgain()
{
    Rig rig;
    openWindow(rig);
    rig.killServer();
    QTRY_VERIFY_WITH_TIMEOUT(!client()->isConnected(), StartMs);
    // A few attempts fail while nobody listens; then the server is back on its port.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_body->logArea()->displayedText().count(QStringLiteral("again in")) >= 2, StartMs);
    QVERIFY(rig.restartServer());
    QTRY_VERIFY_WITH_TIMEOUT(client()->isConnected(), StartMs);
    // The target is greeted again, and the window shows it ready.
    QVERIFY2(rig.waitForCommand(QStringLiteral("RemoteOn"), 2, RunMs),
             qPrintable(rig.commands().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(targetReadyLamp(), StartMs);
}

void TestReconnect::operatorDisconnectStays()
{
    Rig rig;
    openWindow(rig);
    client()->connectToTarvo(); // the panel's Disconnect
    QTRY_VERIFY_WITH_TIMEOUT(!client()->isConnected(), StartMs);
    QVERIFY(!client()->reconnectPending());
    // Several reconnect delays later, still disconnected and nothing tried.
    QTest::qWait(1000);
    QVERIFY(!client()->isConnected());
    QVERIFY(!m_body->logArea()->displayedText().contains(QStringLiteral("again in")));
    QCOMPARE(countOf(rig.commands(), QStringLiteral("RemoteOn")), 1);
}

void TestReconnect::delaysFromTheConfiguration_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("longest");
    QTest::addColumn<int>("firstMs");
    QTest::addColumn<int>("maxMs");
    QTest::newRow("seconds") << "5"
                             << "30" << 5000 << 30000;
    QTest::newRow("fractions") << "0.5"
                               << "2.5" << 500 << 2500;
    QTest::newRow("off") << "0"
                         << "60" << 0 << 60000;
    QTest::newRow("not numbers keep the defaults") << "soon"
                                                   << "nan" << 3000 << 60000;
    QTest::newRow("negative is off") << "-4"
                                     << "60" << 0 << 60000;
    QTest::newRow("longest below the first") << "10"
                                             << "2" << 10000 << 10000;
}

void TestReconnect::delaysFromTheConfiguration()
{
    QFETCH(QString, first);
    QFETCH(QString, longest);
    QFETCH(int, firstMs);
    QFETCH(int, maxMs);
    setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("0"));
    setConfig(QStringLiteral("TARVO_RECONNECT_SEC"), first);
    setConfig(QStringLiteral("TARVO_RECONNECT_MAX_SEC"), longest);
    m_body = std::make_unique<Body>();
    QCOMPARE(client()->reconnectFirstMs(), firstMs);
    QCOMPARE(client()->reconnectMaxMs(), maxMs);
    setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("1"));
    setConfig(QStringLiteral("TARVO_RECONNECT_SEC"), QStringLiteral("0.2"));
    setConfig(QStringLiteral("TARVO_RECONNECT_MAX_SEC"), QStringLiteral("1"));
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
