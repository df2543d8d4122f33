// The main window in the test process on our stand-in server, and another node played by
// the test: a command of hundreds of kB, and lines whose header names a second header.
#include <QApplication>
#include <QTest>

#include <memory>

#include "log/logarea.h"
#include "mainframe/body.h"
#include "msgclient/tarvo.h"
#include "othernode.h"
#include "runrig.h"
#include "windowconfig.h"

using namespace e2e;

namespace
{
qsizetype longestLine(const QString &text)
{
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        longest = qMax(longest, line.size());
    return longest;
}
} // namespace

class TestOtherNodes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void longCommand_data();
    void longCommand();
    void forgedHeaderIsDropped_data();
    void forgedHeaderIsDropped();

private:
    // Server up, the main window logged in, and the test's node logged in as "Dorvak".
    void openWindow(Rig &rig, tarvotest::LinePeer &node);

    std::unique_ptr<Body> m_body;
};

void TestOtherNodes::initTestCase()
{
    QVERIFY(setUpWindowConfig());
}

void TestOtherNodes::cleanup()
{
    m_body.reset();
}

void TestOtherNodes::openWindow(Rig &rig, tarvotest::LinePeer &node)
{
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    QVERIFY(logInAs(node, rig.port(), QStringLiteral("Dorvak"),
                    QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys/Dorvak.key")));
    m_body = std::make_unique<Body>();
    m_body->logArea()->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_body->findChild<Tarvo *>()->isConnected(), StartMs);
    // The window greets the target it sees: wait for that, then start from nothing received.
    QTRY_VERIFY_WITH_TIMEOUT(node.received.contains("Pelmot>Dorvak.remote RemoteOn"), StartMs);
    node.received.clear();
}

void TestOtherNodes::longCommand_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("answered");
    QTest::newRow("300 kB") << 300 * 1024 << true;
    QTest::newRow("900 kB") << 900 * 1024 << true;
    // As long as the server lets through: the answer, with the name in it, would not be.
    QTest::newRow("at the server's bound")
        << int(LineAssembler::DefaultMaxLineLength) - 14 << false;
}

void TestOtherNodes::longCommand()
{
    QFETCH(int, length);
    QFETCH(bool, answered);
    Rig rig;
    tarvotest::LinePeer node;
    openWindow(rig, node);
    const QByteArray name(length, 'q');
    node.writeLine("Dorvak>Pelmot " + name);
    node.writeLine("Dorvak>Pelmot IsBusy");
    // Still logged in and answering; the long name's answer, when there is one, came first.
    QTRY_VERIFY_WITH_TIMEOUT(node.received.contains("Pelmot>Dorvak @IsBusy 0"), RunMs);
    QCOMPARE(node.received.size(), answered ? 2 : 1);
    if (answered)
        QCOMPARE(node.received.first(), "Pelmot>Dorvak @" + name + " Er: Unknown Command");
    const QString shown = m_body->logArea()->displayedText();
    QVERIFY(shown.contains(QStringLiteral("**** Er: qqqq")));
    QVERIFY(shown.contains(QStringLiteral("more bytes]")));
    QVERIFY(longestLine(shown) < LogArea::MaxMessageLength + 100);
}

void TestOtherNodes::forgedHeaderIsDropped_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("unknown command") << QByteArray("Dorvak>Pelmot.x>Dorvak.remote Stop");
    QTest::newRow("built-in command") << QByteArray("Dorvak>Pelmot.x>Dorvak.remote Hello");
    QTest::newRow("blank in a quoted channel")
        << QByteArray("\"Dorvak>Pelmot.x Dorvak.remote\" Help");
}

void TestOtherNodes::forgedHeaderIsDropped()
{
    QFETCH(QByteArray, line);
    Rig rig;
    tarvotest::LinePeer node;
    openWindow(rig, node);
    node.writeLine(line);
    node.writeLine("Dorvak>Pelmot IsBusy");
    QTRY_VERIFY_WITH_TIMEOUT(node.received.contains("Pelmot>Dorvak @IsBusy 0"), RunMs);
    // Nothing reached the target's channel, nor anyone else: only the plain command's answer.
    QCOMPARE(node.received, QList<QByteArray>{"Pelmot>Dorvak @IsBusy 0"});
    QVERIFY(m_body->logArea()->displayedText().contains(QStringLiteral("malformed header")));
}

QTEST_MAIN(TestOtherNodes)
#include "tst_othernodes.moc"
