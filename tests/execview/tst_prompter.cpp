/*
 * Runs the operator's prompt window and single prompts through their public calls, their signals
 * and the child widgets found by object name. A test builds its own Prompter or Prompt on the
 * stack, adds or confirms prompts, and compares the ok and stat signals, the pending count and the
 * visibility with what the steps should have caused, so no state passes between tests. The signals
 * can be checked straight after a confirmation, while deletion and layout have to wait until
 * events are processed.
 */
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "execview/prompt.h"
#include "execview/prompter.h"

// Makes the list type known to QVariant, which carries the "types" column from confirmOrder_data
// to QFETCH.
Q_DECLARE_METATYPE(QList<PromptType>)

class TestPrompter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void promptShowsMessageAndType();
    void middlePromptRemovedAlone();
    void confirmOrder_data();
    void confirmOrder();
    void sameTypeTwiceReportsEachOk();
    void secondClickBeforeDeletionIgnored();
    void promptAddedWhileHiddenShowsWindowBelowPending();
    void askStatCounts();
    void everyPromptReadableWhole_data();
    void everyPromptReadableWhole();
    void samePromptStillPendingIsNotAddedTwice();
    void newPromptRaisesTheWindow();

private:
    static QGridLayout *promptsLayout(Prompter &w);
    static int rowOf(Prompter &w, Prompt *p);
};

void TestPrompter::initTestCase()
{
    // QSignalSpy stores arguments as QVariants, so the enum must be registered before a spy on ok
    // can record it.
    qRegisterMetaType<PromptType>("PromptType");
}

QGridLayout *TestPrompter::promptsLayout(Prompter &w)
{
    // The object name is the only link to the layout; under another name findChild gives null.
    return w.findChild<QGridLayout *>("PrompterLayout");
}

// Gives the grid row of p, or -1 once the layout no longer holds it. The tests compare rows with
// each other, not with fixed numbers, so gaps left by removed prompts do no harm.
int TestPrompter::rowOf(Prompter &w, Prompt *p)
{
    QGridLayout *grid = promptsLayout(w);
    const int index = grid->indexOf(p);
    if (index < 0)
        return -1;
    int r, c, rs, cs;
    grid->getItemPosition(index, &r, &c, &rs, &cs);
    return r;
}

void TestPrompter::promptShowsMessageAndType()
{
    // The line breaks and the markup are deliberate: as plain text, <b>x</b> must reach the
    // operator as typed, not as a bold x.
    const QString msg = QStringLiteral(
        "ICGases Changing.\nThe Target Edge is changing (from Cu-K to Zn-K).\n<b>x</b>");
    Prompt p(msg, PromptHOCMMode);
    QCOMPARE(p.objectName(), QStringLiteral("Prompt"));
    QCOMPARE(p.type(), PromptHOCMMode);
    auto *label = p.findChild<QLabel *>("PromptMsg");
    QVERIFY(label);
    QCOMPARE(label->text(), msg);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A spy records only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy ok(&p, &Prompt::ok);
    auto *button = p.findChild<QPushButton *>("PromptOk");
    QVERIFY(button);
    button->click();
    QCOMPARE(ok.count(), 1);
}

void TestPrompter::middlePromptRemovedAlone()
{
    Prompter w;
    QSignalSpy ok(&w, &Prompter::ok);
    QSignalSpy stat(&w, &Prompter::stat);
    QVERIFY(!w.isVisible());

    w.addPrompt("gases", PromptICGases);
    w.addPrompt("mirror", PromptHOCMMode);
    w.addPrompt("mono", PromptMonoMode);
    QVERIFY(w.isVisible());
    QCOMPARE(w.pendingCount(), 3);
    QCOMPARE(stat.last().at(0).toInt(), 3);
    // A copy of the pointers at this moment. It still names all three prompts after the window has
    // dropped the middle one, which the comparisons below rely on.
    const QList<Prompt *> prompts = w.prompts();
    QVERIFY(rowOf(w, prompts[0]) < rowOf(w, prompts[1]));
    QVERIFY(rowOf(w, prompts[1]) < rowOf(w, prompts[2]));

    // QPointer turns null when the object is destroyed, so the deferred deletion can be seen
    // without touching a dangling pointer.
    QPointer<Prompt> middle = prompts[1];
    middle->findChild<QPushButton *>("PromptOk")->click();
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).value<PromptType>(), PromptHOCMMode);
    QCOMPARE(stat.last().at(0).toInt(), 2);
    QVERIFY(w.isVisible());
    QCOMPARE(w.prompts(), QList<Prompt *>({prompts[0], prompts[2]}));
    // The prompt leaves the layout at once, even though the object itself lives on until the event
    // loop runs.
    QCOMPARE(rowOf(w, middle), -1);
    QTRY_VERIFY(middle.isNull()); // deleted once control is back in the event loop

    // The list shrinks with each confirmation, so index 0 is the gases prompt here and the mono
    // prompt in the next call.
    w.prompts().at(0)->confirm();
    QCOMPARE(stat.last().at(0).toInt(), 1);
    QVERIFY(w.isVisible());
    w.prompts().at(0)->confirm();
    QCOMPARE(stat.last().at(0).toInt(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(ok.count(), 3);
    QCOMPARE(ok.at(1).at(0).value<PromptType>(), PromptICGases);
    QCOMPARE(ok.at(2).at(0).value<PromptType>(), PromptMonoMode);
}

void TestPrompter::confirmOrder_data()
{
    QTest::addColumn<QList<int>>("order"); // positions among the prompts still pending
    QTest::addColumn<QList<PromptType>>("types");
    QTest::newRow("first to last")
        << QList<int>{0, 0, 0} << QList<PromptType>{PromptICGases, PromptHOCMMode, PromptMonoMode};
    QTest::newRow("last to first")
        << QList<int>{2, 1, 0} << QList<PromptType>{PromptMonoMode, PromptHOCMMode, PromptICGases};
    // From gases, mirror, mono, position 1 takes mirror; gases and mono remain, so position 1 is
    // now mono, and gases is left at 0.
    QTest::newRow("middle, last, first")
        << QList<int>{1, 1, 0} << QList<PromptType>{PromptHOCMMode, PromptMonoMode, PromptICGases};
}

// Whatever the order of the Oks, each reports its own type, the counts go 2, 1, 0 and the
// window hides only at zero.
void TestPrompter::confirmOrder()
{
    QFETCH(QList<int>, order);
    QFETCH(QList<PromptType>, types);
    Prompter w;
    QSignalSpy ok(&w, &Prompter::ok);
    QSignalSpy stat(&w, &Prompter::stat);
    w.addPrompt("a", PromptICGases);
    w.addPrompt("b", PromptHOCMMode);
    w.addPrompt("c", PromptMonoMode);
    // Drops the counts sent while adding, so that stat.last() below can only come from a
    // confirmation.
    stat.clear();
    for (int i = 0; i < order.size(); ++i) {
        w.prompts().at(order[i])->confirm();
        QCOMPARE(ok.count(), i + 1);
        QCOMPARE(ok.last().at(0).value<PromptType>(), types[i]);
        QCOMPARE(stat.last().at(0).toInt(), 2 - i);
        // With three prompts the window stays after i = 0 and i = 1 (2 and 1 pending) and hides
        // after i = 2.
        QCOMPARE(w.isVisible(), i < 2);
    }
}

void TestPrompter::sameTypeTwiceReportsEachOk()
{
    Prompter w;
    QSignalSpy ok(&w, &Prompter::ok);
    w.addPrompt("first", PromptICGases);
    w.addPrompt("second", PromptICGases);
    w.prompts().at(0)->confirm();
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.at(0).at(0).value<PromptType>(), PromptICGases);
    QCOMPARE(w.pendingCount(), 1);
    // Both prompts have the same type, so only the message shows that the confirmed one went and
    // not its twin.
    QCOMPARE(w.prompts().at(0)->message(), QStringLiteral("second"));
    QVERIFY(w.isVisible());
}

// A double click lands twice before the deferred delete; the second must not report again.
void TestPrompter::secondClickBeforeDeletionIgnored()
{
    Prompter w;
    QSignalSpy ok(&w, &Prompter::ok);
    w.addPrompt("a", PromptMonoMode);
    w.addPrompt("b", PromptICGases);
    // Kept in a variable because after the first confirm() position 0 would be "b". The pointer
    // stays valid for the second call, as no events are processed in between.
    Prompt *p = w.prompts().at(0);
    p->confirm();
    p->confirm();
    QCOMPARE(ok.count(), 1);
    QCOMPARE(w.pendingCount(), 1);
    QVERIFY(w.isVisible());
}

void TestPrompter::promptAddedWhileHiddenShowsWindowBelowPending()
{
    Prompter w;
    w.addPrompt("a", PromptICGases);
    w.prompts().at(0)->confirm();
    QVERIFY(!w.isVisible());

    w.addPrompt("b", PromptHOCMMode);
    QVERIFY(w.isVisible());
    w.addPrompt("c", PromptMonoMode);
    w.prompts().at(0)->confirm(); // "b" gone, "c" still pending
    w.addPrompt("d", PromptICGases);
    QCOMPARE(w.pendingCount(), 2);
    Prompt *c = w.prompts().at(0);
    Prompt *d = w.prompts().at(1);
    QCOMPARE(c->message(), QStringLiteral("c"));
    QCOMPARE(d->message(), QStringLiteral("d"));
    // A row taken from the pending count would fail here: "b" is in row 0 and "c" in row 1, "b"
    // leaves, the count is 1, and "d" would land on "c".
    QVERIFY(rowOf(w, c) < rowOf(w, d));
    // Geometry means something only after the layout has been activated, which happens while
    // events are processed.
    QCoreApplication::processEvents();
    QVERIFY(c->isVisible() && d->isVisible());
    QVERIFY(c->geometry().top() < d->geometry().top());
}

void TestPrompter::askStatCounts()
{
    Prompter w;
    QCOMPARE(w.objectName(), QStringLiteral("Prompter"));
    QVERIFY(w.isWindow());
    QSignalSpy stat(&w, &Prompter::stat);
    w.askStat();
    // An empty window answers too, with a count of 0, and each request gives exactly one signal.
    QCOMPARE(stat.count(), 1);
    QCOMPARE(stat.last().at(0).toInt(), 0);
    w.addPrompt("a", PromptICGases);
    w.addPrompt("b", PromptICGases);
    stat.clear();
    w.askStat();
    QCOMPARE(stat.count(), 1);
    QCOMPARE(stat.last().at(0).toInt(), 2);
}

void TestPrompter::everyPromptReadableWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    const QString english = QStringLiteral("Higher Order Cut Mirror Mode Should Change\nfrom Mode "
                                           "1(4000[eV]-12000[eV]) to Mode 2(12000[eV]-30000[eV]).\n"
                                           "Do any action for that.\nThen Click Ok.");
    // This text has a long stretch without blanks, so the label must be able to break lines
    // between characters, not just between words.
    const QString japanese =
        QStringLiteral("高次光カットミラーのモードを変更してください\nモード 1(4000[eV]-12000[eV]) "
                       "からモード 2(12000[eV]-30000[eV]) へ。"
                       "ミラーの角度とコーティングを確かめ、ビームを止めてから作業してください。\n"
                       "必要な作業をしてください。\nその後 Ok を押してください。");
    for (int n : {1, 2, 3, 8}) {
        QTest::addRow("%d in English", n) << n << english;
        QTest::addRow("%d in Japanese", n) << n << japanese;
    }
}

// However many prompts wait, none loses a line: each label has the height its wrapped text needs.
void TestPrompter::everyPromptReadableWhole()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    Prompter w;
    for (int i = 0; i < count; ++i)
        w.addPrompt(text, PromptType(i % 3));
    // Label sizes are settled only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    for (Prompt *p : w.prompts()) {
        auto *label = p->findChild<QLabel *>("PromptMsg");
        // Guards the next check: a label that was never laid out would have a meaningless width to
        // compute the height from.
        QVERIFY(label->width() > 100);
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
    }
    // A confirmation makes the window fit again: the others stay whole.
    w.prompts().first()->confirm();
    QCoreApplication::processEvents();
    for (Prompt *p : w.prompts()) {
        auto *label = p->findChild<QLabel *>("PromptMsg");
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    }
}

// Stop and Resume raise the entry's prompts again; one still pending is not shown twice.
void TestPrompter::samePromptStillPendingIsNotAddedTwice()
{
    Prompter w;
    QSignalSpy ok(&w, &Prompter::ok);
    w.addPrompt("gases", PromptICGases);
    w.addPrompt("mirror", PromptHOCMMode);
    w.addPrompt("gases", PromptICGases);
    w.addPrompt("mirror", PromptHOCMMode);
    // A prompt counts as already pending only if both its text and its type match, so the two
    // repeats add nothing.
    QCOMPARE(w.pendingCount(), 2);
    w.addPrompt("other gases", PromptICGases); // another text is another request
    w.addPrompt("gases", PromptMonoMode);      // and so is another kind
    QCOMPARE(w.pendingCount(), 4);
    w.prompts().first()->confirm();
    QCOMPARE(ok.count(), 1);
    w.addPrompt("gases", PromptICGases); // no longer pending: shown again
    // The confirmation brought four down to three and the repeated request makes it four again,
    // now in last place.
    QCOMPARE(w.pendingCount(), 4);
    QCOMPARE(w.prompts().last()->message(), QStringLiteral("gases"));
}

void TestPrompter::newPromptRaisesTheWindow()
{
    Prompter w;
    QSignalSpy added(&w, &Prompter::promptAdded);
    w.addPrompt("a", PromptICGases);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(added.count(), 1);
    // Closed by the operator while the prompt waits: the next one brings it back.
    w.close();
    QVERIFY(!w.isVisible());
    // Closing the window is not an answer: it hides the prompts but confirms none.
    QCOMPARE(w.pendingCount(), 1);
    w.addPrompt("b", PromptHOCMMode);
    QVERIFY(w.isVisible());
    QCOMPARE(added.count(), 2);
    // A prompt already pending raises the window too, without a second row.
    w.close();
    w.addPrompt("b", PromptHOCMMode);
    QVERIFY(w.isVisible());
    QCOMPARE(w.pendingCount(), 2);
}

// Supplies main() with an application object, which widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
