// Closing a window during a run: asked first (not in an unattended run), "Stop" asked of the
// engine, and the window closes only after the engine has ended the run and the client has
// pushed out what it queued.
#include <QtTest>

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include "mainframe/closeguard.h"

namespace
{
// A window that asks the guard, as the main window does.
class Window : public QWidget
{
public:
    CloseGuard *guard = nullptr;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (guard && !guard->mayClose()) {
            e->ignore();
            return;
        }
        ++closes;
        QWidget::closeEvent(e);
    }
};

struct Fixture {
    Window window;
    QStringList calls; // "stop" and "flush", in order
    std::unique_ptr<CloseGuard> guard;
    QStringList logs;

    explicit Fixture(bool unattended)
    {
        guard = std::make_unique<CloseGuard>(
            &window, unattended, [this] { calls << QStringLiteral("stop"); },
            [this] { calls << QStringLiteral("flush"); });
        QObject::connect(guard.get(), &CloseGuard::log, &window,
                         [this](const QString &msg, const QColor &) { logs << msg; });
        window.guard = guard.get();
        window.show();
    }
};
} // namespace

class TestCloseGuard : public QObject
{
    Q_OBJECT
private slots:
    void idleClosesWithoutAsking_data();
    void idleClosesWithoutAsking();
    void runGoingAsksAndCancelKeepsIt();
    void confirmedStopsThenClosesAfterTheRunsEnd();
    void unattendedIsNotAsked();
    void runEndedWhileAskedClosesWithoutStop();
    void engineSilentClosesAfterTheWait();
};

void TestCloseGuard::idleClosesWithoutAsking_data()
{
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("ranBefore");
    QTest::newRow("never ran") << false << false;
    QTest::newRow("run ended") << false << true;
    QTest::newRow("unattended, run ended") << true << true;
}

void TestCloseGuard::idleClosesWithoutAsking()
{
    QFETCH(bool, unattended);
    QFETCH(bool, ranBefore);
    Fixture f(unattended);
    if (ranBefore) {
        f.guard->noticeRunGoing();
        f.guard->noticeRunFinished();
    }
    QVERIFY(f.window.close());
    QCOMPARE(f.window.closes, 1);
    QVERIFY(!f.guard->question());
    QVERIFY(f.calls.isEmpty());
}

void TestCloseGuard::runGoingAsksAndCancelKeepsIt()
{
    Fixture f(false);
    f.guard->noticeRunGoing();
    QVERIFY(!f.window.close());
    QVERIFY(f.window.isVisible());
    QVERIFY(f.guard->question());
    QTRY_VERIFY(f.guard->question()->isVisible());
    QVERIFY(f.guard->question()->text().contains(QStringLiteral("A run is in progress.")));
    QCOMPARE(f.guard->question()->windowTitle(), QStringLiteral("Vimbrel / Close During a Run"));
    QVERIFY(f.calls.isEmpty());
    // A second close while asked shows the same question, not a second one.
    QMessageBox *asked = f.guard->question();
    QVERIFY(!f.window.close());
    QCOMPARE(f.guard->question(), asked);

    asked->button(QMessageBox::Cancel)->click();
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.window.isVisible());
    QVERIFY(f.guard->runGoing());
    QVERIFY(!f.window.close()); // asked again
    QTRY_VERIFY(asked->isVisible());
    QCOMPARE(f.window.closes, 0);
}

void TestCloseGuard::confirmedStopsThenClosesAfterTheRunsEnd()
{
    Fixture f(false);
    f.guard->noticeRunGoing();
    QVERIFY(!f.window.close());
    QTRY_VERIFY(f.guard->question() && f.guard->question()->isVisible());
    f.guard->question()->button(QMessageBox::Yes)->click();
    QCOMPARE(f.calls, QStringList{"stop"});
    QVERIFY(
        f.logs.contains(QStringLiteral("Closing during a run: \"Stop\" is sent to the target.")));
    // Until the engine has ended the run, the window stays, and a close changes nothing.
    QVERIFY(!f.window.close());
    QTest::qWait(50);
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.calls, QStringList{"stop"});

    f.guard->noticeRunFinished();
    QCOMPARE(f.calls, (QStringList{"stop", "flush"}));
    QTRY_VERIFY(!f.window.isVisible());
    QCOMPARE(f.window.closes, 1);
}

void TestCloseGuard::unattendedIsNotAsked()
{
    Fixture f(true);
    f.guard->noticeRunGoing();
    QVERIFY(!f.window.close());
    QVERIFY(!f.guard->question());
    QCOMPARE(f.calls, QStringList{"stop"});
    f.guard->noticeRunFinished();
    QTRY_VERIFY(!f.window.isVisible());
    QCOMPARE(f.calls, (QStringList{"stop", "flush"}));
}

// The run's own end sent "Stop" already: nothing more is asked of the engine.
void TestCloseGuard::runEndedWhileAskedClosesWithoutStop()
{
    Fixture f(false);
    f.guard->noticeRunGoing();
    QVERIFY(!f.window.close());
    QTRY_VERIFY(f.guard->question() && f.guard->question()->isVisible());
    f.guard->noticeRunFinished();
    f.guard->question()->button(QMessageBox::Yes)->click();
    QTRY_VERIFY(!f.window.isVisible());
    QCOMPARE(f.calls, QStringList{"flush"});
}

void TestCloseGuard::engineSilentClosesAfterTheWait()
{
    Fixture f(true);
    f.guard->setStopWaitMs(50);
    f.guard->noticeRunGoing();
    QVERIFY(!f.window.close());
    QTRY_VERIFY(!f.window.isVisible());
    QCOMPARE(f.calls, (QStringList{"stop", "flush"}));
    QVERIFY(f.logs.contains(QStringLiteral("The run did not end in time; Vimbrel closes anyway.")));
}

QTEST_MAIN(TestCloseGuard)
#include "tst_closeguard.moc"
