#include "bodytestcase.h"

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
    void cutBufferKeepsOldEntriesAsRows();
    void cutBufferIsBounded();
    void emptyCutBuffer();
    void cutBufferKeepsTheRunsEntries();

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
    void savingAddsTheCsvSuffix();
    void copyOfACutRowKeepsItsError();
    void entriesWritingOneDataFileAreWarned();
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
        << QStringList{"+A", "+B", "+C", "clear", "back", "back", "back"} << "ABC" << "";
    QTest::newRow("clear keeps the old entries") << QStringList{"+A", "+B", "+C", "clear"} << "" << "CBA";
    QTest::newRow("cut A, insert down on B") << QStringList{"+A", "+B", "cut A", "down B"} << "BA" << "";
    QTest::newRow("cut B, insert up on A") << QStringList{"+A", "+B", "cut B", "up A"} << "BA" << "";
    QTest::newRow("copy A twice, come back twice")
        << QStringList{"+A", "+B", "copy A", "copy A", "back", "back"} << "ABAA" << "";
    QTest::newRow("copies wait in the cut buffer") << QStringList{"+A", "copy A"} << "A" << "A";
    QTest::newRow("new top") << QStringList{"+A", "^B", "^C"} << "CBA" << "";
    QTest::newRow("insert takes the last one cut")
        << QStringList{"+A", "+B", "+C", "cut A", "cut C", "up B"} << "CB" << "A";
    QTest::newRow("come back with an empty cut buffer") << QStringList{"+A", "back"} << "A" << "";
    QTest::newRow("insert down at the bottom") << QStringList{"+A", "+B", "+C", "cut A", "down C"} << "BCA" << "";
}

void TestScheduleList::listCommands()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, schedule);
    QFETCH(QString, cutBuffer);
    QHash<QString, ScheduleEdit *> byName;
    for (const QString &step : steps) {
        const QString name = step.section(u' ', 1);
        if (step.startsWith(u'+')) {
            byName[step.mid(1)] = addAtBottom(step.mid(1));
        } else if (step.startsWith(u'^')) {
            button("NewAtTop")->click();
            byName[step.mid(1)] = m_body->schedule().first();
            byName[step.mid(1)]->SampleId->setText(step.mid(1));
        } else if (step == "clear") {
            button("Clear")->click();
        } else if (step == "back") {
            button("ComeBack")->click();
        } else if (step.startsWith("cut")) {
            byName[name]->InsertUp->parentWidget(); // the entry exists
            emit byName[name]->cut();
        } else if (step.startsWith("copy")) {
            emit byName[name]->copy();
        } else if (step.startsWith("up")) {
            emit byName[name]->insertUp();
        } else if (step.startsWith("down")) {
            emit byName[name]->insertDown();
        } else {
            QFAIL(qPrintable(step));
        }
        checkNumbers();
    }
    QCOMPARE(letters(m_body->schedule()), schedule);
    QCOMPARE(letters(m_body->cutBufferEntries()), cutBuffer);
    // Each entry sits in the grid of the list it belongs to.
    for (ScheduleEdit *e : m_body->schedule())
        QVERIFY(m_body->isAncestorOf(e));
    for (ScheduleEdit *e : m_body->cutBufferEntries())
        QVERIFY(m_body->cutBufferWindow()->isAncestorOf(e));
}

void TestScheduleList::clearPutsTheFirstEntryOnTopOfTheCutBuffer()
{
    ScheduleEdit *a = addAtBottom("A");
    addAtBottom("B");
    button("Clear")->click();
    QGridLayout *grid = m_body->cutBufferWindow()->Layout;
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), a);
    QCOMPARE(m_body->cutBufferEntries().last(), a);
    QCOMPARE(a->No->text(), QStringLiteral("1")); // keeps its last number
}

void TestScheduleList::insertUpWithAnEmptyCutBufferDoesNotRefresh()
{
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    a->No->setText(QStringLiteral("x"));
    emit b->insertUp();
    emit b->insertDown();
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("AB"));
    QCOMPARE(a->No->text(), QStringLiteral("x"));
}

void TestScheduleList::commandsFromAnEntryInTheCutBufferMoveNothing()
{
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    emit b->cut();
    emit a->cut(); // cut buffer: B, A
    ScheduleEdit *c = addAtBottom("C");
    emit b->insertUp();
    emit b->copy();
    emit b->cut();
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("C"));
    QCOMPARE(letters(m_body->cutBufferEntries()), QStringLiteral("BA"));
    c->No->setText(QStringLiteral("x"));
    emit b->insertDown(); // the refresh still runs
    QCOMPARE(c->No->text(), QStringLiteral("1"));
}

void TestScheduleList::copyHasTheValuesOfItsSource()
{
    ScheduleEdit *a = addAtBottom("A", QStringLiteral("7"));
    a->Comment->setText(QStringLiteral("Fe foil, 5 um"));
    a->TargetElm->setText(QStringLiteral("Fe"));
    a->validate();
    emit a->copy();
    QCOMPARE(m_body->cutBufferEntries().size(), 1);
    ScheduleEdit *copy = m_body->cutBufferEntries().first();
    QVERIFY(copy != a);
    QCOMPARE(copy->toRow(), a->toRow());
    // A copy is wired like any entry: it can place what is cut.
    button("ComeBack")->click();
    emit a->cut();
    emit copy->insertDown();
    QCOMPARE(m_body->schedule(), (QList<ScheduleEdit *>{copy, a}));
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
static QList<QStringList> rowsOf(const QList<ScheduleEdit *> &entries)
{
    QList<QStringList> rows;
    for (ScheduleEdit *e : entries)
        rows << e->toRow();
    return rows;
}

void TestScheduleList::cutBufferKeepsOldEntriesAsRows()
{
    QList<ScheduleEdit *> es;
    for (int i = 0; i < 14; ++i)
        es << addAtBottom(QString::number(i + 1), QString::number(i + 1));
    es[13]->Exec->setChecked(false); // excluded: a row alone does not carry it
    const QList<QStringList> before = rowsOf(es);
    QList<QPointer<ScheduleEdit>> guarded(es.begin(), es.end());
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 14);
    // The ten taken out last stay entries (the top ten); the other four are rows now.
    QList<ScheduleEdit *> kept;
    for (int i = 9; i >= 0; --i)
        kept << es[i];
    QCOMPARE(m_body->cutBufferEntries(), kept);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 10; i < 14; ++i)
        QVERIFY2(guarded[i].isNull(), "an entry kept as its row still costs its widgets");
    // Shown in the window all the same, the last one out on top.
    QGridLayout *grid = m_body->cutBufferWindow()->Layout;
    QCOMPARE(grid->count(), 14);
    auto *oldest = qobject_cast<QLabel *>(grid->itemAtPosition(13, 0)->widget());
    QVERIFY(oldest);
    QVERIFY2(oldest->text().contains(QStringLiteral("Holder 14")), qPrintable(oldest->text()));

    // Taken back one by one, the schedule is what it was, values and order.
    for (int i = 0; i < 14; ++i)
        button("ComeBack")->click();
    QVERIFY(m_body->cutBuffer()->isEmpty());
    QCOMPARE(rowsOf(m_body->schedule()), before);
    QVERIFY2(!m_body->schedule().at(13)->Exec->isChecked(), "an excluded entry came back checked");
    QCOMPARE(m_body->schedule().mid(0, 10), es.mid(0, 10)); // the same entries where they were kept
    checkNumbers();
    // An entry rebuilt from its row is wired like any other.
    emit m_body->schedule().last()->cut();
    QCOMPARE(m_body->schedule().size(), 13);
}

void TestScheduleList::cutBufferIsBounded()
{
    QSignalSpy logged(m_body.get(), &Body::logged);
    const int n = CutBuffer::MaxItems + 3;
    for (int i = 0; i < n; ++i) {
        button("NewAtBottom")->click();
        m_body->schedule().last()->SampleId->setText(QString::number(i + 1));
    }
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), qsizetype(CutBuffer::MaxItems));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("The cut buffer keeps at most 200 entries: the 3 oldest were removed."));
    // The oldest to go in were the bottom rows; the top ones come back first.
    button("ComeBack")->click();
    QCOMPARE(m_body->schedule().first()->SampleId->text(), QStringLiteral("1"));
    QCOMPARE(m_body->cutBuffer()->rows().first().value(1), QString::number(CutBuffer::MaxItems));
}

void TestScheduleList::emptyCutBuffer()
{
    ScheduleEdit *a = addAtBottom("A");
    addAtBottom("B");
    emit a->copy();
    QPointer<ScheduleEdit> copy = m_body->cutBufferEntries().first();
    button("Clear")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 3);
    QSignalSpy logged(m_body.get(), &Body::logged);
    QPushButton *empty = button("EmptyCutBuffer");
    QVERIFY(empty);
    empty->click();
    QVERIFY(m_body->cutBuffer()->isEmpty());
    QCOMPARE(m_body->cutBufferWindow()->Layout->count(), 0);
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Cut buffer emptied: 3 entries removed."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(copy.isNull());
    button("ComeBack")->click();
    QVERIFY(m_body->schedule().isEmpty());
}

void TestScheduleList::cutBufferKeepsTheRunsEntries()
{
    QList<ScheduleEdit *> es;
    QList<QObject *> run;
    for (int i = 0; i < 13; ++i) {
        es << addAtBottom(QString::number(i + 1));
        run << es.last();
    }
    emit m_body->engine()->runStarted(run);
    emit m_body->engine()->executing(12);
    QTRY_VERIFY(m_body->runProgress()->isRunning());
    // Cleared during the run: every entry of it stays an entry, the running one included.
    button("Clear")->click();
    QCOMPARE(m_body->cutBufferEntries().size(), 13);
    button("EmptyCutBuffer")->click();
    QCOMPARE(m_body->cutBuffer()->size(), 13);
    QCOMPARE(es[12]->styleSheet(), RunningStyle);
    // Once the run is over and nothing can resume it, the older ones become rows.
    emit m_body->engine()->entryEnded(12, Exec::EntryEndedWell, QString());
    emit m_body->engine()->finished(true);
    QTRY_VERIFY(!m_body->runProgress()->isRunning());
    QCOMPARE(m_body->cutBufferEntries().size(), CutBuffer::LiveAtMost);
    QCOMPARE(m_body->cutBuffer()->size(), 13);
}

// ---- schedule files ----------------------------------------------------------------------

void TestScheduleList::fileDialogSetUp()
{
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
    QTest::newRow("clear on load") << true << "ABC" << "CYX";
    QTest::newRow("append") << false << "XYABC" << "C";
}

void TestScheduleList::saveAndLoadThroughTheDialog()
{
    QFETCH(bool, clearOnLoad);
    QFETCH(QString, schedule);
    QFETCH(QString, cutBuffer);
    QFileDialog *d = m_body->scheduleFileDialog();
    const QString path = m_dir.filePath(QStringLiteral("abc.csv"));
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    ScheduleEdit *c = addAtBottom("C");
    button("SaveSchedule")->click();
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(d->fileMode(), QFileDialog::AnyFile);
    emit d->fileSelected(path);
    d->hide();
    QVERIFY(QFile::exists(path));

    emit c->cut();
    a->SampleId->setText(QStringLiteral("X"));
    b->SampleId->setText(QStringLiteral("Y"));
    checkBox("ClearOnLoad")->setChecked(clearOnLoad);
    button("LoadSchedule")->click();
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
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
    ScheduleEdit *old = m_body->schedule().first();
    QVERIFY(old->hasErrors()); // no holder number yet
    old->HolderNo->setText(QStringLiteral("4")); // typed, not yet validated
    QVERIFY(old->hasErrors());
    const QString path = writeFile("two.csv", "1,S1,c,,a.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n"
                                              ",S2,c,,b.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n");
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(m_body->schedule().size(), 3);
    QVERIFY(!old->hasErrors());
    QVERIFY(!m_body->schedule()[1]->hasErrors());
    QVERIFY(m_body->schedule()[2]->hasErrors()); // loaded, its error shown
    // Loaded entries are wired like new ones.
    emit m_body->schedule()[1]->cut();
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
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged[0][0].toString().contains(path));
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("A"));
}

void TestScheduleList::linesNotLoadedAreReported()
{
    const QString path = writeFile("gaps.csv", "# a note\n"
                                               "1,S1,c,,a.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV\n"
                                               "kind,entry,sample id,holder,element-edge\n");
    QSignalSpy logged(m_body.get(), &Body::logged);
    QVERIFY(m_body->loadScheduleFile(path));
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("S1"));
    QMessageBox *box = m_body->fileProblemBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QVERIFY2(box->text().contains(QStringLiteral("Lines read as comments (first item beginning with \"#\"): 1 (lines 1)")),
             qPrintable(box->text()));
    QVERIFY(box->text().contains(QStringLiteral("Lines that are no schedule rows, not loaded: 1 (lines 3)")));
    // The count of entries, then one line for what was not taken.
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged[1][0].toString().contains(QStringLiteral("(lines 1)")));
    QVERIFY(logged[1][0].toString().contains(QStringLiteral("(lines 3)")));
    QVERIFY(!logged[1][0].toString().contains(u'\n'));
}

void TestScheduleList::copyOfACutRowKeepsItsError()
{
    QVERIFY(m_body->loadScheduleFile(writeFile("cut.csv", "2,ZnO,second,Zn foil,zn.dat\n")));
    ScheduleEdit *cut = m_body->schedule().first();
    QVERIFY(cut->hasErrors());
    emit cut->copy();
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
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    ScheduleEdit *c = addAtBottom("C");
    a->DataFile->setText(QStringLiteral("a.dat"));
    emit a->DataFile->editingFinished();
    const QString same = b->DataFile->text(); // a new entry's name, kept by B and C
    QCOMPARE(c->DataFile->text(), same);
    QCOMPARE(a->warnings(), QStringList());
    QCOMPARE(b->warnings(), QStringList{QStringLiteral("Entry 3 writes the same data file \"%1\".").arg(same)});
    QCOMPARE(c->warnings(), QStringList{QStringLiteral("Entry 2 writes the same data file \"%1\".").arg(same)});
    QCOMPARE(b->DataFile->styleSheet(), QStringLiteral("background-color: rgb(255, 251, 135);"));
    QVERIFY(!b->hasErrors()); // Start is not refused for it

    // A third one, named as the others by typing.
    a->DataFile->setText(same + QStringLiteral(" "));
    emit a->DataFile->editingFinished();
    QCOMPARE(a->warnings(), QStringList{QStringLiteral("Entries 2, 3 write the same data file \"%1\".").arg(same)});
    // Places follow the list.
    emit a->cut();
    QCOMPARE(b->warnings(), QStringList{QStringLiteral("Entry 2 writes the same data file \"%1\".").arg(same)});
    // An unchecked entry writes nothing.
    c->Exec->click();
    QCOMPARE(b->warnings(), QStringList());
    QCOMPARE(c->warnings(), QStringList());
    QCOMPARE(b->DataFile->styleSheet(), QStringLiteral("background-color: rgb(240, 240, 240);"));
    c->Exec->click();
    QCOMPARE(b->warnings().size(), 1);
    b->DataFile->setText(QStringLiteral("b.dat"));
    emit b->DataFile->editingFinished();
    QCOMPARE(b->warnings(), QStringList());
    QCOMPARE(c->warnings(), QStringList());
}

QTEST_MAIN(TestScheduleList)
#include "tst_schedulelist.moc"
