/*
 * Checks the object that keeps the connection state and shows it on a label and a button owned by
 * someone else. attach() hands over the two widgets, setState() changes their texts and colours,
 * and a click on the button comes back as a request signal chosen by the state. The object itself
 * opens or closes nothing; it just asks.
 */
#include "msgclient/connectstat.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_ConnectStat : public QObject
{
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void otherValueStoredOnly();
    void clickAsksByState_data();
    void clickAsksByState();
    void unattachedIsSafe();
};

void tst_ConnectStat::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelStyle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("buttonStyle");
    QTest::newRow("0") << 0 << "Disconnected"
                       << "background-color: rgb(176, 192, 192); color: rgb(0, 0, 0);"
                       << "Connect"
                       << "background-color: rgb(96, 255, 181); color: rgb(0, 0, 0);";
    // While connecting, the button shows a state and not an action, unlike in states 0 and 2.
    QTest::newRow("1") << 1 << "Connecting"
                       << "background-color: rgb(255, 243, 162); color: rgb(0, 0, 0);"
                       << "Connecting"
                       << "background-color: rgb(240, 240, 240); color: rgb(0, 0, 0);";
    QTest::newRow("2") << 2 << "Connected"
                       << "background-color: rgb(211, 255, 241); color: rgb(0, 0, 0);"
                       << "Disconnect"
                       << "background-color: rgb(255, 255, 128); color: rgb(0, 0, 0);";
}

void tst_ConnectStat::states()
{
    QFETCH(int, state);
    QFETCH(QString, label);
    QFETCH(QString, labelStyle);
    QFETCH(QString, button);
    QFETCH(QString, buttonStyle);
    QLabel l;
    QPushButton b;
    ConnectStat s;
    s.attach(&l, &b);
    // Going through a different state first makes the tested call a real change, so the texts
    // cannot be left over from attach().
    s.setState(state == 0 ? 2 : 0); // start from another state
    s.setState(state);
    QCOMPARE(s.state(), state);
    QCOMPARE(l.text(), label);
    QCOMPARE(l.styleSheet(), labelStyle);
    QCOMPARE(b.text(), button);
    QCOMPARE(b.styleSheet(), buttonStyle);
}

// A value outside 0 to 2 is stored, but the widgets keep the look of the last known state, here 2.
void tst_ConnectStat::otherValueStoredOnly()
{
    QLabel l;
    QPushButton b;
    ConnectStat s;
    s.attach(&l, &b);
    s.setState(2);
    s.setState(3);
    QCOMPARE(s.state(), 3);
    QCOMPARE(l.text(), QStringLiteral("Connected"));
    QCOMPARE(b.text(), QStringLiteral("Disconnect"));
}

// State 0 asks to connect and the other states ask to disconnect, including 1 and the unknown 3.
void tst_ConnectStat::clickAsksByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("asksConnect");
    QTest::newRow("disconnected") << 0 << true;
    QTest::newRow("connecting") << 1 << false;
    QTest::newRow("connected") << 2 << false;
    QTest::newRow("other") << 3 << false;
}

void tst_ConnectStat::clickAsksByState()
{
    QFETCH(int, state);
    QFETCH(bool, asksConnect);
    QLabel l;
    QPushButton b;
    ConnectStat s;
    s.attach(&l, &b);
    s.setState(state);
    QSignalSpy connectAsked(&s, &ConnectStat::askConnect);
    QSignalSpy disconnectAsked(&s, &ConnectStat::askDisconnect);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(connectAsked.size(), asksConnect ? 1 : 0);
    QCOMPARE(disconnectAsked.size(), asksConnect ? 0 : 1);
}

// The state must be kept with no widgets attached, and also after attached widgets are gone.
void tst_ConnectStat::unattachedIsSafe()
{
    ConnectStat s;
    s.setState(1);
    QCOMPARE(s.state(), 1);
    {
        QLabel l;
        // The button is on the heap so that it can be deleted by hand while the label still lives.
        // The label follows at the end of the block, so the last setState() runs with neither.
        auto *b = new QPushButton;
        s.attach(&l, b);
        delete b; // the button goes first; the state object must not touch it
    }
    s.setState(2);
    QCOMPARE(s.state(), 2);
}

// Labels and buttons need a full QApplication, which this main creates.
QTEST_MAIN(tst_ConnectStat)
#include "tst_connectstat.moc"
