// An entry's run state is told without colour: a word under its number, the row's accessible
// description, and an announcement when it changes. The windows are heard as windows, tool tips
// as plain text, and each prompt's OK as the prompt it confirms.
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "bodyfixture.h"
#include "entryform.h"
#include "exec/runstate.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/entrylook.h"
#include "mainframe/runprogress.h"
#include "publishedrun.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "widgets/announce.h"

namespace
{
// Plays a run to the main window without measuring anything: the test fills in a RunState itself
// and publishes it through the window's own runState(), then reads what the entry forms show and
// what the accessibility interfaces report. Each test gets a fresh Body from init(), and cleanup()
// takes it and the run state away again. startRun() has to come before open(), and open() before
// end(), since each changes only its part of the shared m_state and publishes the whole.
// Announcements arrive through an observer in one list, so a test that counts them clears it
// first.
struct Heard {
    QObject *object;
    QAccessible::Event type;
};
// Filled by hear() for as long as the test program runs, so it also collects events from building
// the window. The pointers are only compared, never followed, as the objects may be gone by then.
QList<Heard> heard;

void hear(QObject *object, QAccessible::Event type)
{
    heard.append({object, type});
}

// Counts only description changes on this very object; events of other types or from its child
// widgets don't add to the number.
qsizetype descriptionChangesOf(QObject *object)
{
    return std::count_if(heard.cbegin(), heard.cend(), [object](const Heard &h) {
        return h.object == object && h.type == QAccessible::DescriptionChanged;
    });
}

// A form without a word label gives the same empty string as one whose label is blank, so "no
// word" can be compared either way.
QString wordOf(ScheduleEdit *form)
{
    QLabel *label = EntryLook::wordLabel(form);
    return label ? label->text() : QString();
}

// Asks the accessibility interface rather than the widget's property. Qt's standard widget
// interface falls back on the tool tip when no accessible description is set, which the tool tip
// test relies on.
QString descriptionOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Description) : QString();
}
} // namespace

class TestRunStateAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stateIsAWordAndTheRowsDescription_data();
    void stateIsAWordAndTheRowsDescription();
    void eachChangeIsAnnounced();
    void aFormBuiltLaterShowsTheWord();
    void windowsAreHeardAsWindows();
    void toolTipsAreHeardAsPlainText();
    void promptOkSaysWhichPromptItConfirms();

private:
    QList<ScheduleEntry *> entries(int count);
    // The run of these entries as the engine starts it: its list, then its published states.
    void startRun(const QList<QObject *> &run);
    void open(int step);
    void end(int step, int result, const QString &message = QString());
    std::unique_ptr<Body> m_body;
    // Carried from one publish to the next: after end(0, 0), open(1) publishes again that entry 0
    // ended, with endNumber still 1, and the first form must not announce that a second time.
    RunState m_state;
};

void TestRunStateAccess::startRun(const QList<QObject *> &run)
{
    // The run number is 0 only before a test's first run, because cleanup() resets the state
    // together with the window. A second startRun() in the same test doesn't wait again.
    if (m_state.runNumber == 0)
        waitForEngineStartUp(m_body->engine());
    // The list goes first: the step numbers published afterwards are positions in it, not rows of
    // the schedule.
    m_body->runProgress()->noticeRunStarted(run);
    ++m_state.runNumber;
    m_state.running = true;
    m_state.currentEntry = -1;
    m_state.endedEntry = -1;
    m_state.endNumber = 0;
    m_body->runState()->publish(m_state);
}

void TestRunStateAccess::open(int step)
{
    m_body->runProgress()->noticeExecuting(step);
    m_state.currentEntry = step;
    m_body->runState()->publish(m_state);
}

void TestRunStateAccess::end(int step, int result, const QString &message)
{
    m_state.currentEntry = -1;
    m_state.endedEntry = step;
    m_state.endedResult = result;
    m_state.endedMessage = message;
    // Goes up with each end inside a run and starts again from 0 in startRun(), so two ends with
    // the same step and result still differ.
    ++m_state.endNumber;
    m_body->runState()->publish(m_state);
}

// Runs once before the first init(), so the tables and the configuration line are in place when
// the first Body is built.
void TestRunStateAccess::initTestCase()
{
    QVERIFY(setUpBodyTables());
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
    // The toolkit hands announcements on only while assistive technology listens, which no
    // test process has: the observer sees them all.
    setAnnouncementObserver(hear);
}

void TestRunStateAccess::init()
{
    heard.clear();
    m_body = std::make_unique<Body>();
}

void TestRunStateAccess::cleanup()
{
    m_body.reset();
    m_state = RunState();
}

QList<ScheduleEntry *> TestRunStateAccess::entries(int count)
{
    auto *add = m_body->findChild<QAbstractButton *>(QStringLiteral("NewAtBottom"));
    // Relies on the click having added its entry by the time it returns. The whole schedule is
    // returned, which could be longer than count if it already was.
    while (m_body->schedule().size() < count)
        add->click();
    return m_body->schedule();
}

void TestRunStateAccess::stateIsAWordAndTheRowsDescription_data()
{
    QTest::addColumn<int>("result"); // the engine's entry end; -1: still measuring
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("description");
    QTest::newRow("measuring") << -1 << ""
                               << "measuring"
                               << "Measuring now";
    QTest::newRow("ended well") << 0 << ""
                                << "ended well"
                                << "Ended well";
    QTest::newRow("error") << 1 << "the target refused Start"
                           << "error"
                           << "Ended in error: the target refused Start";
    QTest::newRow("stopped") << 2 << ""
                             << "stopped"
                             << "Stopped by the operator";
    QTest::newRow("end released") << 3 << "The end was released."
                                  << "end released"
                                  << "Ended: The end was released.";
    QTest::newRow("measured again") << 4 << "data in a second file"
                                    << "measured again"
                                    << "Ended: data in a second file";
}

void TestRunStateAccess::stateIsAWordAndTheRowsDescription()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QString, word);
    QFETCH(QString, description);
    const QList<ScheduleEntry *> es = entries(2);
    startRun({es[0], es[1]});
    open(0);
    // The "measuring" row has -1 and leaves the entry open; 0 to 4 go to end() as the result.
    if (result >= 0)
        end(0, result, message);
    ScheduleEdit *form = formOf(es[0]);
    QCOMPARE(wordOf(form), word);
    QCOMPARE(form->accessibleDescription(), description);
    // The property and the interface are checked separately: the first is what the form set, the
    // second what a screen reader would be given.
    QCOMPARE(descriptionOf(form), description);
    // The entry not run says nothing.
    QCOMPARE(wordOf(formOf(es[1])), QString());
    QCOMPARE(formOf(es[1])->accessibleDescription(), QString());

    // A new run takes every entry back to not run: the word goes with the colour.
    startRun({es[1], es[0]});
    QCOMPARE(wordOf(form), QString());
    QCOMPARE(form->accessibleDescription(), QString());
}

void TestRunStateAccess::eachChangeIsAnnounced()
{
    const QList<ScheduleEntry *> es = entries(2);
    ScheduleEdit *first = formOf(es[0]);
    startRun({es[0], es[1]});
    // Drops what building the forms and starting the run announced, so the counts below start from
    // zero: 1 after open(0), 2 after end(0, 0).
    heard.clear();
    open(0);
    QCOMPARE(descriptionChangesOf(first), 1);
    m_body->runState()->publish(m_state); // told again: nothing changed
    QCOMPARE(descriptionChangesOf(first), 1);
    end(0, 0);
    QCOMPARE(descriptionChangesOf(first), 2);
    open(1);
    QCOMPARE(descriptionChangesOf(first), 2); // only the entry that changed is announced
    QCOMPARE(descriptionChangesOf(formOf(es[1])), 1);
}

void TestRunStateAccess::aFormBuiltLaterShowsTheWord()
{
    const QList<ScheduleEntry *> es = entries(1);
    startRun({es[0]});
    open(0);
    end(0, 1, QStringLiteral("refused"));
    // Cut and pasted back: the entry gets a new form, which takes on its state.
    ScheduleEdit *old = formOf(es[0]);
    QCOMPARE(wordOf(old), QStringLiteral("error"));
    emit old->cut();
    QVERIFY(!m_body->schedule().contains(es[0]));
    // The form is looked up again by its entry, which still leads to one although the schedule no
    // longer holds it.
    ScheduleEdit *inBuffer = formOf(es[0]);
    QVERIFY(inBuffer);
    QCOMPARE(wordOf(inBuffer), QStringLiteral("error"));
    QCOMPARE(inBuffer->accessibleDescription(), QStringLiteral("Ended in error: refused"));
}

void TestRunStateAccess::windowsAreHeardAsWindows()
{
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(m_body.get());
    QVERIFY(main);
    QCOMPARE(main->role(), QAccessible::Window);
    QAccessibleInterface *prompts = QAccessible::queryAccessibleInterface(m_body->prompter());
    QVERIFY(prompts);
    QCOMPARE(prompts->role(), QAccessible::Window);
    // A form inside the window is not one.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(formOf(entries(1)[0]));
    QVERIFY(row);
    QVERIFY(row->role() != QAccessible::Window);
}

void TestRunStateAccess::toolTipsAreHeardAsPlainText()
{
    ScheduleEdit *form = formOf(entries(1)[0]);
    // Set before the widgets are collected, so that the block widgets exist by then.
    form->Blocks->setValue(3);
    OneBlock *node = form->stepBlocks()->node(0);
    QVERIFY(node);
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    // findChildren() goes down through all levels but leaves out the object it is called on, hence
    // the prompter added by hand. A widget under both the form and the window is listed twice.
    widgets << m_body->findChildren<QWidget *>() << m_body->prompter();
    int described = 0;
    QStringList markup;
    for (QWidget *w : widgets) {
        if (w->toolTip().isEmpty())
            continue;
        const QString text = descriptionOf(w);
        ++described;
        if (text.contains(u'<') || text.contains(QStringLiteral("&quot;")))
            markup << w->objectName() + QStringLiteral(": ") + text;
    }
    // Without a minimum the markup check would also pass if no tool tip had been found at all.
    QVERIFY2(described > 15, qPrintable(QString::number(described)));
    QVERIFY2(markup.isEmpty(), qPrintable(markup.join(u'\n')));
    QCOMPARE(descriptionOf(form->frame), QStringLiteral("Either one is necessary."));
    QVERIFY2(descriptionOf(form->frame_10).contains(QStringLiteral("like as \"1, 1, 5, 10\"")),
             qPrintable(descriptionOf(form->frame_10)));
}

void TestRunStateAccess::promptOkSaysWhichPromptItConfirms()
{
    Prompter *prompter = m_body->prompter();
    const QString gases = QStringLiteral("ICGases Changing.\nThe Target Edge is changing.");
    const QString mirror = QStringLiteral("Higher Order Cut Mirror Mode Should Change.");
    prompter->addPrompt(gases, PromptICGases);
    prompter->addPrompt(mirror, PromptHOCMMode);
    const QList<Prompt *> prompts = prompter->findChildren<Prompt *>();
    QCOMPARE(prompts.size(), 2);
    QStringList names;
    // The visible text stays "OK" on both buttons; only the accessible name carries the message,
    // with its line break turned into a space.
    for (Prompt *p : prompts) {
        auto *ok = p->findChild<QPushButton *>(QStringLiteral("PromptOk"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        names << QAccessible::queryAccessibleInterface(ok)->text(QAccessible::Name);
    }
    // Makes the comparison independent of the order the prompts are found in: "OK: Higher" sorts
    // before "OK: ICGases", though the gases prompt was added first.
    names.sort();
    QCOMPARE(names,
             (QStringList{QStringLiteral("OK: ") + mirror,
                          QStringLiteral("OK: ICGases Changing. The Target Edge is changing.")}));
}

QTEST_MAIN(TestRunStateAccess)
#include "tst_runstateaccess.moc"
