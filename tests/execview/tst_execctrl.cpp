/*
 * Checks the status panel from both sides: through its single setters and through showRunState,
 * which takes a whole RunState. The tests find the labels by object name, so those names, the grid
 * places and the exact style sheets are part of what is fixed here. Lamps and messages are read
 * back through the panel's own getters as well as from the widgets. The release button, its
 * question box and the signals of the panel are followed with clicks and spies. In many tests the
 * panel is not shown, which decides whether isHidden or isVisible can be asked.
 */
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <QMessageBox>
#include <QPushButton>

#include "exec/runstate.h"
#include "execview/execctrl.h"

// Counts how often a widget is restyled.
class StyleChangeCounter : public QObject
{
public:
    // The counter watches from the moment it is built, so style changes before that are not
    // counted.
    explicit StyleChangeCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::StyleChange)
            ++count;
        // False passes the event on; true would keep the restyling from reaching the widget.
        return false;
    }
};

class TestExecCtrl : public QObject
{
    Q_OBJECT
private slots:
    void lampPlaces_data();
    void lampPlaces();
    void newPanelIsAllOff();
    void lampRestyledOnlyOnChange();
    void lampsAreIndependent();
    void messagesShownAsPlainText();
    void waitLineHiddenWhileEmpty();
    void releaseIsAskedBeforeItIsSent();
    void showsTheRunState_data();
    void showsTheRunState();
    void sameErrorPutUpAgainIsToldAgain();
    void shownOrHiddenAsTheStateWants();
};

void TestExecCtrl::lampPlaces_data()
{
    // The lamp goes in as an int and is cast back to ExecCtrl::Lamp in the test. Name is the
    // object name of the label, text is what the operator reads.
    QTest::addColumn<int>("lamp");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("target ready") << int(ExecCtrl::TargetReady) << "TargetReady"
                                  << "Target is Ready" << 0 << 0;
    QTest::newRow("in xafs") << int(ExecCtrl::InXAFSMeas) << "InXAFSMeas"
                             << "In XAFS Meas" << 0 << 1;
    QTest::newRow("mono") << int(ExecCtrl::MonoChanging) << "MonoChanging"
                          << "Monochromator is Changing" << 0 << 2;
    QTest::newRow("gases") << int(ExecCtrl::ICGasesChanging) << "ICGasesChanging"
                           << "IC Gases Changing" << 0 << 3;
    QTest::newRow("holder") << int(ExecCtrl::SHolderMoving) << "SHolderMoving"
                            << "Sample Holder is Moving" << 0 << 4;
    QTest::newRow("dark") << int(ExecCtrl::DarkMeasuring) << "DarkMeasuring"
                          << "Dark is in Meas" << 0 << 5;
    QTest::newRow("block num") << int(ExecCtrl::BusyAskingBlockNum) << "BusyAskingBlockNum"
                               << "Busy Asking Block Num" << 0 << 6;
    QTest::newRow("err remote") << int(ExecCtrl::ErrRemote) << "ErrRemote"
                                << "Err Remote" << 0 << 7;
    // The second line of lamps is in grid row 2, not 1. Its columns 0, 1, 2 and 4 are used by the
    // rows here.
    QTest::newRow("main th") << int(ExecCtrl::MainThMoving) << "MainThMoving"
                             << "Main Th is Moving" << 2 << 0;
    QTest::newRow("err start") << int(ExecCtrl::ErrStartingXafsMeas) << "ErrStartingXafsMeas"
                               << "Err In Starting XAFS Meas" << 2 << 1;
    QTest::newRow("hocm") << int(ExecCtrl::HOCMChanging) << "HOCMChanging"
                          << "Higher Order Cut is Changing" << 2 << 2;
    QTest::newRow("err holder") << int(ExecCtrl::ErrSHolderMove) << "ErrSHolderMove"
                                << "Err Sample Holder Move" << 2 << 4;
}

// Each lamp of the enumeration is the named label at its grid place, and only it lights up.
void TestExecCtrl::lampPlaces()
{
    QFETCH(int, lamp);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);

    ExecCtrl panel;
    auto *label = panel.findChild<QLabel *>(name);
    QVERIFY(label);
    // The label found by name and the one behind the enumeration value must be the same widget,
    // which catches two lamps swapped in the panel.
    QCOMPARE(panel.lamp(ExecCtrl::Lamp(lamp)), label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->frameShape(), QFrame::StyledPanel);

    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    QVERIFY(grid);
    const int index = grid->indexOf(label);
    QVERIFY(index >= 0);
    int r, c, rs, cs;
    // Fills row, column and both spans; the spans are not compared for lamps.
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, column);

    panel.setLamp(ExecCtrl::Lamp(lamp), true);
    // A lit error lamp is red; only the other lamps light up in the "ready" colour.
    const bool error = name.startsWith(QLatin1String("Err"));
    QCOMPARE(label->styleSheet(),
             error ? QStringLiteral("background-color: rgb(255, 120, 120); color: rgb(0, 0, 0);")
                   : QStringLiteral("background-color: rgb(211, 255, 241); color: rgb(0, 0, 0);"));
    QVERIFY(panel.isOn(ExecCtrl::Lamp(lamp)));
    // The panel's own idea of an error lamp has to agree with the names: those that start with
    // Err, and no others.
    QCOMPARE(ExecCtrl::isErrorLamp(ExecCtrl::Lamp(lamp)), error);
    for (int other = 0; other < ExecCtrl::LampCount; ++other) {
        if (other != lamp)
            QVERIFY2(!panel.isOn(ExecCtrl::Lamp(other)), qPrintable(QString::number(other)));
    }
}

void TestExecCtrl::newPanelIsAllOff()
{
    ExecCtrl panel;
    QCOMPARE(panel.objectName(), QStringLiteral("ExecCtrl"));
    // The size is set by the panel itself, as it has not been shown or laid out by a window.
    QCOMPARE(panel.size(), QSize(1440, 119));
    // The off colour is the same for error lamps and the rest; they differ only when lit.
    for (int l = 0; l < ExecCtrl::LampCount; ++l)
        QCOMPARE(panel.lamp(ExecCtrl::Lamp(l))->styleSheet(),
                 QStringLiteral("background-color: rgb(176, 192, 192); color: rgb(0, 0, 0);"));
    auto *errMsg = panel.findChild<QLabel *>("ErrMsg");
    auto *remoteMsg = panel.findChild<QLabel *>("ErrRemoteMsg");
    QVERIFY(errMsg && remoteMsg);
    QVERIFY(errMsg->text().isEmpty());
    QVERIFY(remoteMsg->text().isEmpty());

    auto *grid = qobject_cast<QGridLayout *>(panel.layout());
    int r, c, rs, cs;
    grid->getItemPosition(grid->indexOf(errMsg), &r, &c, &rs, &cs);
    // Row, column and column span: the line starts at column 0 and runs over 8 columns, the full
    // width of the upper lamp line with its columns 0 to 7.
    QCOMPARE(QList<int>({r, c, cs}), QList<int>({12, 0, 8}));
    grid->getItemPosition(grid->indexOf(remoteMsg), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, cs}), QList<int>({14, 0, 8}));
}

void TestExecCtrl::lampRestyledOnlyOnChange()
{
    ExecCtrl panel;
    panel.show(); // a widget not yet polished is not restyled, only remembers its sheet
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QLabel *lamp = panel.lamp(ExecCtrl::SHolderMoving);
    // Installed after the panel is exposed, so that the style events of the first showing do not
    // count.
    StyleChangeCounter counter(lamp);

    panel.setLamp(ExecCtrl::SHolderMoving, false); // already off
    QCOMPARE(counter.count, 0);
    panel.setLamp(ExecCtrl::SHolderMoving, true);
    QCOMPARE(counter.count, 1);
    panel.setLamp(ExecCtrl::SHolderMoving, true);
    QCOMPARE(counter.count, 1);
    QVERIFY(panel.isOn(ExecCtrl::SHolderMoving));
    panel.setLamp(ExecCtrl::SHolderMoving, false);
    panel.setLamp(ExecCtrl::SHolderMoving, false);
    // Five calls, two real changes: one to on and one to off. Setting the sheet again for an equal
    // value would cost a needless restyle.
    QCOMPARE(counter.count, 2);
    QVERIFY(!panel.isOn(ExecCtrl::SHolderMoving));
}

void TestExecCtrl::lampsAreIndependent()
{
    ExecCtrl panel;
    panel.setLamp(ExecCtrl::ErrStartingXafsMeas, true);
    panel.setLamp(ExecCtrl::InXAFSMeas, true);
    panel.setLamp(ExecCtrl::InXAFSMeas, false);
    // Lighting and clearing the neighbour must leave the error lamp lit.
    QVERIFY(panel.isOn(ExecCtrl::ErrStartingXafsMeas));
    QVERIFY(!panel.isOn(ExecCtrl::InXAFSMeas));
    panel.setLamp(ExecCtrl::Lamp(ExecCtrl::LampCount), true); // no such lamp: ignored
    // Below the range as well as above it. The call must not touch any label, and lamp() answers
    // such a value with a null pointer.
    panel.setLamp(ExecCtrl::Lamp(-1), true);
    QVERIFY(!panel.lamp(ExecCtrl::Lamp(-1)));
}

// Messages come from the target over the network: markup in them is shown, not rendered.
void TestExecCtrl::messagesShownAsPlainText()
{
    ExecCtrl panel;
    // Has a tag, a bare ampersand and an image, each of which a label with automatic format could
    // treat as rich text.
    const QString remote = QStringLiteral("<b>motor</b> & <img src=x>");
    panel.setErrMsg(QStringLiteral("Not connected to Tarvo."));
    panel.setErrRemoteMsg(remote);
    auto *errMsg = panel.findChild<QLabel *>("ErrMsg");
    auto *remoteMsg = panel.findChild<QLabel *>("ErrRemoteMsg");
    QCOMPARE(errMsg->text(), QStringLiteral("Not connected to Tarvo."));
    QCOMPARE(panel.errRemoteMsg(), remote);
    // The format is checked beside the text, because text() gives back the same string whether or
    // not it is rendered.
    QCOMPARE(remoteMsg->textFormat(), Qt::PlainText);
    QCOMPARE(errMsg->textFormat(), Qt::PlainText);
    panel.setErrMsg(QString());
    QVERIFY(errMsg->text().isEmpty());
    // Clearing one message leaves the other alone.
    QCOMPARE(remoteMsg->text(), remote);
}

void TestExecCtrl::waitLineHiddenWhileEmpty()
{
    ExecCtrl panel;
    // Needed for the checks below: isVisible() is false for any child of a panel that is not
    // shown, so the first check would prove nothing.
    panel.show();
    auto *wait = panel.findChild<QLabel *>("WaitMsg");
    QVERIFY(wait);
    QVERIFY(!wait->isVisible());
    panel.setWaitMsg(
        QStringLiteral("\"Sample Holder is Moving\" has held the run since 05:12:33."));
    QVERIFY(wait->isVisible());
    QCOMPARE(panel.waitMsg(), wait->text());
    panel.setWaitMsg(QString());
    // An empty text hides the line, so no separate call is needed to take it away.
    QVERIFY(!wait->isVisible());
}

// The release button shows only while there is something to release; a click asks, and only
// Yes sends the release. A question left open when nothing is left to release goes away.
void TestExecCtrl::releaseIsAskedBeforeItIsSent()
{
    ExecCtrl panel;
    QSignalSpy released(&panel, &ExecCtrl::releaseConfirmed);
    // Asked with isHidden, since the panel is not shown here and isVisible would be false in any
    // case.
    QVERIFY(panel.releaseButton()->isHidden());
    panel.setWaitMsg(
        QStringLiteral("\"Sample Holder is Moving\" has held the run since 01:02:03."));
    // The button needs both the warning set above and this flag; the row "releasable without a
    // warning" further down has the flag alone and no button.
    panel.setReleasable(true);
    QVERIFY(!panel.releaseButton()->isHidden());

    // The click has to return while the question is still open. A box that blocks until it is
    // answered would stop the test here.
    panel.releaseButton()->click();
    QVERIFY(panel.releaseQuestion());
    // The question opens with the wait message, so the operator sees which flag is about to be
    // released.
    QVERIFY(panel.releaseQuestion()->text().startsWith(
        QStringLiteral("\"Sample Holder is Moving\" has held the run")));
    panel.releaseQuestion()->button(QMessageBox::Cancel)->click();
    QCOMPARE(released.size(), 0);
    // A cancelled question does not use up the button: the next click asks again. The box is
    // fetched anew through releaseQuestion() and no pointer to it is kept.
    panel.releaseButton()->click();
    panel.releaseQuestion()->button(QMessageBox::Yes)->click();
    QCOMPARE(released.size(), 1);

    panel.releaseButton()->click();
    QVERIFY(panel.releaseQuestion()->isVisible());
    // Withdrawing the release closes the open question without an answer; the count below stays at
    // 1, so closing is not taken for a Yes.
    panel.setReleasable(false);
    QVERIFY(panel.releaseButton()->isHidden());
    QVERIFY(!panel.releaseQuestion()->isVisible());
    QCOMPARE(released.size(), 1);
}

// Builds the lamp mask through setLamp, so that the table does not depend on which bit belongs to
// which lamp.
static quint32 lampBits(std::initializer_list<RunLamp> lamps)
{
    RunState s;
    for (RunLamp l : lamps)
        s.setLamp(l, true);
    return s.lamps;
}

void TestExecCtrl::showsTheRunState_data()
{
    // The first five columns go into the state, the last two are what the panel must show: the
    // lamps that are lit, all others being off, and whether the release button is there.
    QTest::addColumn<quint32>("lamps");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("wait");
    QTest::addColumn<bool>("releasable");
    QTest::addColumn<QList<int>>("lit");
    QTest::addColumn<bool>("releaseShown");
    const QString held =
        QStringLiteral("\"Sample Holder is Moving\" has held the run since 01:02:03.");
    QTest::newRow("nothing") << 0u << QString() << QString() << QString() << false << QList<int>()
                             << false;
    // The state and the panel have their own enumerations with different names and types: RunLamp
    // goes in, ExecCtrl::Lamp comes out, so these rows also check the mapping between them.
    QTest::newRow("ready, measuring")
        << lampBits({RunLamp::TargetIsReady, RunLamp::InXafsMeas}) << QString() << QString()
        << QString() << false << QList<int>{ExecCtrl::TargetReady, ExecCtrl::InXAFSMeas} << false;
    QTest::newRow("refused start")
        << lampBits({RunLamp::TargetIsReady, RunLamp::ErrStartingXafsMeas})
        << QStringLiteral("Not connected to Tarvo.") << QString() << QString() << false
        << QList<int>{ExecCtrl::TargetReady, ExecCtrl::ErrStartingXafsMeas} << false;
    QTest::newRow("remote error") << lampBits({RunLamp::ErrRemote}) << QString()
                                  << QStringLiteral(" beam lost") << QString() << false
                                  << QList<int>{ExecCtrl::ErrRemote} << false;
    QTest::newRow("last lamp") << lampBits({RunLamp::BusyAskingBlockNum}) << QString() << QString()
                               << QString() << false << QList<int>{ExecCtrl::BusyAskingBlockNum}
                               << false;
    // This row and the two after it cover the button: warning and flag together show it, either
    // one alone does not.
    QTest::newRow("held, releasable")
        << lampBits({RunLamp::SHolderIsMoving}) << QString() << QString() << held << true
        << QList<int>{ExecCtrl::SHolderMoving} << true;
    QTest::newRow("held, not releasable")
        << lampBits({RunLamp::ICGasesChanging}) << QString() << QString() << held << false
        << QList<int>{ExecCtrl::ICGasesChanging} << false;
    QTest::newRow("releasable without a warning")
        << 0u << QString() << QString() << QString() << true << QList<int>() << false;
}

// State in, lamps and texts out; a second state replaces everything the first one showed.
void TestExecCtrl::showsTheRunState()
{
    QFETCH(quint32, lamps);
    QFETCH(QString, error);
    QFETCH(QString, remote);
    QFETCH(QString, wait);
    QFETCH(bool, releasable);
    QFETCH(QList<int>, lit);
    QFETCH(bool, releaseShown);

    ExecCtrl panel;
    RunState before;
    // Every bit is set, also those that stand for no lamp, so whatever the second state leaves out
    // must really be switched off.
    before.lamps = ~0u;
    before.errorMessage = QStringLiteral("earlier");
    before.errorNumber = 1;
    before.remoteErrorMessage = QStringLiteral("earlier remote");
    before.waitWarning = QStringLiteral("earlier wait");
    before.releasable = true;
    panel.showRunState(before);
    // Makes sure the first state did reach the panel; otherwise a hidden button at the end could
    // simply be one that was never shown.
    QVERIFY(!panel.releaseButton()->isHidden());

    RunState s;
    s.lamps = lamps;
    s.errorMessage = error;
    // Differs from the 1 of the earlier state, so the error counts as put up anew.
    s.errorNumber = 2;
    s.remoteErrorMessage = remote;
    s.waitWarning = wait;
    s.releasable = releasable;
    panel.showRunState(s);
    // Goes through all lamps and not just the expected ones, so a lamp left over from the first
    // state is found too.
    for (int l = 0; l < ExecCtrl::LampCount; ++l)
        QVERIFY2(panel.isOn(ExecCtrl::Lamp(l)) == lit.contains(l), qPrintable(QString::number(l)));
    QCOMPARE(panel.errMsg(), error);
    QCOMPARE(panel.errRemoteMsg(), remote);
    QCOMPARE(panel.waitMsg(), wait);
    // The line's own hidden flag is read, as the panel has no window in this test.
    QCOMPARE(panel.findChild<QLabel *>("WaitMsg")->isHidden(), wait.isEmpty());
    QCOMPARE(!panel.releaseButton()->isHidden(), releaseShown);
}

// The window counts each refusal of a Start, also one whose text the panel shows already.
void TestExecCtrl::sameErrorPutUpAgainIsToldAgain()
{
    ExecCtrl panel;
    QSignalSpy told(&panel, &ExecCtrl::errMsgShown);
    RunState s;
    s.errorMessage = QStringLiteral("Dorvak is not connected.");
    // The number, not the text, tells one refusal from the next. It goes 1, 1, 2, 3 over the four
    // states shown here, and the signal is counted 1, 1, 2, 3 times.
    s.errorNumber = 1;
    panel.showRunState(s);
    QCOMPARE(told.size(), 1);
    s.setLamp(RunLamp::TargetIsReady, true); // another change, the same message
    panel.showRunState(s);
    QCOMPARE(told.size(), 1);
    s.errorNumber = 2; // put up again
    panel.showRunState(s);
    QCOMPARE(told.size(), 2);
    // The signal carries the message as its first argument.
    QCOMPARE(told.last().at(0).toString(), QStringLiteral("Dorvak is not connected."));
    s.errorMessage.clear();
    // A new number is told even when the message is now empty, so a receiver has to expect an
    // empty text.
    s.errorNumber = 3;
    panel.showRunState(s);
    QCOMPARE(told.size(), 3);
    QVERIFY(panel.errMsg().isEmpty());
}

// Only a change of the operator's wish shows or hides the panel: a state that wants it shown
// does not pop up a panel that has no window yet.
void TestExecCtrl::shownOrHiddenAsTheStateWants()
{
    ExecCtrl panel;
    RunState s;
    panel.showRunState(s);
    QVERIFY(panel.isHidden());
    // Hiding a panel that is hidden already must change nothing, but the wish is remembered for
    // the next step.
    s.panelShown = false;
    panel.showRunState(s);
    QVERIFY(panel.isHidden());
    // The wish goes from false to true, and this change is what opens the panel.
    s.panelShown = true;
    panel.showRunState(s);
    QVERIFY(panel.isVisible());
    s.panelShown = false;
    panel.showRunState(s);
    QVERIFY(panel.isHidden());
}

// Widgets need a full application object and an event loop, so the variant without one will not do
// here.
QTEST_MAIN(TestExecCtrl)
#include "tst_execctrl.moc"
