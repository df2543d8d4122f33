// The main window is driven from the keyboard: Load, Save, Start, Stop and New Bottom have
// shortcuts that work wherever the focus is, their tool tips name the keys, and the control
// row's mnemonics are unique in the window and press their buttons.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

#include "bodyfixture.h"
#include "entryform.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/keyboardshortcuts.h"
#include "schedule/scheduleedit.h"

namespace
{
// Presses keys in a shown, active Body and checks which buttons were clicked and what came of it.
// init() gives each test a new Body with one entry, m_entry, because the tests add entries and
// move the focus. The shortcut tests put a spy on each button named here, so a key that presses a
// wrong or a second button fails as well as one that presses none. Other tests cover the prompt
// window, the focus after adding an entry and after Tab, the tool tips, and the Alt keys taken
// from the button texts.
const char *const BoundButtons[] = {"LoadSchedule", "SaveSchedule", "Go", "Stop", "NewAtBottom"};
}

class TestKeyboardShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortcutsClickTheirButton_data();
    void shortcutsClickTheirButton();
    void toolTipsNameTheKeys_data();
    void toolTipsNameTheKeys();
    void runKeysWorkInThePromptWindow_data();
    void runKeysWorkInThePromptWindow();
    void newEntryTakesTheFocusInItsHolder();
    void tabFromTheEditRowEntersTheList();
    void mnemonicsAreUniqueInTheWindow();
    void mnemonicsPressTheControlRow_data();
    void mnemonicsPressTheControlRow();

private:
    // Finds a button by its object name, and gives null if there is none. Tests with a fetched
    // column called `button` must write this->button(), as the local string hides this method.
    QAbstractButton *button(const QString &name) const
    {
        return m_body->findChild<QAbstractButton *>(name);
    }
    std::unique_ptr<Body> m_body;
    // Points into the schedule of m_body, so it is good only as long as that Body; init() sets it
    // anew and cleanup() clears it before the Body goes.
    ScheduleEntry *m_entry = nullptr;
};

void TestKeyboardShortcuts::initTestCase()
{
    QVERIFY(setUpBodyTables());
    // Set here, before init() makes the first Body, so that it holds for each Body of the tests.
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
}

void TestKeyboardShortcuts::init()
{
    m_body = std::make_unique<Body>();
    button(QStringLiteral("NewAtBottom"))->click();
    m_entry = m_body->schedule().last();
    // An entry with an empty holder makes Go refuse the start, and the F5 rows expect startExec to
    // be sent.
    formOf(m_entry)->HolderNo->setText(QStringLiteral("1"));
    m_body->show();
    m_body->activateWindow();
    // Qt gives shortcuts and the keyboard focus to the active window only, so no test may press a
    // key before this.
    QVERIFY(QTest::qWaitForWindowActive(m_body.get()));
}

void TestKeyboardShortcuts::cleanup()
{
    m_entry = nullptr;
    m_body.reset();
}

void TestKeyboardShortcuts::shortcutsClickTheirButton_data()
{
    QTest::addColumn<QString>("focus"); // an entry's field, or "" for the Clear button
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+O loads") << "" << int(Qt::Key_O) << ctrl << "LoadSchedule";
    QTest::newRow("Ctrl+S saves") << "" << int(Qt::Key_S) << ctrl << "SaveSchedule";
    QTest::newRow("F5 starts") << "" << int(Qt::Key_F5) << 0 << "Go";
    QTest::newRow("Shift+F5 stops") << "" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Stop";
    QTest::newRow("Ctrl+N adds at the bottom") << "" << int(Qt::Key_N) << ctrl << "NewAtBottom";
    // From here on the focus is in an editing field, which is offered the key before the shortcut
    // is and could keep it for itself.
    QTest::newRow("Ctrl+S from a line edit")
        << "HolderNo" << int(Qt::Key_S) << ctrl << "SaveSchedule";
    QTest::newRow("F5 from a line edit") << "DataFile" << int(Qt::Key_F5) << 0 << "Go";
    QTest::newRow("Shift+F5 from a line edit")
        << "HolderNo" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Stop";
    QTest::newRow("Shift+F5 from a combo box")
        << "ScanType" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Stop";
    QTest::newRow("Shift+F5 from a spin box")
        << "Blocks" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Stop";
    QTest::newRow("Ctrl+N from a spin box") << "Blocks" << int(Qt::Key_N) << ctrl << "NewAtBottom";
}

void TestKeyboardShortcuts::shortcutsClickTheirButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);

    QWidget *target = focus.isEmpty()
                          ? static_cast<QWidget *>(this->button(QStringLiteral("Clear")))
                          : formOf(m_entry)->findChild<QWidget *>(focus);
    QVERIFY(target);
    if (focus == "Blocks")
        formOf(m_entry)->BlockDefType->setCurrentIndex(
            2); // user-defined blocks: the count can be edited
    target->setFocus();
    // A disabled or hidden widget does not take the focus, and the key would then be tested from
    // some other place than the row names.
    QVERIFY(target->hasFocus());

    // A QSignalSpy can't be copied, as a QMap value must be, so the map holds shared pointers. The
    // spies have to exist before the key is pressed, since they record only what is sent after
    // that.
    QMap<QString, std::shared_ptr<QSignalSpy>> clicked;
    for (const char *name : BoundButtons)
        clicked.insert(QLatin1String(name),
                       std::make_shared<QSignalSpy>(this->button(QLatin1String(name)),
                                                    &QAbstractButton::clicked));
    QSignalSpy stopped(m_body.get(), &Body::stopExec);
    QSignalSpy started(m_body.get(), &Body::startExec);
    const qsizetype entries = m_body->schedule().size();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // With Shift+F5, Stop must count 1 and the other four 0, Go among them, which has the same key
    // without Shift.
    for (auto it = clicked.cbegin(); it != clicked.cend(); ++it)
        QCOMPARE(it.value()->size(), it.key() == button ? 1 : 0);
    // What the buttons do happened, not only their click.
    QCOMPARE(stopped.size(), button == "Stop" ? 1 : 0);
    QCOMPARE(started.size(), button == "Go" ? 1 : 0);
    // The schedule has one entry from init(): Ctrl+N makes it two, every other key leaves it at
    // one.
    QCOMPARE(m_body->schedule().size(), entries + (button == "NewAtBottom" ? 1 : 0));
}

void TestKeyboardShortcuts::runKeysWorkInThePromptWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::newRow("F5 starts") << int(Qt::Key_F5) << int(Qt::NoModifier) << "Go";
    QTest::newRow("Shift+F5 stops") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "Stop";
    // Editing keys stay the main window's own.
    QTest::newRow("Ctrl+N adds nothing") << int(Qt::Key_N) << int(Qt::ControlModifier) << "";
}

void TestKeyboardShortcuts::runKeysWorkInThePromptWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The empty name equals none of the bound buttons, so a row with it expects 0 clicks on all of
    // them.
    QFETCH(QString, button);
    // The prompt window takes the focus at every prompt.
    Prompter *prompter = m_body->prompter();
    prompter->addPrompt(QStringLiteral("Change the gases"), PromptICGases);
    prompter->bringUp();
    // Until the prompt window is active the main window could still answer the key, and the test
    // would prove nothing about the prompt window.
    QVERIFY(QTest::qWaitForWindowActive(prompter));
    QMap<QString, std::shared_ptr<QSignalSpy>> clicked;
    for (const char *name : BoundButtons)
        clicked.insert(QLatin1String(name),
                       std::make_shared<QSignalSpy>(this->button(QLatin1String(name)),
                                                    &QAbstractButton::clicked));
    const qsizetype entries = m_body->schedule().size();

    // The key goes to the prompt window itself, not to a widget of the main window, where the
    // buttons are.
    QTest::keyClick(prompter, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    for (auto it = clicked.cbegin(); it != clicked.cend(); ++it)
        QCOMPARE(it.value()->size(), it.key() == button ? 1 : 0);
    QCOMPARE(m_body->schedule().size(), entries);
}

void TestKeyboardShortcuts::newEntryTakesTheFocusInItsHolder()
{
    // The focus starts on a button outside the list, so finding it in the new holder field
    // afterwards is the work of Ctrl+N.
    button(QStringLiteral("Go"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    ScheduleEntry *added = m_body->schedule().last();
    // Had nothing been added, last() would still be the entry from init(), and the checks below
    // would look at the wrong form.
    QVERIFY(added != m_entry);
    QCOMPARE(QApplication::focusWidget(), formOf(added)->HolderNo);
    // Typing goes there at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    // An exact match: the new holder field must also have been empty before the 7 was typed.
    QCOMPARE(formOf(added)->HolderNo->text(), QStringLiteral("7"));
}

void TestKeyboardShortcuts::tabFromTheEditRowEntersTheList()
{
    // The last button above the list, then Tab: the first entry's first field, not the panels
    // below the list.
    QAbstractButton *clear = button(QStringLiteral("Clear"));
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Passes for any field inside the first entry's form; the message names the widget that got
    // the focus instead.
    QVERIFY2(formOf(m_entry)->isAncestorOf(focus), qPrintable(focus->objectName()));
}

void TestKeyboardShortcuts::toolTipsNameTheKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("Load") << "LoadSchedule"
                          << "Load a schedule file (Ctrl+O)";
    QTest::newRow("Save") << "SaveSchedule"
                          << "Save the schedule to a file (Ctrl+S)";
    QTest::newRow("Start") << "Go"
                           << "Start the run (F5)";
    QTest::newRow("Stop") << "Stop"
                          << "Stop the run (Shift+F5)";
    QTest::newRow("New Bottom") << "NewAtBottom"
                                << "Add a new entry at the bottom (Ctrl+N)";
}

void TestKeyboardShortcuts::toolTipsNameTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QCOMPARE(this->button(button)->toolTip(), toolTip);
}

void TestKeyboardShortcuts::mnemonicsAreUniqueInTheWindow()
{
    // Maps each Alt key to the button that has it, so that a second button with the same key can
    // be reported together with the first.
    QMap<QKeySequence, QString> owners;
    QStringList clashes;
    int count = 0;
    for (QAbstractButton *b : m_body->findChildren<QAbstractButton *>()) {
        if (b->window() != m_body.get())
            continue; // the file dialog and message boxes are windows of their own
        // The letter after a single "&" in the text gives the key, so "&Start" gives Alt+S; a text
        // without one gives an empty sequence and is passed over.
        const QKeySequence keys = QKeySequence::mnemonic(b->text());
        if (keys.isEmpty())
            continue;
        ++count;
        if (owners.contains(keys))
            clashes << keys.toString() + QStringLiteral(": ") + owners.value(keys) +
                           QStringLiteral(", ") + b->objectName();
        owners.insert(keys, b->objectName());
        // A mnemonic equal to a shortcut of the main window would make that key ambiguous, and Qt
        // then presses neither button.
        for (const KeyboardShortcuts::Binding &binding : KeyboardShortcuts::mainWindowBindings())
            if (binding.keys == keys)
                clashes << keys.toString() + QStringLiteral(": shortcut and mnemonic of ") +
                               b->objectName();
    }
    // Guards the loop itself: if the buttons were not found or lost their mnemonics, there would
    // be no clashes and the test would pass with nothing checked. A button added with a mnemonic
    // changes this number.
    QCOMPARE(count, 10); // the control row, Undo and Redo
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
}

void TestKeyboardShortcuts::mnemonicsPressTheControlRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+S Start") << int(Qt::Key_S) << "Go";
    QTest::newRow("Alt+T Stop") << int(Qt::Key_T) << "Stop";
    QTest::newRow("Alt+A Stop after this entry") << int(Qt::Key_A) << "StopAfter";
    QTest::newRow("Alt+E Go on after an error") << int(Qt::Key_E) << "GoOnAfterError";
    QTest::newRow("Alt+R Resume") << int(Qt::Key_R) << "Resume";
    QTest::newRow("Alt+H This(here)") << int(Qt::Key_H) << "ResumeFromHere";
    QTest::newRow("Alt+B This(Begin)") << int(Qt::Key_B) << "ResumeFromInit";
}

void TestKeyboardShortcuts::mnemonicsPressTheControlRow()
{
    QFETCH(int, key);
    QFETCH(QString, button);
    QAbstractButton *b = this->button(button);
    b->setEnabled(true); // "Stop after this entry" is enabled only while a run goes on
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    // The key is pressed from a line edit, where a plain letter would be typed as text; with Alt
    // it has to reach the button.
    formOf(m_entry)->HolderNo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1); // a mnemonic animates the click, which comes a moment later
    // A radio button must end up chosen as well as clicked; the other buttons have no such state
    // to check here.
    if (qobject_cast<QRadioButton *>(b))
        QVERIFY(b->isChecked());
}

QTEST_MAIN(TestKeyboardShortcuts)
#include "tst_keyboardshortcuts.moc"
