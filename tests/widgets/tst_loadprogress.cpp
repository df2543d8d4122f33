/*
 * Tests the progress shown while a file is loaded and its entries are checked. A load runs from
 * begin() through step() and check() calls to finish(); a dialog appears once the load has lasted
 * for the threshold, and a Cancel in it is remembered until the next load begins. The same calls
 * turn the event loop now and then, so the window can repaint and clicks arrive. Fixture replaces
 * the clock by a number, so the tests set the time instead of waiting.
 */
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "widgets/loadprogress.h"

namespace
{
// A load whose clock the test moves.
struct Fixture {
    // Declared before the progress that takes its address, so it is built first and destroyed
    // last.
    QWidget window;
    LoadProgress progress{&window};
    // Milliseconds, moved by the tests alone; a load begins at 0 unless a test sets it otherwise.
    qint64 now = 0;
    Fixture()
    {
        progress.setClock([this] { return now; });
        window.show();
    }
};
} // namespace

class TestLoadProgress : public QObject
{
    Q_OBJECT

private slots:
    void dialogOnlyForALongLoad_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<bool>("shown");
        QTest::newRow("half a second") << 1000 << qint64(500) << false;
        QTest::newRow("just short of a second") << 1000 << qint64(999) << false;
        // The threshold itself counts as reached: 999 ms shows nothing, 1000 ms shows the dialog.
        QTest::newRow("one second") << 1000 << qint64(1000) << true;
        QTest::newRow("zero threshold, at once") << 0 << qint64(0) << true;
    }
    void dialogOnlyForALongLoad()
    {
        QFETCH(int, threshold);
        QFETCH(qint64, at);
        QFETCH(bool, shown);
        Fixture f;
        f.progress.setThreshold(threshold);
        QVERIFY(f.progress.begin(QStringLiteral("big.csv")));
        f.now = at;
        // 250 of 1000 is a quarter, which the value check below expects as a quarter of the
        // dialog's own range, whatever its ends are.
        f.progress.step(250, 1000, 40);
        QCOMPARE(f.progress.dialog() != nullptr, shown);
        if (!shown)
            return;
        QProgressDialog *dialog = f.progress.dialog();
        QVERIFY(dialog->isVisible());
        // The dialog must not block the window it belongs to.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(dialog->value(), dialog->minimum() + (dialog->maximum() - dialog->minimum()) / 4);
        QCOMPARE(dialog->labelText(), LoadProgress::text(QStringLiteral("big.csv"), 250, 1000, 40));
        f.now += 100;
        f.progress.step(1000, 1000, 160);
        QCOMPARE(dialog->value(), dialog->maximum());
        QVERIFY(dialog->labelText().contains(QStringLiteral("rows read: 160,")));
        f.progress.finish();
        // finish() takes the dialog away, so the local pointer must not be used after it.
        QVERIFY(!f.progress.dialog());
        QVERIFY(!f.progress.isBusy());
    }

    void cancelIsHeardAndEndsWithTheLoad()
    {
        Fixture f;
        f.progress.setThreshold(0);
        QSignalSpy canceled(&f.progress, &LoadProgress::canceled);
        QVERIFY(f.progress.begin(QStringLiteral("big.csv")));
        f.progress.step(1, 10);
        QVERIFY(!f.progress.cancelled());
        auto *cancel = f.progress.dialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
        QVERIFY(f.progress.cancelled());
        // One click gives one signal, while cancelled() goes on answering true for the loader to
        // ask at its next chunk.
        QCOMPARE(canceled.count(), 1);
        // Still cancelled at the next chunk, until the loader ends the load.
        f.progress.step(2, 10);
        QVERIFY(f.progress.cancelled());
        f.progress.finish();
        QVERIFY(f.progress.begin(QStringLiteral("other.csv")));
        // A new load starts without the cancel of the one before.
        QVERIFY(!f.progress.cancelled());
    }

    void loadsDoNotNest()
    {
        Fixture f;
        QVERIFY(f.progress.begin(QStringLiteral("a.csv")));
        QVERIFY(f.progress.isBusy());
        // A second begin() is refused and leaves the first load running; after finish() the same
        // name is accepted.
        QVERIFY(!f.progress.begin(QStringLiteral("b.csv")));
        f.progress.finish();
        QVERIFY(f.progress.begin(QStringLiteral("b.csv")));
    }

    void eventLoopTurnsDuringALongLoad_data()
    {
        QTest::addColumn<QList<qint64>>("stepTimes");
        QTest::addColumn<int>("turns");
        // The event loop turns at most every 50 ms, also before the progress shows (from
        // 300 ms on), and once as it shows.
        QTest::newRow("steps closer than the interval, before the dialog")
            << QList<qint64>{10, 20, 40} << 0;
        // Turns at 50 and 100; 149 is 49 ms after the last turn and so 1 ms too early.
        QTest::newRow("before the dialog, 50 ms apart") << QList<qint64>{50, 100, 149} << 2;
        QTest::newRow("past the threshold: each step 50 ms apart")
            << QList<qint64>{300, 350, 400} << 3;
        // The dialog shows at 300 with one turn, 310 and 320 are too close to it, and 360 turns
        // again.
        QTest::newRow("steps closer than the interval") << QList<qint64>{300, 310, 320, 360} << 2;
        // 2000 comes 10 ms after the last turn, but it is also the end of the file, and that turns
        // regardless.
        QTest::newRow("the end of the file turns within the interval")
            << QList<qint64>{1990, 2000} << 2;
    }
    void eventLoopTurnsDuringALongLoad()
    {
        QFETCH(QList<qint64>, stepTimes);
        QFETCH(int, turns);
        Fixture f;
        QVERIFY(f.progress.begin(QStringLiteral("big.csv")));
        int turned = 0;
        for (qint64 t : stepTimes) {
            // A queued call stands for a repaint or a click waiting in the event loop.
            bool ran = false;
            // It runs only when events are processed, so if it has run when step() returns, that
            // step turned the loop. It holds a reference to the local flag and must be gone before
            // the flag is.
            QMetaObject::invokeMethod(
                &f.window, [&ran] { ran = true; }, Qt::QueuedConnection);
            f.now = t;
            // The time doubles as the amount read of 2000, so the step at 2000 is the one that
            // ends the file.
            f.progress.step(t, 2000);
            turned += ran ? 1 : 0;
            QCoreApplication::sendPostedEvents(); // leave none for the next step
        }
        QCOMPARE(turned, turns);
        f.progress.finish();
    }

    void checkingGoesOnInTheSameDialog()
    {
        // After reading, the entries are checked: the same dialog shows them, turns the event
        // loop, and a Cancel there is heard.
        Fixture f;
        f.progress.setThreshold(0);
        // An interval of 0 lets each call turn the loop, so no time has to pass between the step
        // and the check.
        f.progress.setTurnInterval(0);
        QVERIFY(f.progress.begin(QStringLiteral("big.csv")));
        f.progress.step(1000, 1000, 40);
        QProgressDialog *dialog = f.progress.dialog();
        QVERIFY(dialog);
        bool ran = false;
        QMetaObject::invokeMethod(
            &f.window, [&ran] { ran = true; }, Qt::QueuedConnection);
        f.progress.check(10, 40);
        QVERIFY(ran);
        QCOMPARE(f.progress.dialog(), dialog);
        // 10 of 40 entries is a quarter: checking fills the bar anew from its start, after the
        // reading had filled it.
        QCOMPARE(dialog->value(), dialog->minimum() + (dialog->maximum() - dialog->minimum()) / 4);
        QCOMPARE(dialog->labelText(), LoadProgress::checkText(QStringLiteral("big.csv"), 10, 40));
        QCOMPARE(dialog->labelText(),
                 QStringLiteral("Loading [big.csv]\nentries checked: 10 of 40"));
        dialog->findChild<QPushButton *>()->click();
        f.progress.check(20, 40);
        QVERIFY(f.progress.cancelled());
        f.progress.finish();
    }

    void checkingAloneShowsAfterTheThreshold()
    {
        // A file read at once whose entries take long to check shows the progress all the same.
        Fixture f;
        QVERIFY(f.progress.begin(QStringLiteral("big.csv")));
        f.progress.step(1000, 1000, 40);
        // No time has passed since begin(), so the check shows nothing yet.
        f.progress.check(0, 40);
        QVERIFY(!f.progress.dialog());
        // The default threshold, counted from begin() and not from the first check.
        f.now = 300;
        f.progress.check(30, 40);
        QVERIFY(f.progress.dialog() && f.progress.dialog()->isVisible());
        f.progress.finish();
    }

    void stepsOutsideALoadShowNothing()
    {
        Fixture f;
        f.progress.setThreshold(0);
        // Even with a threshold of 0 a step before begin() or after finish() is ignored.
        f.progress.step(1, 2);
        QVERIFY(!f.progress.dialog());
        QVERIFY(f.progress.begin(QStringLiteral("a.csv")));
        f.progress.finish();
        f.progress.step(1, 2);
        QVERIFY(!f.progress.dialog());
    }

    void text_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<QString>("expected");
        // Below 1024 a size is given in bytes; 2048 is 2.00 KiB, with two decimals.
        QTest::newRow("rows and sizes")
            << qint64(512) << qint64(2048) << qint64(3)
            << QStringLiteral("Loading [s.csv]\nrows read: 3, 512 bytes of 2.00 KiB");
        QTest::newRow("nothing yet")
            << qint64(0) << qint64(10) << qint64(0)
            << QStringLiteral("Loading [s.csv]\nrows read: 0, 0 bytes of 10 bytes");
        // A row count of -1 stands for unknown and drops that part of the text, whereas 0 is shown
        // as a count.
        QTest::newRow("rows unknown") << qint64(1048576) << qint64(3145728) << qint64(-1)
                                      << QStringLiteral("Loading [s.csv]\n1.00 MiB of 3.00 MiB");
        // More read than the stated size is shown as it is, not cut down to the total.
        QTest::newRow("past the size, still read")
            << qint64(4096) << qint64(1024) << qint64(2000000)
            << QStringLiteral("Loading [s.csv]\nrows read: 2000000, 4.00 KiB of 1.00 KiB");
    }
    void text()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(qint64, rows);
        QFETCH(QString, expected);
        QCOMPARE(LoadProgress::text(QStringLiteral("s.csv"), done, total, rows), expected);
    }
};

QTEST_MAIN(TestLoadProgress)
#include "tst_loadprogress.moc"
