#include "bodytestcase.h"

#include "files/csv.h"
#include "mainframe/datafileclashes.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/runplanner.h"
#include "mainframe/runrecorder.h"
#include "widgets/loadprogress.h"

#include "mainframe/scheduleundo.h"
#include "publishedrun.h"
#include <QCompleter>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoStack>

// The schedule list of the main window: its commands, the cut buffer and the schedule files.
class TestScheduleList : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUpBody(); }
    void cleanup() { tearDownBody(); }

    // The schedule list.
    void listCommands_data();
    void listCommands();
    void clearPutsTheFirstEntryOnTopOfTheCutBuffer();
    void insertUpWithAnEmptyCutBufferDoesNotRefresh();
    void commandsFromAnEntryInTheCutBufferMoveNothing();
    void copyHasTheValuesOfItsSource();
    void cutBufferWindow();
    void cutBufferKeepsEntriesWithoutTheirForms();
    void cutBufferIsBounded();
    void emptyCutBuffer();
    void cutBufferKeepsTheRunsEntries();
    void loadedScheduleBuildsFormsOnlyInView();
    void editThroughAFormReachesEveryReader();

    // Schedule files.
    void fileDialogSetUp();
    void saveAndLoadThroughTheDialog_data();
    void saveAndLoadThroughTheDialog();
    void loadValidatesOldAndNewEntries();
    void unreadableScheduleIsReported_data();
    void unreadableScheduleIsReported();
    void unwritableScheduleIsReported_data();
    void unwritableScheduleIsReported();
    void linesNotLoadedAreReported();
    void boxOfLinesNotLoadedCountsTheEntriesTaken_data();
    void boxOfLinesNotLoadedCountsTheEntriesTaken();
    void longLoadCanBeCancelled();
    void fileDialogGoesBeforeALongLoad();
    void progressCoversTheCheckOfTheEntries();
    void cancelWhileCheckingLeavesTheScheduleAsItWas_data();
    void cancelWhileCheckingLeavesTheScheduleAsItWas();
    void planOfALoadFollowsEditsAndMoves();
    void editsWhileALoadIsCheckedAreCheckedToo_data();
    void editsWhileALoadIsCheckedAreCheckedToo();
    void entriesGoneWhileALoadIsCheckedAreLeftAlone();
    void typedFileNameLeavesAWorkingWindow();
    void savingAddsTheCsvSuffix();
    void copyOfACutRowKeepsItsError();
    void entriesWritingOneDataFileAreWarned();
    void manyEntriesWritingOneDataFileAreCounted_data();
    void manyEntriesWritingOneDataFileAreCounted();
    void entriesReleasedForTheExitOutliveTheWindow();
};

// ---- the schedule list -------------------------------------------------------------------

void TestScheduleList::listCommands_data()
{
    // Steps: "+X" New Bottom named X, "^X" New Top named X, "clear", "back" (Come Back at
    // Bottom), "cut X", "copy X", "up X", "down X" (Insert Up / Down sent by entry X).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("cutBuffer");
    QTest::newRow("clear, come back three times")
        << QStringList{"+A", "+B", "+C", "clear", "back", "back", "back"} << "ABC"
        << "";
    QTest::newRow("clear keeps the old entries") << QStringList{"+A", "+B", "+C", "clear"} << ""
                                                 << "CBA";
    QTest::newRow("cut A, insert down on B") << QStringList{"+A", "+B", "cut A", "down B"} << "BA"
                                             << "";
    QTest::newRow("cut B, insert up on A") << QStringList{"+A", "+B", "cut B", "up A"} << "BA"
                                           << "";
    QTest::newRow("copy A twice, come back twice")
        << QStringList{"+A", "+B", "copy A", "copy A", "back", "back"} << "ABAA"
        << "";
    QTest::newRow("copies wait in the cut buffer") << QStringList{"+A", "copy A"} << "A"
                                                   << "A";
    QTest::newRow("new top") << QStringList{"+A", "^B", "^C"} << "CBA"
                             << "";
    QTest::newRow("insert takes the last one cut")
        << QStringList{"+A", "+B", "+C", "cut A", "cut C", "up B"} << "CB"
        << "A";
    QTest::newRow("come back with an empty cut buffer") << QStringList{"+A", "back"} << "A"
                                                        << "";
    QTest::newRow("insert down at the bottom")
        << QStringList{"+A", "+B", "+C", "cut A", "down C"} << "BCA"
        << "";
}

void TestScheduleList::listCommands()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, schedule);
    QFETCH(QString, cutBuffer);
    QHash<QString, ScheduleEntry *> byName;
    for (const QString &step : steps) {
        const QString name = step.section(u' ', 1);
        if (step.startsWith(u'+')) {
            byName[step.mid(1)] = addAtBottom(step.mid(1));
        } else if (step.startsWith(u'^')) {
            button("NewAtTop")->click();
            byName[step.mid(1)] = m_body->schedule().first();
            form(byName[step.mid(1)])->SampleId->setText(step.mid(1));
        } else if (step == "clear") {
            button("Clear")->click();
        } else if (step == "back") {
            button("ComeBack")->click();
        } else if (step.startsWith("cut")) {
            QVERIFY(byName.contains(name)); // the entry exists
            emit form(byName[name])->cut();
        } else if (step.startsWith("copy")) {
            emit form(byName[name])->copy();
        } else if (step.startsWith("up")) {
            emit form(byName[name])->insertUp();
        } else if (step.startsWith("down")) {
            emit form(byName[name])->insertDown();
        } else {
            QFAIL(qPrintable(step));
        }
        checkNumbers();
    }
    QCOMPARE(letters(m_body->schedule()), schedule);
    QCOMPARE(letters(m_body->cutBufferEntries()), cutBuffer);
    // Each entry's form sits in the list it belongs to.
    for (ScheduleEntry *e : m_body->schedule())
        QVERIFY(m_body->isAncestorOf(form(e)));
    for (ScheduleEntry *e : m_body->cutBufferEntries())
        QVERIFY(m_body->cutBufferWindow()->isAncestorOf(form(e)));
}

void TestScheduleList::clearPutsTheFirstEntryOnTopOfTheCutBuffer()
{
    ScheduleEntry *a = addAtBottom("A");
    addAtBottom("B");
    button("Clear")->click();
    QCOMPARE(m_body->scheduleList()->cutBufferArea()->widgetAt(0), form(a));
    QCOMPARE(m_body->cutBufferEntries().last(), a);
    QCOMPARE(form(a)->No->text(), QStringLiteral("1")); // keeps its last number
}

void TestScheduleList::insertUpWithAnEmptyCutBufferDoesNotRefresh()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    form(a)->No->setText(QStringLiteral("x"));
    emit form(b)->insertUp();
    emit form(b)->insertDown();
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("AB"));
    QCOMPARE(form(a)->No->text(), QStringLiteral("x"));
}

void TestScheduleList::commandsFromAnEntryInTheCutBufferMoveNothing()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    emit form(b)->cut();
    emit form(a)->cut(); // cut buffer: B, A
    ScheduleEntry *c = addAtBottom("C");
    emit form(b)->insertUp();
    emit form(b)->copy();
    emit form(b)->cut();
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("C"));
    QCOMPARE(letters(m_body->cutBufferEntries()), QStringLiteral("BA"));
    form(c)->No->setText(QStringLiteral("x"));
    emit form(b)->insertDown(); // the refresh still runs
    QCOMPARE(form(c)->No->text(), QStringLiteral("1"));
}

void TestScheduleList::copyHasTheValuesOfItsSource()
{
    ScheduleEntry *a = addAtBottom("A", QStringLiteral("7"));
    form(a)->Comment->setText(QStringLiteral("Fe foil, 5 um"));
    form(a)->TargetElm->setText(QStringLiteral("Fe"));
    a->validate();
    emit form(a)->copy();
    QCOMPARE(m_body->cutBufferEntries().size(), 1);
    ScheduleEntry *copy = m_body->cutBufferEntries().first();
    QVERIFY(copy != a);
    QCOMPARE(copy->toRow(), a->toRow());
    // A copy is wired like any entry: it can place what is cut.
    button("ComeBack")->click();
    emit form(a)->cut();
    emit form(copy)->insertDown();
    QCOMPARE(m_body->schedule(), (QList<ScheduleEntry *>{copy, a}));
}

void TestScheduleList::cutBufferWindow()
{
    LayoutFrame *w = m_body->cutBufferWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Vimbrel / Cut Buffer"));
    QVERIFY(w->isWindow());
    QVERIFY(w->isHidden());
    QCheckBox *show = checkBox("ShowCutBuffer");
    QVERIFY(!show->isChecked());
    show->setChecked(true);
    QVERIFY(w->isVisible());
    show->setChecked(false);
    QVERIFY(w->isHidden());
    // Closed from its own title bar, the window takes the box with it, so the box shows it again.
    show->setChecked(true);
    QVERIFY(w->close());
    QVERIFY(w->isHidden());
    QVERIFY(!show->isChecked());
    show->setChecked(true);
    QVERIFY(w->isVisible());
}

// Rows of the entries' values, as a schedule file holds them.
static QList<QStringList> rowsOf(const QList<ScheduleEntry *> &entries)
{
    QList<QStringList> rows;
    for (ScheduleEntry *e : entries)
        rows << e->toRow();
    return rows;
}

void TestScheduleList::cutBufferKeepsEntriesWithoutTheirForms()
{
    QList<ScheduleEntry *> es;
    QList<QPointer<ScheduleEdit>> forms;
    for (int i = 0; i < 14; ++i) {
        es << addAtBottom(QString::number(i + 1), QString::number(i + 1));
        forms << form(es.last());
    }
    form(es[13])->Exec->setChecked(false); // excluded: a row alone does not carry it
    const QList<QStringList> before = rowsOf(es);
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 14);
    // Every one stays an entry; the forms that showed them go (the window shows none yet).
    QList<ScheduleEntry *> kept;
    for (int i = 13; i >= 0; --i)
        kept << es[i];
    QCOMPARE(m_body->cutBufferEntries(), kept);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 14; ++i)
        QVERIFY2(forms[i].isNull(), "an entry in the cut buffer still costs the form it had");
    // Shown in the window all the same, the last one out on top.
    EntryListArea *shown = m_body->scheduleList()->cutBufferArea();
    QCOMPARE(shown->rowCount(), 14);
    QCOMPARE(qobject_cast<ScheduleEdit *>(shown->widgetAt(13))->HolderNo->text(),
             QStringLiteral("14"));

    // Taken back one by one, the schedule is what it was, values and order.
    for (int i = 0; i < 14; ++i)
        button("ComeBack")->click();
    QVERIFY(m_body->cutBuffer()->isEmpty());
    QCOMPARE(rowsOf(m_body->schedule()), before);
    QVERIFY2(!m_body->schedule().at(13)->exec(), "an excluded entry came back checked");
    QCOMPARE(m_body->schedule(), es); // the same entries
    checkNumbers();
    // An entry whose form was built anew is wired like any other.
    emit form(m_body->schedule().last())->cut();
    QCOMPARE(m_body->schedule().size(), 13);
}

void TestScheduleList::cutBufferIsBounded()
{
    QSignalSpy logged(m_body.get(), &Body::logged);
    const int n = CutBuffer::MaxItems + 3;
    for (int i = 0; i < n; ++i) {
        button("NewAtBottom")->click();
        m_body->schedule().last()->setText(EntryField::SampleId, QString::number(i + 1));
    }
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), qsizetype(CutBuffer::MaxItems));
    QCOMPARE(logged.takeFirst()[0].toString(), QStringLiteral("Operator: Clear pressed."));
    QCOMPARE(logged.size(), 2);
    QCOMPARE(
        logged[0][0].toString(),
        QStringLiteral("The cut buffer keeps at most 200 entries: the 3 oldest were removed."));
    QCOMPARE(logged[1][0].toString(),
             QStringLiteral("Schedule cleared: 203 entries put in the cut buffer."));
    // The oldest to go in were the bottom rows; the top ones come back first.
    button("ComeBack")->click();
    QCOMPARE(m_body->schedule().first()->text(EntryField::SampleId), QStringLiteral("1"));
    QCOMPARE(m_body->cutBuffer()->rows().first().value(1), QString::number(CutBuffer::MaxItems));
}

void TestScheduleList::emptyCutBuffer()
{
    ScheduleEntry *a = addAtBottom("A");
    addAtBottom("B");
    emit form(a)->copy();
    QPointer<ScheduleEntry> copy = m_body->cutBufferEntries().first();
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 3);
    QSignalSpy logged(m_body.get(), &Body::logged);
    QPushButton *empty = button("EmptyCutBuffer");
    QVERIFY(empty);
    empty->click();
    answerEmptyQuestion(QMessageBox::Yes);
    QVERIFY(m_body->cutBuffer()->isEmpty());
    QCOMPARE(m_body->scheduleList()->cutBufferArea()->rowCount(), 0);
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Cut buffer emptied: 3 entries removed."));
    // Kept only for Undo, which can bring them back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!copy.isNull());
    QCOMPARE(m_body->scheduleList()->undo()->keptForUndo(), 3);
    button("ComeBack")->click();
    QVERIFY(m_body->schedule().isEmpty());
}

void TestScheduleList::cutBufferKeepsTheRunsEntries()
{
    QList<ScheduleEntry *> es;
    QList<QObject *> run;
    for (int i = 0; i < 13; ++i) {
        es << addAtBottom(QString::number(i + 1));
        run << es.last();
    }
    PublishedRun engine(m_body.get());
    engine.start(run);
    engine.open(12);
    QTRY_VERIFY(m_body->runProgress()->isRunning());
    // Cleared during the run: every entry of it stays an entry, the running one included.
    button("Clear")->click();
    QCOMPARE(m_body->cutBufferEntries().size(), 13);
    button("EmptyCutBuffer")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 13);
    QCOMPARE(backgroundOf(form(es[12])), RunningLook);
    // Once the run is over and nothing can resume it, they may go.
    engine.end(12, Exec::EntryEndedWell);
    engine.stop(true);
    QTRY_VERIFY(!m_body->runProgress()->isRunning());
    QCOMPARE(m_body->cutBuffer()->size(), 13);
    button("EmptyCutBuffer")->click();
    answerEmptyQuestion(QMessageBox::Yes);
    QVERIFY(m_body->cutBuffer()->isEmpty());
}

void TestScheduleList::loadedScheduleBuildsFormsOnlyInView()
{
    constexpr int Rows = 500;
    QByteArray rows;
    for (int k = 1; k <= Rows; ++k)
        rows += QByteArray::number(k % 40 + 1) + ",S" + QByteArray::number(k) + ",c,,f" +
                QByteArray::number(k) + ".dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
    const QString path = writeFile("five-hundred.csv", rows);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    QVERIFY(m_body->loadScheduleFile(path));
    QCoreApplication::processEvents();
    QCOMPARE(m_body->schedule().size(), Rows);

    EntryListArea *area = m_body->scheduleList()->listArea();
    const int first = area->firstRowInView();
    const int last = area->lastRowInView();
    QVERIFY(first == 0 && last >= 0 && last < 20);
    // The rows in view and a margin on each side, nothing beyond.
    const int atMost = last - first + 1 + 2 * area->buildMargin();
    QVERIFY2(area->builtCount() >= last - first + 1 && area->builtCount() <= atMost,
             qPrintable(QString::number(area->builtCount())));
    QVERIFY(area->builtWidget(last));
    QVERIFY(!area->builtWidget(last + area->buildMargin() + 1));

    // Scrolled to the end, the last rows are built, numbered, and the first ones went.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    auto *bottom = qobject_cast<ScheduleEdit *>(area->builtWidget(Rows - 1));
    QVERIFY(bottom);
    QCOMPARE(bottom->No->text(), QString::number(Rows));
    QCOMPARE(bottom->entry(), m_body->schedule().last());
    QVERIFY(!area->builtWidget(0));
    QVERIFY2(area->builtCount() <= atMost, qPrintable(QString::number(area->builtCount())));
    m_body->hide();
}

void TestScheduleList::editThroughAFormReachesEveryReader()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    m_body->recoveryKeeper()->setSaveDelayMs(0);
    const QString saved = m_body->recoveryKeeper()->sessionFile();
    auto rowsSaved = [&saved] {
        Csv csv;
        QList<ScheduleEntry *> entries;
        csv.readCsv(saved, entries);
        QList<QStringList> rows;
        for (ScheduleEntry *e : entries)
            rows << e->toRow();
        qDeleteAll(entries);
        return rows;
    };

    // Typed into A's form: another element, and B's data file.
    ScheduleEdit *f = form(a);
    f->TargetElm->setText(QStringLiteral("Fe"));
    emit f->TargetElm->editingFinished();
    f->DataFile->setText(b->text(EntryField::DataFile));
    emit f->DataFile->editingFinished();
    QCOMPARE(a->text(EntryField::TargetElm), QStringLiteral("Fe"));

    // The plan, the recovery file, the data-file check and the run report read the entry.
    QTRY_COMPARE(m_body->runPlanner()->plannedEntries().value(0).symbol, QStringLiteral("Fe"));
    QTRY_COMPARE(rowsSaved().value(0).value(5), QStringLiteral("Fe"));
    QCOMPARE(b->warnings(), QStringList{QStringLiteral("Entry 1 writes the same data file \"%1\".")
                                            .arg(b->text(EntryField::DataFile))});
    QCOMPARE(RunRecorder::elementEdge(a), QStringLiteral("Fe-K"));
    // Unchecked in the form: saved so, and no longer clashing.
    f->Exec->click();
    QVERIFY(!a->exec());
    QCOMPARE(b->warnings(), QStringList());
    QTRY_VERIFY(!m_body->runPlanner()->plannedEntries().value(0).exec);
}

// ---- schedule files ----------------------------------------------------------------------

void TestScheduleList::fileDialogSetUp()
{
    // Made when first asked for: until then no folder is read and kept.
    QVERIFY(m_body->findChildren<QFileDialog *>().isEmpty());
    QFileDialog *d = m_body->scheduleFileDialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Meas. Schedule"));
    QCOMPARE(d->nameFilters(), (QStringList{"csv (*.csv)", "any (*, *.*)"}));
    QVERIFY(QDir(m_scheduleDir).exists()); // created with its parents
    QCOMPARE(d->directory().absolutePath(), QDir(m_scheduleDir).absolutePath());
    QVERIFY(!d->isModal());
}

void TestScheduleList::saveAndLoadThroughTheDialog_data()
{
    QTest::addColumn<bool>("clearOnLoad");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("cutBuffer");
    QTest::newRow("clear on load") << true << "ABC"
                                   << "CYX";
    QTest::newRow("append") << false << "XYABC"
                            << "C";
}

void TestScheduleList::saveAndLoadThroughTheDialog()
{
    QFETCH(bool, clearOnLoad);
    QFETCH(QString, schedule);
    QFETCH(QString, cutBuffer);
    QFileDialog *d = m_body->scheduleFileDialog();
    const QString path = m_dir.filePath(QStringLiteral("abc.csv"));
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    ScheduleEntry *c = addAtBottom("C");
    button("SaveSchedule")->click();
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(d->windowTitle(), QStringLiteral("Save Meas. Schedule"));
    QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
    emit d->fileSelected(path);
    d->hide();
    QVERIFY(QFile::exists(path));

    emit form(c)->cut();
    form(a)->SampleId->setText(QStringLiteral("X"));
    form(b)->SampleId->setText(QStringLiteral("Y"));
    checkBox("ClearOnLoad")->setChecked(clearOnLoad);
    button("LoadSchedule")->click();
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Meas. Schedule"));
    QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
    emit d->fileSelected(path);
    d->hide();

    QCOMPARE(letters(m_body->schedule()), schedule);
    QCOMPARE(letters(m_body->cutBufferEntries()), cutBuffer);
    checkNumbers();
    QVERIFY(!m_body->fileProblemBox());
}

void TestScheduleList::loadValidatesOldAndNewEntries()
{
    checkBox("ClearOnLoad")->setChecked(false);
    button("NewAtBottom")->click();
    ScheduleEntry *old = m_body->schedule().first();
    QVERIFY(old->hasErrors());                         // no holder number yet
    form(old)->HolderNo->setText(QStringLiteral("4")); // typed, not yet validated
    QVERIFY(old->hasErrors());
    const QString path =
        writeFile("two.csv", "1,S1,c,,a.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n"
                             ",S2,c,,b.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n");
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(m_body->schedule().size(), 3);
    QVERIFY(!old->hasErrors());
    QVERIFY(!m_body->schedule()[1]->hasErrors());
    QVERIFY(m_body->schedule()[2]->hasErrors()); // loaded, its error shown
    // Loaded entries are wired like new ones.
    emit form(m_body->schedule()[1])->cut();
    QCOMPARE(letters(m_body->cutBufferEntries()), QStringLiteral("S1"));
}

void TestScheduleList::unreadableScheduleIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.csv";
    QTest::newRow("a directory") << "adir";
}

void TestScheduleList::unreadableScheduleIsReported()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("adir")));
    const QString path = m_dir.filePath(name);
    addAtBottom("A");
    addAtBottom("B");
    checkBox("ClearOnLoad")->setChecked(true);
    QSignalSpy logged(m_body.get(), &Body::logged);
    button("LoadSchedule")->click();
    emit m_body->scheduleFileDialog()->fileSelected(path);
    m_body->scheduleFileDialog()->hide();

    // Nothing changes: the old schedule is not cleared for a file that cannot be read.
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("AB"));
    QVERIFY(m_body->cutBufferEntries().isEmpty());
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(logged.takeFirst()[0].toString(), QStringLiteral("Operator: Load pressed."));
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged[0][0].toString().contains(path));
    QCOMPARE(logged[0][1].value<QColor>(), QColor(Qt::red));
}

void TestScheduleList::unwritableScheduleIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << "no/such/folder/s.csv";
    QTest::newRow("a directory") << "adir";
}

void TestScheduleList::unwritableScheduleIsReported()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("adir")));
    const QString path = m_dir.filePath(name);
    addAtBottom("A");
    QSignalSpy logged(m_body.get(), &Body::logged);
    button("SaveSchedule")->click();
    emit m_body->scheduleFileDialog()->fileSelected(path);
    m_body->scheduleFileDialog()->hide();

    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QVERIFY(box->text().contains(QStringLiteral("saved")));
    QCOMPARE(logged.takeFirst()[0].toString(), QStringLiteral("Operator: Save pressed."));
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged[0][0].toString().contains(path));
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("A"));
}

void TestScheduleList::linesNotLoadedAreReported()
{
    const QString path =
        writeFile("gaps.csv", "# a note\n"
                              "1,S1,c,,a.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n"
                              "kind,entry,sample id,holder,element-edge\n");
    QSignalSpy logged(m_body.get(), &Body::logged);
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("S1"));
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QVERIFY2(box->text().contains(QStringLiteral(
                 "Lines read as comments (first item beginning with \"#\"): 1 (lines 1)")),
             qPrintable(box->text()));
    QVERIFY(box->text().contains(
        QStringLiteral("Lines that are no schedule rows, not loaded: 1 (lines 3)")));
    // The count of entries, then one line for what was not taken.
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged[1][0].toString().contains(QStringLiteral("(lines 1)")));
    QVERIFY(logged[1][0].toString().contains(QStringLiteral("(lines 3)")));
    QVERIFY(!logged[1][0].toString().contains(u'\n'));
}

void TestScheduleList::boxOfLinesNotLoadedCountsTheEntriesTaken_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("taken");
    const QByteArray row = "1,S1,c,,a.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
    QTest::newRow("none taken") << QByteArray(
                                       "kind,entry,sample id\n\x01\xc3\xbf\xc3\xbe,\xc2\x80\n")
                                << QStringLiteral("Entries taken from the file: 0");
    QTest::newRow("two of four") << QByteArray("# note\n" + row + "no,row\n" + row)
                                 << QStringLiteral("Entries taken from the file: 2");
}

void TestScheduleList::boxOfLinesNotLoadedCountsTheEntriesTaken()
{
    // The log is hidden by default: the box alone must tell how much of the file was taken.
    QFETCH(QByteArray, contents);
    QFETCH(QString, taken);
    addAtBottom("A");
    checkBox("ClearOnLoad")->setChecked(false);
    QVERIFY(m_body->loadScheduleFile(writeFile("gaps.csv", contents)));
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box && box->isVisible());
    QVERIFY2(box->text().contains(taken), qPrintable(box->text()));
    QVERIFY(box->text().contains(QStringLiteral("not loaded")));
}

void TestScheduleList::longLoadCanBeCancelled()
{
    addAtBottom("A");
    addAtBottom("B");
    checkBox("ClearOnLoad")->setChecked(true);
    QByteArray rows;
    for (int k = 1; k <= 3000; ++k)
        rows += "1,S" + QByteArray::number(k) +
                ",c,,f.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
    const QString path = writeFile("long.csv", rows);
    LoadProgress *progress = m_body->scheduleList()->loadProgress();
    progress->setThreshold(0); // as if it had taken a second already
    QSignalSpy logged(m_body.get(), &Body::logged);

    // The window turns while the file is read: a second load is refused, then Cancel.
    bool turned = false;
    bool secondLoaded = true;
    QTimer::singleShot(0, m_body.get(), [&] {
        turned = true;
        QVERIFY(progress->dialog() && progress->dialog()->isVisible());
        QVERIFY(!progress->dialog()->isModal());
        secondLoaded = m_body->loadScheduleFile(path);
        auto *cancel = progress->dialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
    });
    QVERIFY(!m_body->loadScheduleFile(path));
    QVERIFY(turned);
    QVERIFY(!secondLoaded);
    QVERIFY(!progress->isBusy());
    QVERIFY(!progress->dialog());
    // Nothing of it was added, and Clear on Load did not run.
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("AB"));
    QVERIFY(m_body->cutBufferEntries().isEmpty());
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box && box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("Loading was cancelled")),
             qPrintable(box->text()));
    QVERIFY(box->text().contains(QStringLiteral("the schedule is as it was")));
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged[0][0].toString().startsWith(QStringLiteral("A schedule is being loaded")));

    // Not cancelled, the same file loads whole.
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(m_body->schedule().size(), 3000);
    QCOMPARE(letters(m_body->cutBufferEntries()), QStringLiteral("BA"));
}

void TestScheduleList::fileDialogGoesBeforeALongLoad()
{
    // While the window turns during a long load, the dialog the file was chosen in must not
    // stay on screen with its Open button live, as if nothing had been chosen yet.
    QByteArray rows;
    for (int k = 1; k <= 3000; ++k)
        rows += "1,S" + QByteArray::number(k) +
                ",c,,f.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
    const QString path = writeFile("long.csv", rows);
    m_body->scheduleList()->loadProgress()->setThreshold(0);
    QFileDialog *d = m_body->scheduleFileDialog();
    button("LoadSchedule")->click();
    QVERIFY(d->isVisible());
    bool turned = false;
    bool dialogShown = true;
    QTimer::singleShot(0, m_body.get(), [&] {
        turned = true;
        dialogShown = d->isVisible();
    });
    emit d->fileSelected(path);
    QVERIFY(turned);
    QVERIFY(!dialogShown);
    QCOMPARE(m_body->schedule().size(), 3000);
}

namespace
{
// Rows that clash with each other pairwise by data file, so that checking them has work to do.
QByteArray clashingRows(int count)
{
    QByteArray rows;
    for (int k = 1; k <= count; ++k)
        rows += "1,S" + QByteArray::number(k) + ",c,,f" + QByteArray::number(k / 2) +
                ".dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n";
    return rows;
}

// Calls `act` once, at the first turn of the event loop in which the load's dialog tells of
// entries checked, some already (the load turns it at every step: threshold and interval 0).
void onceChecking(QObject *context, LoadProgress *progress, std::function<void()> act)
{
    progress->setThreshold(0);
    progress->setTurnInterval(0);
    auto *watch = new QTimer(context);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, context, [watch, progress, act] {
        QProgressDialog *dialog = progress->dialog();
        static const QRegularExpression checking(QStringLiteral("entries checked: [1-9]"));
        if (!dialog || !dialog->labelText().contains(checking))
            return;
        watch->stop();
        watch->deleteLater();
        act();
    });
    watch->start();
}
} // namespace

void TestScheduleList::progressCoversTheCheckOfTheEntries()
{
    // After the file is read, its entries are checked while the dialog shows it and the window
    // turns: not yet in the list, the file dialog gone.
    const QString path = writeFile("check.csv", clashingRows(3000));
    QFileDialog *d = m_body->scheduleFileDialog();
    button("LoadSchedule")->click();
    QVERIFY(d->isVisible());
    LoadProgress *progress = m_body->scheduleList()->loadProgress();
    bool checking = false;
    bool dialogShown = true;
    qsizetype entriesSeen = -1;
    onceChecking(m_body.get(), progress, [&] {
        checking = progress->dialog()->isVisible();
        dialogShown = d->isVisible();
        entriesSeen = m_body->schedule().size();
    });
    emit d->fileSelected(path);
    QVERIFY(checking);
    QVERIFY(!dialogShown);
    QCOMPARE(entriesSeen, 0);
    QVERIFY(!progress->dialog());
    QCOMPARE(m_body->schedule().size(), 3000);
    // What the check found is on the entries: rows 2998 and 2999 write one data file.
    ScheduleEntry *late = m_body->schedule().at(2998);
    QVERIFY(late->hasWarnings());
    QVERIFY2(late->warnings().join('\n').contains(QStringLiteral("Entry 2998 writes the same")),
             qPrintable(late->warnings().join('\n')));
}

void TestScheduleList::cancelWhileCheckingLeavesTheScheduleAsItWas_data()
{
    QTest::addColumn<bool>("clearOnLoad");
    QTest::newRow("Clear on Load") << true;
    QTest::newRow("added below") << false;
}

void TestScheduleList::cancelWhileCheckingLeavesTheScheduleAsItWas()
{
    QFETCH(bool, clearOnLoad);
    // A schedule with a cut buffer and undo steps; an entry that the file clashes with.
    addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    form(b)->DataFile->setText(QStringLiteral("f1.dat"));
    emit form(b)->DataFile->editingFinished();
    addAtBottom("C");
    emit form(m_body->schedule().at(2))->cut();
    checkBox("ClearOnLoad")->setChecked(clearOnLoad);
    const QList<ScheduleEntry *> before = m_body->schedule();
    const QList<ScheduleEntry *> cutBefore = m_body->cutBufferEntries();
    const QStringList bWarnings = b->warnings();
    QUndoStack *stack = m_body->scheduleList()->undo()->stack();
    const int steps = stack->count();
    const int index = stack->index();
    const QString undoText = stack->undoText();

    const QString path = writeFile("check.csv", clashingRows(3000));
    LoadProgress *progress = m_body->scheduleList()->loadProgress();
    bool cancelled = false;
    onceChecking(m_body.get(), progress, [&] {
        auto *cancel = progress->dialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
        cancelled = true;
    });
    QVERIFY(!m_body->loadScheduleFile(path));
    QVERIFY(cancelled);
    QCOMPARE(m_body->schedule(), before);
    QCOMPARE(m_body->cutBufferEntries(), cutBefore);
    QCOMPARE(b->warnings(), bWarnings);
    QCOMPARE(stack->count(), steps);
    QCOMPARE(stack->index(), index);
    QCOMPARE(stack->undoText(), undoText);
    QVERIFY(!m_body->scheduleList()->isLoading());
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box && box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("the schedule is as it was")));
    // The next load, not cancelled, is whole.
    progress->setThreshold(1000000);
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(m_body->schedule().size(), clearOnLoad ? 3000 : 3002);
}

void TestScheduleList::planOfALoadFollowsEditsAndMoves()
{
    // The plan reads a load's entries while they are checked and keeps what it read: an edit
    // and a move afterwards must still reach it.
    QVERIFY(m_body->loadScheduleFile(writeFile(
        "plan.csv", "1,CuO,,,cuo.dat,Cu,K\n2,ZnO,,,zno.dat,Zn,K\n3,FeO,,,feo.dat,Fe,K\n")));
    RunPlanner *planner = m_body->runPlanner();
    auto symbols = [planner] {
        QStringList out;
        for (const PlanEntry &p : planner->plannedEntries())
            out << QStringLiteral("%1%2").arg(p.number).arg(p.symbol);
        return out.join(u' ');
    };
    QTRY_COMPARE(symbols(), QStringLiteral("1Cu 2Zn 3Fe"));
    ScheduleEdit *f = form(m_body->schedule().at(1));
    f->TargetElm->setText(QStringLiteral("Ni"));
    emit f->TargetElm->editingFinished();
    QTRY_COMPARE(symbols(), QStringLiteral("1Cu 2Ni 3Fe"));
    emit form(m_body->schedule().at(0))->cut();
    QTRY_COMPARE(symbols(), QStringLiteral("1Ni 2Fe"));
}

void TestScheduleList::editsWhileALoadIsCheckedAreCheckedToo_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("an entry cut") << "cut";
    QTest::newRow("a data file renamed") << "rename";
}

void TestScheduleList::editsWhileALoadIsCheckedAreCheckedToo()
{
    // The window turns while a load's entries are checked; the operator edits the schedule
    // meanwhile. The shared data files are as the schedule has them in the end.
    QFETCH(QString, edit);
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    for (auto [entry, name] : {std::pair(a, "a.dat"), std::pair(b, "f1.dat")}) {
        form(entry)->DataFile->setText(QLatin1String(name));
        emit form(entry)->DataFile->editingFinished();
    }
    checkBox("ClearOnLoad")->setChecked(false);
    const QString path = writeFile("check.csv", clashingRows(3000));
    bool edited = false;
    onceChecking(m_body.get(), m_body->scheduleList()->loadProgress(), [&] {
        if (edit == QLatin1String("cut")) {
            emit form(b)->cut();
        } else {
            form(a)->DataFile->setText(QStringLiteral("f2.dat"));
            emit form(a)->DataFile->editingFinished();
        }
        edited = true;
    });
    QVERIFY(m_body->loadScheduleFile(path));
    QVERIFY(edited);
    const QList<ScheduleEntry *> entries = m_body->schedule();
    QCOMPARE(entries.size(), edit == QLatin1String("cut") ? 3001 : 3002);
    const QHash<ScheduleEntry *, QStringList> expected = DataFileClashes::clashes(entries);
    for (qsizetype i = 0; i < entries.size(); ++i)
        QVERIFY2(entries[i]->listWarnings() == expected.value(entries[i]),
                 qPrintable(QStringLiteral("entry %1: %2")
                                .arg(i + 1)
                                .arg(entries[i]->listWarnings().join(u'|'))));
    // The edited entry's group: B's former partners, or A with its new name.
    QVERIFY(!expected.value(entries[edit == QLatin1String("cut") ? 2 : 0]).isEmpty());
}

void TestScheduleList::entriesGoneWhileALoadIsCheckedAreLeftAlone()
{
    // The schedule's entries are checked again with the file's; meanwhile the operator clears
    // the schedule and empties the cut buffer, and undo no longer keeps them.
    checkBox("ClearOnLoad")->setChecked(false);
    QVERIFY(m_body->loadScheduleFile(writeFile("schedule2000.csv", clashingRows(2000))));
    ScheduleList *list = m_body->scheduleList();
    list->undo()->setKeptBound(0);
    QPointer<ScheduleEntry> old = m_body->schedule().last();
    onceChecking(m_body.get(), list->loadProgress(), [&] {
        list->clear();
        list->emptyCutBuffer();
        list->newAtTop(); // the step that kept them is not the newest one any more
    });
    QVERIFY(m_body->loadScheduleFile(writeFile("ten.csv", clashingRows(10))));
    QVERIFY(!old);
    QCOMPARE(m_body->schedule().size(), 11);
}

void TestScheduleList::typedFileNameLeavesAWorkingWindow()
{
    // The operator types the name; its completion list is open when Return loads the file.
    const QString path = writeFile("kb3.csv", "1,CuO,,,cuo.dat,Cu,K\n2,ZnO,,,zno.dat,Zn,K\n");
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    QFileDialog *d = m_body->scheduleFileDialog();
    d->setDirectory(QFileInfo(path).absolutePath());
    button("LoadSchedule")->click();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("kb3.csv"));
    // The dialog reads the folder by itself: its completion list opens once it knows the file.
    QCompleter *completer = name->completer();
    QVERIFY(completer);
    QTRY_VERIFY_WITH_TIMEOUT((completer->complete(), QApplication::activePopupWidget()), 30000);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    QTRY_COMPARE(m_body->schedule().size(), 2);
    QTRY_VERIFY(!d->isVisible());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The window takes keys again, and an edit is checked as it is made.
    QSignalSpy started(m_body.get(), &Body::startExec);
    ScheduleEntry *first = m_body->schedule().first();
    form(first)->TargetElm->setFocus();
    form(first)->TargetElm->selectAll();
    QTest::keyClicks(form(first)->TargetElm, QStringLiteral("Xy"));
    QTest::keyClick(form(first)->TargetElm, Qt::Key_Tab);
    QVERIFY(first->hasErrors());
    QVERIFY(backgroundOf(form(first)->TargetElm).isValid());
}

void TestScheduleList::copyOfACutRowKeepsItsError()
{
    QVERIFY(m_body->loadScheduleFile(writeFile("cut.csv", "2,ZnO,second,Zn foil,zn.dat\n")));
    ScheduleEntry *cut = m_body->schedule().first();
    QVERIFY(cut->hasErrors());
    emit form(cut)->copy();
    QCOMPARE(m_body->cutBufferEntries().size(), 1);
    QCOMPARE(m_body->cutBufferEntries().first()->errors(), cut->errors());
}

void TestScheduleList::savingAddsTheCsvSuffix()
{
    addAtBottom("A");
    QVERIFY(m_body->saveScheduleFile(m_dir.filePath(QStringLiteral("night"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("night.csv"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("night"))));
    QVERIFY(m_body->saveScheduleFile(m_dir.filePath(QStringLiteral("night.txt"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("night.txt"))));
    // An existing file chosen to be replaced keeps its name.
    writeFile("old", "x\n");
    QVERIFY(m_body->saveScheduleFile(m_dir.filePath(QStringLiteral("old"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("old.csv"))));
}

void TestScheduleList::entriesWritingOneDataFileAreWarned()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    ScheduleEntry *c = addAtBottom("C");
    form(a)->DataFile->setText(QStringLiteral("a.dat"));
    emit form(a)->DataFile->editingFinished();
    const QString same = form(b)->DataFile->text(); // a new entry's name, kept by B and C
    QCOMPARE(form(c)->DataFile->text(), same);
    QCOMPARE(a->warnings(), QStringList());
    QCOMPARE(b->warnings(),
             QStringList{QStringLiteral("Entry 3 writes the same data file \"%1\".").arg(same)});
    QCOMPARE(c->warnings(),
             QStringList{QStringLiteral("Entry 2 writes the same data file \"%1\".").arg(same)});
    QCOMPARE(backgroundOf(form(b)->DataFile), WarningColour);
    QVERIFY(!b->hasErrors()); // Start is not refused for it

    // A third one, named as the others by typing.
    form(a)->DataFile->setText(same + QStringLiteral(" "));
    emit form(a)->DataFile->editingFinished();
    QCOMPARE(
        a->warnings(),
        QStringList{QStringLiteral("Entries 2, 3 write the same data file \"%1\".").arg(same)});
    // Places follow the list.
    emit form(a)->cut();
    QCOMPARE(b->warnings(),
             QStringList{QStringLiteral("Entry 2 writes the same data file \"%1\".").arg(same)});
    // An unchecked entry writes nothing.
    form(c)->Exec->click();
    QCOMPARE(b->warnings(), QStringList());
    QCOMPARE(c->warnings(), QStringList());
    QCOMPARE(backgroundOf(form(b)->DataFile), NeutralColour);
    form(c)->Exec->click();
    QCOMPARE(b->warnings().size(), 1);
    form(b)->DataFile->setText(QStringLiteral("b.dat"));
    emit form(b)->DataFile->editingFinished();
    QCOMPARE(b->warnings(), QStringList());
    QCOMPARE(c->warnings(), QStringList());
}

void TestScheduleList::manyEntriesWritingOneDataFileAreCounted_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("entry"); // place from 1
    QTest::addColumn<QString>("warning");
    QTest::newRow("six: five others named")
        << 6 << 1 << "Entries 2, 3, 4, 5, 6 write the same data file \"s.dat\".";
    QTest::newRow("eight: the first five others named")
        << 8 << 1 << "Entries 2, 3, 4, 5, 6 and 2 more write the same data file \"s.dat\".";
    QTest::newRow("eight, from the middle")
        << 8 << 4 << "Entries 1, 2, 3, 5, 6 and 2 more write the same data file \"s.dat\".";
    QTest::newRow("thousands")
        << 3000 << 3000
        << "Entries 1, 2, 3, 4, 5 and 2994 more write the same data file \"s.dat\".";
}

void TestScheduleList::manyEntriesWritingOneDataFileAreCounted()
{
    QFETCH(int, count);
    QFETCH(int, entry);
    QFETCH(QString, warning);
    std::vector<std::unique_ptr<ScheduleEntry>> owned;
    QList<ScheduleEntry *> entries;
    for (int i = 0; i < count; ++i) {
        owned.push_back(std::make_unique<ScheduleEntry>());
        owned.back()->setText(EntryField::DataFile, QStringLiteral("s.dat"));
        entries << owned.back().get();
    }
    const QHash<ScheduleEntry *, QStringList> found = DataFileClashes::clashes(entries);
    QCOMPARE(found.size(), count);
    QCOMPARE(found.value(entries[entry - 1]), QStringList{warning});
}

void TestScheduleList::entriesReleasedForTheExitOutliveTheWindow()
{
    const QPointer<ScheduleEntry> listed = addAtBottom("a");
    const QPointer<ScheduleEntry> cut = addAtBottom("b");
    emit form(cut)->cut();
    QCOMPARE(m_body->cutBufferEntries().size(), 1);
    std::unique_ptr<QObject> owner(m_body->releaseEntriesForExit());
    QVERIFY(owner);
    tearDownBody(); // the window goes, and all it owns
    QVERIFY(listed);
    QVERIFY(cut);
    owner.reset();
    QVERIFY(!listed);
    QVERIFY(!cut);
}

QTEST_MAIN(TestScheduleList)
#include "tst_schedulelist.moc"
