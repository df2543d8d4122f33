// Undo and redo of the schedule's edits in the real window, the questions asked before entries
// go for good, and the question before closing with edits that are not saved.
#include "bodytestcase.h"

#include "mainframe/closeguard.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/unsavedguard.h"

#include <QApplication>
#include <QComboBox>
#include <QUndoStack>

namespace
{
// The schedule and the cut buffer as their rows, the cut buffer after a marker line.
QList<QStringList> stateOf(Body *body)
{
    // Each entry of the schedule gives two rows, its fields and then a mark for exec(), so a
    // comparison of two states also catches a changed order or a flipped mark. Entries of the cut
    // buffer give their fields alone.
    QList<QStringList> rows;
    for (ScheduleEntry *e : body->schedule())
        rows << e->toRow() << QStringList{e->exec() ? QStringLiteral("x") : QStringLiteral("-")};
    rows << QStringList{QStringLiteral("-- cut buffer --")};
    for (ScheduleEntry *e : body->cutBufferEntries())
        rows << e->toRow();
    return rows;
}

// There is no header line, and the second column is the sample ID. That is why a schedule holding
// just these rows reads "F1F2" through letters().
const QByteArray TwoRows = "1,F1,c,,f1.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n"
                           "2,F2,c,,f2.dat,Zn,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
} // namespace

// Qt Test calls init() and cleanup() around each test function and again around each data row, so
// every case starts from the same fresh window. That start already has steps on the undo stack and
// edits that were never saved. Tests therefore compare step counts with one they took themselves,
// and the closing tests can get their question without editing first.
class TestScheduleUndo : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init();
    void cleanup() { tearDownBody(); }

    void commandsAreUndoneAndRedone_data();
    void commandsAreUndoneAndRedone();
    void fieldEditsAreUndoneAndRedone_data();
    void fieldEditsAreUndoneAndRedone();
    void keysUndoTheScheduleInAField();
    void theLast100StepsAreKept();
    void entriesTheCutBufferDroppedComeBack();
    void entriesKeptForUndoAreBounded();
    void repeatedLoadsWithClearKeepTheLastUndoable();
    void theRunsEntriesAreProtected();
    void emptyCutBufferAsks();
    void loadWithClearAsksBeforeTheCutBufferDrops();

    void closeAsksAboutUnsavedEdits_data();
    void closeAsksAboutUnsavedEdits();
    void closeWithoutEditsAsksNothing();
    void closeDuringARunAsksAboutEditsFirst();
    void recoveryCopyStaysUntilTheAnswer();

private:
    UnsavedGuard *guard() const { return m_body->unsavedGuard(); }
    ScheduleUndo *undo() const { return m_body->scheduleList()->undo(); }
    // Makes a field edit without the keyboard. The tests rely on the pair of calls to leave an
    // undoable step and to make a saved schedule count as unsaved again.
    void edit(ScheduleEntry *e, const QString &sample)
    {
        form(e)->SampleId->setText(sample);
        form(e)->validate();
    }
};

void TestScheduleUndo::init()
{
    setUpBody();
    // Four entries, D in the cut buffer; what follows is the tested command.
    for (const char *s : {"A", "B", "C", "D"})
        addAtBottom(QLatin1String(s));
    // Index 3 is D, the last one added. This leaves A, B and C in the schedule and gives "come
    // back" and "empty cut buffer" something to work on.
    emit form(m_body->schedule().at(3))->cut();
}

void TestScheduleUndo::commandsAreUndoneAndRedone_data()
{
    // The row name is also the command that the test branches on. A name added here without a
    // branch there changes nothing and fails at the check that the state differs.
    QTest::addColumn<QString>("command");
    for (const char *c : {"new top", "new bottom", "insert up", "insert down", "copy", "cut",
                          "clear", "come back", "load with clear", "load", "empty cut buffer"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestScheduleUndo::commandsAreUndoneAndRedone()
{
    QFETCH(QString, command);
    const QString file = writeFile(QStringLiteral("two.csv"), TwoRows);
    // The pointers are kept beside the rows because equal rows could also come from newly built
    // entries. Comparing the pointers shows that undo puts the very same objects back.
    const QList<ScheduleEntry *> entriesBefore = m_body->schedule();
    const QList<QStringList> before = stateOf(m_body.get());
    ScheduleEntry *b = m_body->schedule().at(1);
    // init() has already pushed steps, so the count is only meaningful relative to this one.
    const int steps = undo()->stack()->count();

    if (command == "new top")
        button("NewAtTop")->click();
    else if (command == "new bottom")
        button("NewAtBottom")->click();
    else if (command == "insert up")
        emit form(b)->insertUp();
    else if (command == "insert down")
        emit form(b)->insertDown();
    else if (command == "copy")
        emit form(b)->copy();
    else if (command == "cut")
        emit form(b)->cut();
    else if (command == "clear")
        button("Clear")->click();
    else if (command == "come back")
        button("ComeBack")->click();
    else if (command.startsWith("load")) {
        // Set for both load commands, so neither depends on the box's initial state. Only "load
        // with clear" replaces A, B and C; plain "load" keeps them beside the file's two entries.
        checkBox("ClearOnLoad")->setChecked(command == "load with clear");
        QVERIFY(m_body->loadScheduleFile(file));
    } else if (command == "empty cut buffer") {
        button("EmptyCutBuffer")->click();
        // The click only opens the question and returns. The buffer is emptied by the Yes, so the
        // answer has to come before the state is taken below.
        answerEmptyQuestion(QMessageBox::Yes);
    }
    // Taken before Undo, as this is what Redo has to reproduce. For "empty cut buffer" only the
    // part after the marker line differs.
    const QList<QStringList> after = stateOf(m_body.get());
    const QList<ScheduleEntry *> entriesAfter = m_body->schedule();
    QVERIFY(after != before);
    QCOMPARE(undo()->stack()->count(), steps + 1); // one step, however many entries moved

    QSignalSpy logged(m_body.get(), &Body::logged);
    button("Undo")->click();
    QCOMPARE(stateOf(m_body.get()), before);
    QCOMPARE(m_body->schedule(), entriesBefore); // the same entries, not copies
    checkNumbers();
    // Checked before last() is used, because QList::last() must not be called on an empty list.
    QVERIFY(!logged.isEmpty());
    QVERIFY2(logged.last().at(0).toString().startsWith(QStringLiteral("Undone: ")),
             qPrintable(logged.last().at(0).toString()));

    button("Redo")->click();
    QCOMPARE(stateOf(m_body.get()), after);
    // Redo must also bring back the same objects. An entry that the command created therefore has
    // to stay alive while its creation is undone.
    QCOMPARE(m_body->schedule(), entriesAfter);
    checkNumbers();
    QVERIFY(logged.last().at(0).toString().startsWith(QStringLiteral("Redone: ")));
}

void TestScheduleUndo::fieldEditsAreUndoneAndRedone_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("typed text") << "sample";
    QTest::newRow("a choice") << "scan type";
    QTest::newRow("an entry of the cut buffer") << "cut buffer";
}

void TestScheduleUndo::fieldEditsAreUndoneAndRedone()
{
    QFETCH(QString, field);
    // The "cut buffer" row edits D, which is outside the schedule; the other rows edit B. Both
    // kinds of entry must record their edits on the same stack.
    ScheduleEntry *e =
        field == "cut buffer" ? m_body->cutBufferEntries().first() : m_body->schedule().at(1);
    ScheduleEdit *f = form(e);
    const QStringList before = e->toRow();
    // Kept as text and compared below with the text of the new count minus one, so exactly one
    // step must have been added.
    const QString steps = QString::number(undo()->stack()->count());
    if (field == "scan type") {
        // The step scan brings its own blocks and times: the whole row changes back.
        f->ScanType->setCurrentIndex(1);
    } else {
        // Keystrokes in one field are one step.
        if (field == "sample") {
            // Only this row types into an active window with real focus. In the "cut buffer" row
            // the window is never shown, which works because QTest::keyClicks() sends its events
            // straight to the given widget.
            m_body->show();
            QApplication::setActiveWindow(m_body.get());
            QVERIFY(QTest::qWaitForWindowActive(m_body.get()));
            f->SampleId->setFocus();
            QTRY_VERIFY(f->SampleId->hasFocus());
        }
        f->SampleId->setFocus();
        // With everything selected the first key replaces the old text, so the result is exactly
        // "XYZ" and not the old sample ID with letters added.
        f->SampleId->selectAll();
        QTest::keyClicks(f->SampleId, QStringLiteral("XYZ"));
        // The entry has the text while the field is still being edited, with no validate() call or
        // change of focus. The three keys must still merge into one step.
        QCOMPARE(e->text(EntryField::SampleId), QStringLiteral("XYZ"));
    }
    const QStringList after = e->toRow();
    QVERIFY(after != before);
    QCOMPARE(QString::number(undo()->stack()->count() - 1), steps);

    button("Undo")->click();
    QCOMPARE(e->toRow(), before);
    // Column 1 of a row is the sample ID. The form is looked up again here, so the check does not
    // depend on the earlier widget still being the one in use.
    QCOMPARE(form(e)->SampleId->text(), before.at(1)); // the form shows it
    button("Redo")->click();
    QCOMPARE(e->toRow(), after);
}

void TestScheduleUndo::keysUndoTheScheduleInAField()
{
    m_body->show();
    // Key shortcuts are matched only in the active window, so the test waits for activation before
    // it sends any key.
    QApplication::setActiveWindow(m_body.get());
    QVERIFY(QTest::qWaitForWindowActive(m_body.get()));
    const QList<QStringList> before = stateOf(m_body.get());
    button("NewAtBottom")->click();
    // The new entry's holder has the focus; the key undoes the new entry, not the field's text.
    ScheduleEdit *f = form(m_body->schedule().first());
    // This field is in the form of A, the first entry. A focused Qt text field normally claims
    // Ctrl+Z for its own text, so the test shows that the schedule's undo wins over it.
    f->Comment->setFocus();
    QTRY_VERIFY(f->Comment->hasFocus());
    QTest::keyClick(f->Comment, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stateOf(m_body.get()), before);
    QTest::keyClick(f->Comment, Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Y redoes the new entry: A, B, C and the added one make 4. The next two keys undo it and
    // redo it again, this time with Ctrl+Shift+Z.
    QCOMPARE(m_body->schedule().size(), 4);
    QTest::keyClick(f->Comment, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(f->Comment, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_body->schedule().size(), 4);
    // After the last redo the new entry is the next step to undo, so the button's tip must name
    // that command as well as the key.
    QVERIFY(button("Undo")->toolTip().contains(QStringLiteral("New Bottom")));
    QVERIFY(button("Undo")->toolTip().contains(QStringLiteral("Ctrl+Z")));
}

void TestScheduleUndo::theLast100StepsAreKept()
{
    const qsizetype start = m_body->schedule().size();
    // Five clicks more than the stack holds push out the oldest steps: those made by init() and
    // the first five clicks of this loop.
    for (int i = 0; i < ScheduleUndo::UndoLimit + 5; ++i)
        button("NewAtBottom")->click();
    QCOMPARE(undo()->stack()->count(), ScheduleUndo::UndoLimit);
    // The loop ends only because the button is disabled once nothing is left to undo. The five
    // entries whose steps were pushed out stay, so 3 + 5 = 8 remain.
    while (button("Undo")->isEnabled())
        button("Undo")->click();
    QCOMPARE(m_body->schedule().size(), start + 5);
    while (button("Redo")->isEnabled())
        button("Redo")->click();
    QCOMPARE(m_body->schedule().size(), start + ScheduleUndo::UndoLimit + 5);
}

void TestScheduleUndo::entriesTheCutBufferDroppedComeBack()
{
    // The schedule grows to MaxItems + 13 entries. With D already in the cut buffer, Clear brings
    // the total to MaxItems + 14, so 14 entries drop out and must be held by the undo step.
    for (int i = 0; i < CutBuffer::MaxItems + 10; ++i)
        button("NewAtBottom")->click();
    const QList<QStringList> before = stateOf(m_body.get());
    const QList<ScheduleEntry *> entries = m_body->schedule();
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), qsizetype(CutBuffer::MaxItems));
    // Carries out pending deleteLater() calls now. If a dropped entry had been scheduled for
    // deletion, it would be gone before Undo needs it, instead of surviving by luck of timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    button("Undo")->click();
    QCOMPARE(m_body->schedule(), entries);
    QCOMPARE(stateOf(m_body.get()), before);
}

void TestScheduleUndo::entriesKeptForUndoAreBounded()
{
    // The bound is set below the 9 entries that Clear is about to drop, so the newest step goes
    // over it by itself.
    undo()->setKeptBound(5);
    for (int i = 0; i < CutBuffer::MaxItems + 5; ++i)
        button("NewAtBottom")->click();
    button("Clear")->click();
    const int dropped = undo()->keptForUndo();
    QCOMPARE(dropped, 9); // D and the 8 bottom rows: more than the bound, kept by the newest step
    const QList<QStringList> cleared = stateOf(m_body.get());
    button("Undo")->click();
    // The newest step may exceed the bound, so Clear can still be undone: the 3 entries from
    // init() and the MaxItems + 5 added ones return.
    QCOMPARE(m_body->schedule().size(), CutBuffer::MaxItems + 8);
    button("Redo")->click();
    QCOMPARE(stateOf(m_body.get()), cleared);

    // The next step lets Clear's go: Clear can no longer be undone, and nothing changes.
    QSignalSpy logged(m_body.get(), &Body::logged);
    // Clear is no longer the newest step, so its 9 entries are over the bound of 5 and are
    // released, which leaves 0 kept.
    button("NewAtBottom")->click();
    QCOMPARE(undo()->keptForUndo(), 0);
    QVERIFY(!logged.isEmpty());
    QVERIFY(logged.last().at(0).toString().contains(QStringLiteral("can no longer be undone")));
    // The first Undo takes away the entry just added, leaving the schedule empty. The second
    // reaches Clear, which must be refused and logged without touching either list.
    button("Undo")->click();
    QCOMPARE(m_body->schedule().size(), 0);
    button("Undo")->click();
    QCOMPARE(stateOf(m_body.get()), cleared);
    QVERIFY(logged.last().at(0).toString().startsWith(QStringLiteral("Undo refused: ")));
}

void TestScheduleUndo::repeatedLoadsWithClearKeepTheLastUndoable()
{
    // Each load sends the schedule before it to the cut buffer, and what that lets go to undo:
    // the entries kept for undo stay within the bound however often the file is loaded.
    QByteArray rows;
    // Two rows repeated 200 times give 400 entries. The first load displaces only A, B and C, but
    // each later one displaces 400.
    for (int i = 0; i < 200; ++i)
        rows += TwoRows;
    const QString file = writeFile(QStringLiteral("four-hundred.csv"), rows);
    checkBox("ClearOnLoad")->setChecked(true);
    QList<QStringList> before;
    QList<int> kept;
    for (int load = 0; load < 8; ++load) {
        // Overwritten on every pass, so after the loop it holds the state just before the last
        // load, which is the one that must still be undoable.
        before = stateOf(m_body.get());
        QVERIFY(m_body->loadScheduleFile(file));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kept << undo()->keptForUndo();
    }
    // The number kept may grow during the first loads but must have levelled off by the sixth.
    // Equal values two loads apart show that older steps are being let go.
    QCOMPARE(kept.at(7), kept.at(5));
    QCOMPARE(m_body->schedule().size(), 400);
    button("Undo")->click();
    QCOMPARE(stateOf(m_body.get()), before);
}

void TestScheduleUndo::theRunsEntriesAreProtected()
{
    const QList<ScheduleEntry *> ss = m_body->schedule();
    ScheduleEntry *a = ss.at(0);
    edit(a, QStringLiteral("A2"));
    // No measurement takes place: the test emits the engine's own signals to play a run.
    // executing() takes the index of the entry within the list given to runStarted(), so 0 is A.
    emit m_body->engine()->runStarted({ss.cbegin(), ss.cend()});
    emit m_body->engine()->executing(0);
    // Polled, so the test does not depend on the signal being handled at once. The undo checks
    // below mean nothing until the run is known to be on A.
    QTRY_COMPARE(m_body->runProgress()->current(), static_cast<QObject *>(a));
    QSignalSpy logged(m_body.get(), &Body::logged);

    // An entry added during the run may go again; the measured entry's edit stays.
    button("NewAtBottom")->click();
    button("Undo")->click();
    QCOMPARE(m_body->schedule(), ss);
    // The added entry's step is gone, so the next one down is the edit of A. Undoing it would
    // alter the entry being measured, so it must be refused and "A2" must stay.
    button("Undo")->click();
    QCOMPARE(a->text(EntryField::SampleId), QStringLiteral("A2"));
    QVERIFY(logged.last().at(0).toString().startsWith(QStringLiteral("Undo refused: ")));

    // A load the run's entries came from is not undone while they are measured.
    const QString file = writeFile(QStringLiteral("two.csv"), TwoRows);
    checkBox("ClearOnLoad")->setChecked(false);
    // The first run has to end before the load, so that the second run can start with the loaded
    // entries in its list.
    emit m_body->engine()->finished(true);
    QTRY_VERIFY(!m_body->runProgress()->isRunning());
    QVERIFY(m_body->loadScheduleFile(file));
    const QList<ScheduleEntry *> loaded = m_body->schedule();
    emit m_body->engine()->runStarted({loaded.cbegin(), loaded.cend()});
    // The run now has five entries, A, B, C and the two from the file, so 4 is the last index.
    emit m_body->engine()->executing(4);
    QTRY_VERIFY(m_body->runProgress()->isRunning());
    button("Undo")->click();
    QCOMPARE(m_body->schedule(), loaded);
    QVERIFY(logged.last().at(0).toString().startsWith(QStringLiteral("Undo refused: ")));
}

void TestScheduleUndo::emptyCutBufferAsks()
{
    // A QPointer becomes null when its object is deleted. If emptying destroyed D, the last
    // comparison would fail instead of matching a stale address.
    QPointer<ScheduleEntry> d = m_body->cutBufferEntries().first();
    button("EmptyCutBuffer")->click();
    QMessageBox *box = m_body->scheduleList()->emptyQuestion();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Vimbrel / Empty Cut Buffer"));
    QVERIFY2(box->text().contains(QStringLiteral("1 entries")) ||
                 box->text().contains(QStringLiteral("1 entry")),
             qPrintable(box->text()));
    answerEmptyQuestion(QMessageBox::Cancel);
    QCOMPARE(m_body->cutBufferEntries(), QList<ScheduleEntry *>{d});
    button("EmptyCutBuffer")->click();
    answerEmptyQuestion(QMessageBox::Yes);
    QVERIFY(m_body->cutBuffer()->isEmpty());
    button("Undo")->click();
    QCOMPARE(m_body->cutBufferEntries(), QList<ScheduleEntry *>{d});
}

void TestScheduleUndo::loadWithClearAsksBeforeTheCutBufferDrops()
{
    const QString file = writeFile(QStringLiteral("two.csv"), TwoRows);
    checkBox("ClearOnLoad")->setChecked(true);
    // The question belongs to this path, through loadSchedule() and the file dialog.
    // loadScheduleFile(), used by other tests, loads directly even when entries drop out. Emitting
    // fileSelected() stands for the user's choice of a file.
    ScheduleList *list = m_body->scheduleList();
    // Nothing would go: no question.
    list->loadSchedule();
    emit m_body->scheduleFileDialog()->fileSelected(file);
    QCOMPARE(m_body->schedule().size(), 2);
    QVERIFY(!list->clearOnLoadQuestion());

    // The cut buffer now holds D, A, B and C, and the schedule grows to MaxItems + 2. Clearing it
    // would overflow the buffer by 6, so this time the question must appear.
    for (int i = 0; i < CutBuffer::MaxItems; ++i)
        button("NewAtBottom")->click();
    const QList<ScheduleEntry *> entries = m_body->schedule();
    list->loadSchedule();
    emit m_body->scheduleFileDialog()->fileSelected(file);
    QVERIFY(list->clearOnLoadQuestion());
    QCOMPARE(list->clearOnLoadQuestion()->windowTitle(), QStringLiteral("Vimbrel / Clear on Load"));
    QVERIFY2(list->clearOnLoadQuestion()->text().contains(QStringLiteral("202 entries")),
             qPrintable(list->clearOnLoadQuestion()->text()));
    answerQuestion("ClearOnLoadQuestion", QMessageBox::Cancel);
    QCOMPARE(m_body->schedule(), entries);

    // Cancel abandoned that load altogether, so the file has to be chosen again to get a new
    // question.
    list->loadSchedule();
    emit m_body->scheduleFileDialog()->fileSelected(file);
    answerQuestion("ClearOnLoadQuestion", QMessageBox::Yes);
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("F1F2"));
    button("Undo")->click();
    QCOMPARE(m_body->schedule(), entries);
}

// ---- closing -----------------------------------------------------------------------------

void TestScheduleUndo::closeAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("save, saved before") << "save again";
    QTest::newRow("save, never saved") << "save";
    QTest::newRow("discard") << "discard";
    QTest::newRow("cancel") << "cancel";
}

void TestScheduleUndo::closeAsksAboutUnsavedEdits()
{
    QFETCH(QString, answer);
    const QString path =
        m_dir.filePath(QStringLiteral("closing-%1.csv").arg(QTest::currentDataTag()));
    // Two of the answers are checked by the file not existing, so none may be there at the start.
    QFile::remove(path);
    // Saving first gives the schedule a known file, and the edit afterwards makes it unsaved
    // again. In this case Save must write without opening the file dialog.
    if (answer == "save again") {
        QVERIFY(m_body->saveScheduleFile(path));
        edit(m_body->schedule().first(), QStringLiteral("A3"));
    }
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    // close() returns false at once and leaves the question open without blocking. The window
    // closes later, as a result of the answer, which is why the checks below poll its visibility.
    QVERIFY(!m_body->close());
    QMessageBox *box = guard()->question();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Vimbrel / Unsaved Changes"));
    QVERIFY(m_body->isVisible());

    if (answer == "cancel") {
        answerQuestion("UnsavedQuestion", QMessageBox::Cancel);
        // Lets the event loop run once, so that a close wrongly queued by the answer would show up
        // before the check.
        QTest::qWait(0);
        QVERIFY(m_body->isVisible());
        QVERIFY(!QFile::exists(path));
        return;
    }
    if (answer == "discard") {
        answerQuestion("UnsavedQuestion", QMessageBox::Discard);
        QTRY_VERIFY(!m_body->isVisible());
        QVERIFY(!QFile::exists(path));
        return;
    }
    answerQuestion("UnsavedQuestion", QMessageBox::Save);
    if (answer == "save") {
        // Never saved: the Save dialog asks for the file.
        QFileDialog *dialog = m_body->scheduleFileDialog();
        // The same dialog object also serves loading, so its mode has to be checked. The window
        // must stay open until a file has been chosen.
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(m_body->isVisible());
        dialog->selectFile(path);
        // QFileDialog::accept() is protected, so it is invoked by name through the meta-object.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    }
    QTRY_VERIFY(!m_body->isVisible());
    QVERIFY(QFile::exists(path));
    Csv csv;
    QList<ScheduleEntry *> read;
    // That the file exists proves little for "save again", where it was written before the edit.
    // Reading it back does: it must give "A3BC", with the edited sample ID. The entries read
    // belong to the test, which deletes them.
    QVERIFY(csv.readCsv(path, read));
    QCOMPARE(letters(read), letters(m_body->schedule()));
    qDeleteAll(read);
}

void TestScheduleUndo::closeWithoutEditsAsksNothing()
{
    // What was loaded, and edits undone back to it, are not unsaved.
    const QString file = writeFile(QStringLiteral("two.csv"), TwoRows);
    // With the box checked the schedule holds just what the file holds, so the load becomes the
    // state that later edits are measured against, in place of init()'s unsaved entries.
    checkBox("ClearOnLoad")->setChecked(true);
    QVERIFY(m_body->loadScheduleFile(file));
    button("NewAtBottom")->click();
    button("Undo")->click();
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    QVERIFY(m_body->close());
    QVERIFY(!guard()->question());
}

void TestScheduleUndo::closeDuringARunAsksAboutEditsFirst()
{
    const QList<ScheduleEntry *> ss = m_body->schedule();
    emit m_body->engine()->runStarted({ss.cbegin(), ss.cend()});
    emit m_body->engine()->executing(0);
    QTRY_VERIFY(m_body->closeGuard()->runGoing());
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    QVERIFY(!m_body->close());
    QVERIFY(!m_body->closeGuard()->question()); // nothing is stopped before the edits are decided
    // The two questions come one after the other. Discarding the edits does not close the window
    // yet; it only lets the question about the run appear.
    answerQuestion("UnsavedQuestion", QMessageBox::Discard);
    QTRY_VERIFY(m_body->closeGuard()->question() && m_body->closeGuard()->question()->isVisible());
    m_body->closeGuard()->question()->button(QMessageBox::Cancel)->click();
    QTest::qWait(0);
    QVERIFY(m_body->isVisible()); // the run goes on
    QVERIFY(m_body->closeGuard()->runGoing());
}

void TestScheduleUndo::recoveryCopyStaysUntilTheAnswer()
{
    RecoveryKeeper *keeper = m_body->recoveryKeeper();
    QVERIFY(keeper->saveNow());
    // Copied now because the path is still needed after tearDownBody(), when the keeper must no
    // longer be used.
    const QString copy = keeper->sessionFile();
    QVERIFY(QFile::exists(copy));
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    QVERIFY(!m_body->close());
    QTRY_VERIFY(guard()->question() && guard()->question()->isVisible());
    QVERIFY(QFile::exists(copy));
    answerQuestion("UnsavedQuestion", QMessageBox::Cancel);
    QVERIFY(QFile::exists(copy));
    // Cancel must leave everything as it was, so a second attempt to close asks again.
    QVERIFY(!m_body->close());
    answerQuestion("UnsavedQuestion", QMessageBox::Discard);
    QTRY_VERIFY(!m_body->isVisible());
    // The copy is checked for removal only after the teardown, not as soon as the window hides.
    // cleanup() will call tearDownBody() a second time, so that function has to accept a repeated
    // call.
    tearDownBody(); // the program ends
    QVERIFY(!QFile::exists(copy));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestScheduleUndo)
#include "tst_scheduleundo.moc"
