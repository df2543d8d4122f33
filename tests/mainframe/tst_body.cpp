#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include "bodyfixture.h"
#include "exec/execctrl.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "mainframe/cutbuffer.h"
#include "mainframe/runprogress.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleedit.h"
#include "widgets/layoutframe.h"

namespace {
const QString RunningStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString EndedWellStyle = QStringLiteral("background-color: rgb(176, 192, 192);");
const QString EndedBadlyStyle = QStringLiteral("background-color: rgb(255, 192, 192);");
const QString StoppedStyle = QStringLiteral("background-color: rgb(255, 214, 150);");

// The schedule as the letters kept in the entries' SampleId fields.
QString letters(const QList<ScheduleEdit *> &entries)
{
    QString s;
    for (ScheduleEdit *e : entries)
        s += e->SampleId->text();
    return s;
}

// What the client was asked to send while it is not connected: the lines themselves.
QStringList sentLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy) {
        QString text = args.at(0).toString();
        const QString prefix = QStringLiteral("Tarvo is not ready (");
        if (text.startsWith(prefix) && text.endsWith(u')'))
            text = text.mid(prefix.size()).chopped(1);
        lines << text;
    }
    return lines;
}
} // namespace

class TestBody : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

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

    // Run control.
    void startWithAnInvalidEntryIsRefused();
    void refusedStartNamesTheInvalidEntries_data();
    void refusedStartNamesTheInvalidEntries();
    void startWithValidEntriesHandsThemOver();
    void refusedStartsAreSignalled();
    void stopWhileIdleSendsNothing();
    void resumeModes_data();
    void resumeModes();
    void progressColoursTheEntries_data();
    void progressColoursTheEntries();
    void unreadableCurrentNoColoursNothing();
    void stageNameFollowsTheEngine();
    void visibilities();

    // The client and the target.
    void clientReadySendsTheInitialCommands();
    void events_data();
    void events();
    void eventsFromOtherSendersAreIgnored_data();
    void eventsFromOtherSendersAreIgnored();
    void disconnectedLowersTargetReady();
    void listNodesNamingTheTargetTwice();
    void listNodesFromAnotherNodeIsIgnored();
    void blockNumAnswers_data();
    void blockNumAnswers();
    void unknownCommandIsAnsweredAndLogged();

    void closingEndsTheWorkerThread();

private:
    QPushButton *button(const char *name) const { return m_body->findChild<QPushButton *>(name); }
    QCheckBox *checkBox(const char *name) const { return m_body->findChild<QCheckBox *>(name); }
    QLineEdit *lineEdit(const char *name) const { return m_body->findChild<QLineEdit *>(name); }
    ScheduleEdit *addAtBottom(const QString &letter, const QString &holder = QStringLiteral("1"));
    void checkNumbers() const;
    void deliver(const QString &line);
    void flushEngine();
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_scheduleDir;
    std::unique_ptr<Body> m_body;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_answered;
};

void TestBody::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(setUpBodyTables());
    m_scheduleDir = m_dir.filePath(QStringLiteral("schedules/not/yet"));
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
    setConfigLine(QStringLiteral("CSV_FILE_LOCATION"), QLatin1Char(' ') + m_scheduleDir);
    setConfigLine(QStringLiteral("NAME_ON_TARVO"), QStringLiteral(" Pelmot"));
    setConfigLine(QStringLiteral("TARGET_NAME_ON_TARVO"), QStringLiteral(" Dorvak"));
    setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARVO"), QStringLiteral(" Logger hello"));
    setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET"), QStringLiteral(" Node1  cmd   a"));
    setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET"), QStringLiteral(" Node2"));
}

void TestBody::init()
{
    m_body = std::make_unique<Body>();
    m_sent = std::make_unique<QSignalSpy>(m_body->tarvo(), &Tarvo::sendingAskToTarvo);
    m_answered = std::make_unique<QSignalSpy>(m_body->tarvo(), &Tarvo::sendingAnsToTarvo);
    flushEngine(); // the engine has been set up
}

void TestBody::cleanup()
{
    m_sent.reset();
    m_answered.reset();
    m_body.reset();
}

ScheduleEdit *TestBody::addAtBottom(const QString &letter, const QString &holder)
{
    button("NewAtBottom")->click();
    ScheduleEdit *e = m_body->schedule().last();
    e->SampleId->setText(letter);
    e->HolderNo->setText(holder);
    e->validate();
    return e;
}

void TestBody::checkNumbers() const
{
    const QList<ScheduleEdit *> &ss = m_body->schedule();
    for (qsizetype i = 0; i < ss.size(); ++i)
        QCOMPARE(ss[i]->No->text(), QString::number(i + 1));
}

void TestBody::deliver(const QString &line)
{
    const AMsg m = receivedMsg(line);
    QVERIFY2(m.valid, qPrintable(line));
    switch (m.type) {
    case MsgType::Answer: emit m_body->tarvo()->anyAns(m); break;
    case MsgType::Event: emit m_body->tarvo()->anyEvent(m); break;
    default: emit m_body->tarvo()->anyAsk(m); break;
    }
}

// Everything sent to the engine so far has been taken in, and what it showed is shown.
void TestBody::flushEngine()
{
    QMetaObject::invokeMethod(m_body->engine(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(m_body->engine(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
}

QString TestBody::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// ---- the schedule list -------------------------------------------------------------------

void TestBody::listCommands_data()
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

void TestBody::listCommands()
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

void TestBody::clearPutsTheFirstEntryOnTopOfTheCutBuffer()
{
    ScheduleEdit *a = addAtBottom("A");
    addAtBottom("B");
    button("Clear")->click();
    QGridLayout *grid = m_body->cutBufferWindow()->Layout;
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), a);
    QCOMPARE(m_body->cutBufferEntries().last(), a);
    QCOMPARE(a->No->text(), QStringLiteral("1")); // keeps its last number
}

void TestBody::insertUpWithAnEmptyCutBufferDoesNotRefresh()
{
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    a->No->setText(QStringLiteral("x"));
    emit b->insertUp();
    emit b->insertDown();
    QCOMPARE(letters(m_body->schedule()), QStringLiteral("AB"));
    QCOMPARE(a->No->text(), QStringLiteral("x"));
}

void TestBody::commandsFromAnEntryInTheCutBufferMoveNothing()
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

void TestBody::copyHasTheValuesOfItsSource()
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

void TestBody::cutBufferWindow()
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

void TestBody::cutBufferKeepsOldEntriesAsRows()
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

void TestBody::cutBufferIsBounded()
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

void TestBody::emptyCutBuffer()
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

void TestBody::cutBufferKeepsTheRunsEntries()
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

void TestBody::fileDialogSetUp()
{
    QFileDialog *d = m_body->scheduleFileDialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Select Meas. Schedule"));
    QCOMPARE(d->nameFilters(), (QStringList{"csv (*.csv)", "any (*, *.*)"}));
    QVERIFY(QDir(m_scheduleDir).exists()); // created with its parents
    QCOMPARE(d->directory().absolutePath(), QDir(m_scheduleDir).absolutePath());
    QVERIFY(!d->isModal());
}

void TestBody::saveAndLoadThroughTheDialog_data()
{
    QTest::addColumn<bool>("clearOnLoad");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("cutBuffer");
    QTest::newRow("clear on load") << true << "ABC" << "CYX";
    QTest::newRow("append") << false << "XYABC" << "C";
}

void TestBody::saveAndLoadThroughTheDialog()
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

void TestBody::loadValidatesOldAndNewEntries()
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

void TestBody::unreadableScheduleIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.csv";
    QTest::newRow("a directory") << "adir";
}

void TestBody::unreadableScheduleIsReported()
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

void TestBody::unwritableScheduleIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << "no/such/folder/s.csv";
    QTest::newRow("a directory") << "adir";
}

void TestBody::unwritableScheduleIsReported()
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

void TestBody::linesNotLoadedAreReported()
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

void TestBody::copyOfACutRowKeepsItsError()
{
    QVERIFY(m_body->loadScheduleFile(writeFile("cut.csv", "2,ZnO,second,Zn foil,zn.dat\n")));
    ScheduleEdit *cut = m_body->schedule().first();
    QVERIFY(cut->hasErrors());
    emit cut->copy();
    QCOMPARE(m_body->cutBufferEntries().size(), 1);
    QCOMPARE(m_body->cutBufferEntries().first()->errors(), cut->errors());
}

void TestBody::savingAddsTheCsvSuffix()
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

void TestBody::entriesWritingOneDataFileAreWarned()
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

// ---- run control ---------------------------------------------------------------------------

void TestBody::startWithAnInvalidEntryIsRefused()
{
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    ScheduleEdit *c = addAtBottom("C");
    b->HolderNo->clear(); // not validated yet: Start finds the error
    c->HolderNo->clear();
    c->validate();
    c->HolderNo->setText(QStringLiteral("3")); // fixed but not validated again: Start validates it
    for (ScheduleEdit *e : {a, b, c})
        e->setStyleSheet(EndedWellStyle);
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy logged(m_body.get(), &Body::logged);
    button("Go")->click();

    const QString refusal =
        QStringLiteral("Some invalid values are in the Schedule. Entry 2: Holder No. must be specified.");
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), refusal);
    // The log says it too, for a run nobody watches.
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Start refused: ") + refusal);
    QCOMPARE(logged[0][1].value<QColor>(), QColor(Qt::red));
    QVERIFY(m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(started.size(), 0);
    for (ScheduleEdit *e : {a, b, c})
        QCOMPARE(e->styleSheet(), QString());
    QVERIFY(b->hasErrors());
    QVERIFY(!c->hasErrors());
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Start refused: ") + refusal);
    flushEngine();
    QCOMPARE(m_sent->size(), 0);

    // The message goes once the fault is fixed, not before.
    a->HolderNo->clear();
    a->validate();
    b->HolderNo->setText(QStringLiteral("2"));
    b->validate();
    flushEngine();
    QCOMPARE(m_body->execCtrl()->errMsg(), refusal); // A has an error now
    a->HolderNo->setText(QStringLiteral("1"));
    a->validate();
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QString());
    QTRY_VERIFY(!m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(started.size(), 0);
}

void TestBody::refusedStartNamesTheInvalidEntries_data()
{
    QTest::addColumn<QList<int>>("invalid"); // rows (from 1) without a holder, of ten
    QTest::addColumn<QString>("named");
    QTest::newRow("one") << QList<int>{7} << " Entry 7: Holder No. must be specified.";
    QTest::newRow("two") << QList<int>{1, 10}
                         << " Entry 1: Holder No. must be specified. Entry 10: Holder No. must be specified.";
    QTest::newRow("seven: five named, two counted")
        << QList<int>{1, 2, 3, 4, 5, 6, 7}
        << " Entry 1: Holder No. must be specified. Entry 2: Holder No. must be specified. Entry 3: Holder No. "
           "must be specified. Entry 4: Holder No. must be specified. Entry 5: Holder No. must be specified. 2 "
           "more entries have errors.";
}

void TestBody::refusedStartNamesTheInvalidEntries()
{
    QFETCH(QList<int>, invalid);
    QFETCH(QString, named);
    QList<ScheduleEdit *> es;
    for (int i = 0; i < 10; ++i)
        es << addAtBottom(QString(QChar(u'a' + i)));
    for (int row : invalid)
        es[row - 1]->HolderNo->clear();
    button("Go")->click();
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QStringLiteral("Some invalid values are in the Schedule.") + named);
    // Cutting the faulty entries away fixes the schedule too.
    for (int row : invalid)
        emit es[row - 1]->cut();
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QString());
}

void TestBody::startWithValidEntriesHandsThemOver()
{
    ScheduleEdit *a = addAtBottom("A");
    ScheduleEdit *b = addAtBottom("B");
    QSignalSpy started(m_body.get(), &Body::startExec);
    button("Go")->click();
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0][0].value<QList<ScheduleEdit *>>(), (QList<ScheduleEdit *>{a, b}));
    // Without a server the engine refuses; it says so and sends nothing.
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QStringLiteral("Not connected to Tarvo."));
    flushEngine();
    QCOMPARE(m_sent->size(), 0);
}

// The unattended mode ends on this signal: every refusal once, by the check or by the engine,
// also one whose message is on the panel already.
void TestBody::refusedStartsAreSignalled()
{
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    ScheduleEdit *a = addAtBottom("A");
    a->HolderNo->clear();
    button("Go")->click();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused[0][0].toString(),
             QStringLiteral("Some invalid values are in the Schedule. Entry 1: Holder No. must be specified."));
    a->HolderNo->setText(QStringLiteral("1"));
    a->validate();
    flushEngine();
    QCOMPARE(refused.size(), 1);
    for (int k = 2; k <= 3; ++k) {
        button("Go")->click();
        QTRY_COMPARE(refused.size(), k);
        QCOMPARE(refused.last()[0].toString(), QStringLiteral("Not connected to Tarvo."));
    }
    flushEngine();
    QCOMPARE(refused.size(), 3);
}

void TestBody::stopWhileIdleSendsNothing()
{
    addAtBottom("A");
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    button("Stop")->click();
    flushEngine();
    QCOMPARE(m_sent->size(), 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
}

void TestBody::resumeModes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("mode");
    QTest::newRow("here") << "ResumeFromHere" << int(Exec::ResumeFromHere);
    QTest::newRow("begin") << "ResumeFromInit" << int(Exec::ResumeFromInit);
    QTest::newRow("next") << "ResumeFromNext" << int(Exec::ResumeFromNext);
}

void TestBody::resumeModes()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QVERIFY(m_body->findChild<QRadioButton *>("ResumeFromNext")->isChecked()); // at start
    ScheduleEdit *a = addAtBottom("A");
    a->setStyleSheet(EndedBadlyStyle);
    m_body->findChild<QRadioButton *>(radio)->setChecked(true);
    int checked = 0;
    for (const char *name : {"ResumeFromHere", "ResumeFromInit", "ResumeFromNext"})
        checked += m_body->findChild<QRadioButton *>(name)->isChecked();
    QCOMPARE(checked, 1);
    QSignalSpy resumed(m_body.get(), &Body::resumeExec);
    button("Resume")->click();
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(int(resumed[0][0].value<Exec::ResumeMode>()), mode);
    QCOMPARE(a->styleSheet(), EndedBadlyStyle); // Resume leaves the colours alone
}

void TestBody::progressColoursTheEntries_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("ended");
    QTest::addColumn<int>("state");
    using S = RunProgress::EntryState;
    QTest::newRow("ended well") << int(Exec::EntryEndedWell) << EndedWellStyle << int(S::EndedWell);
    QTest::newRow("ended with an error") << int(Exec::EntryEndedWithError) << EndedBadlyStyle << int(S::EndedWithError);
    QTest::newRow("stopped by the operator") << int(Exec::EntryStopped) << StoppedStyle << int(S::Stopped);
}

void TestBody::progressColoursTheEntries()
{
    QFETCH(int, result);
    QFETCH(QString, ended);
    QFETCH(int, state);
    QList<ScheduleEdit *> es;
    for (int i = 0; i < 30; ++i)
        es << addAtBottom(QString(QChar(u'a' + i % 26)));
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));

    QList<QObject *> run;
    for (ScheduleEdit *e : es)
        run << e;
    emit m_body->engine()->runStarted(run);
    emit m_body->engine()->executing(26);
    emit m_body->engine()->entryEnded(26, Exec::EntryEndedWell, QString());
    emit m_body->engine()->executing(27);
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("28"));
    QCOMPARE(es[27]->styleSheet(), RunningStyle);
    QCOMPARE(es[0]->styleSheet(), QString());
    QCOMPARE(es[26]->styleSheet(), EndedWellStyle); // keeps its look while the next one runs
    auto *scroll = m_body->findChild<QScrollArea *>("MainScroll");
    QVERIFY(scroll->verticalScrollBar()->value() > 0); // scrolled down to the running entry
    QCOMPARE(scroll->horizontalScrollBar()->value(), 0); // its number and sample stay in view
    QRect shown = es[27]->geometry().translated(0, -scroll->verticalScrollBar()->value());
    QVERIFY(scroll->viewport()->rect().intersects(shown));

    emit m_body->engine()->entryEnded(27, result, QStringLiteral("refused"));
    emit m_body->engine()->finished(result == Exec::EntryEndedWell);
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
    QCOMPARE(es[27]->styleSheet(), ended);
    QCOMPARE(es[26]->styleSheet(), EndedWellStyle);
    QCOMPARE(m_body->runProgress()->state(es[27]), RunProgress::EntryState(state));
    m_body->hide();
}

void TestBody::unreadableCurrentNoColoursNothing()
{
    ScheduleEdit *a = addAtBottom("A");
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("2")}) {
        lineEdit("CurrentNo")->setText(text); // the field is not read-only
        emit m_body->engine()->finished(false);
        QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
        QCOMPARE(a->styleSheet(), QString());
    }
}

void TestBody::stageNameFollowsTheEngine()
{
    QVERIFY(lineEdit("StageName")->isReadOnly());
    QVERIFY(!lineEdit("CurrentNo")->isReadOnly());
    emit m_body->engine()->currentStage(QStringLiteral("Moving Mono"));
    QTRY_COMPARE(lineEdit("StageName")->text(), QStringLiteral("Moving Mono"));
}

void TestBody::visibilities()
{
    LogArea *logArea = m_body->logArea();
    QWidget *tarvoFrame = m_body->findChild<QWidget *>("TarvoFrame");
    QVERIFY(logArea->isWindow());
    QCOMPARE(logArea->lineLimit(), 2000u);
    QVERIFY(logArea->isHidden());
    QVERIFY(tarvoFrame->isHidden());
    QVERIFY(!m_body->execCtrl()->isHidden());
    QVERIFY(m_body->isAncestorOf(m_body->execCtrl()));
    QVERIFY(checkBox("ShowTarvoLog")->isChecked());
    QVERIFY(checkBox("ShowExecStat")->isChecked());
    for (QWidget *caption : m_body->tarvo()->captionLabels())
        QVERIFY(caption->isHidden());

    checkBox("ShowLog")->setChecked(true);
    QVERIFY(logArea->isVisible());
    checkBox("ShowTarvoLog")->setChecked(false);
    QVERIFY(logArea->isHidden());
    checkBox("ShowTarvoStat")->setChecked(true);
    QVERIFY(!tarvoFrame->isHidden());
    checkBox("ShowExecStat")->setChecked(false);
    QTRY_VERIFY(m_body->execCtrl()->isHidden()); // through the engine
    logArea->hide();
}

// ---- the client and the target -------------------------------------------------------------

void TestBody::clientReadySendsTheInitialCommands()
{
    QCOMPARE(m_body->tarvo()->nodeName(), QStringLiteral("Pelmot"));
    QCOMPARE(m_body->targetChannel(), QStringLiteral("Dorvak.remote"));
    emit m_body->tarvo()->tarvoIsReady();
    QCOMPARE(sentLines(*m_sent), (QStringList{"Pelmot>System listnodes", "Pelmot>System flgon Dorvak",
                                              "Pelmot>Logger hello"}));
}

void TestBody::events_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("lamp");
    QTest::addColumn<bool>("on");
    const int holder = ExecCtrl::SHolderMoving;
    const int mainTh = ExecCtrl::MainThMoving;
    const int xafs = ExecCtrl::InXAFSMeas;
    QTest::newRow("changer moving 1") << "Dorvak>Pelmot _EvChangerMoving 1" << holder << true;
    QTest::newRow("changer moving 0") << "Dorvak>Pelmot _EvChangerMoving 0" << holder << false;
    QTest::newRow("changer moving 2") << "Dorvak>Pelmot _EvChangerMoving 2" << holder << false;
    QTest::newRow("changer moving, no number") << "Dorvak>Pelmot _EvChangerMoving yes" << holder << false;
    QTest::newRow("changer moving, nothing") << "Dorvak>Pelmot _EvChangerMoving" << holder << false;
    QTest::newRow("main th moving 1") << "Dorvak>Pelmot _EvMovingCurTh 1" << mainTh << true;
    QTest::newRow("start meas") << "Dorvak>Pelmot _EvStartMeas" << xafs << true;
    QTest::newRow("start quick meas") << "Dorvak>Pelmot _EvStartQMeas" << xafs << true;
    QTest::newRow("error starting") << "Dorvak>Pelmot _EvErrStartXAFSMeas no beam"
                                    << int(ExecCtrl::ErrStartingXafsMeas) << true;
    QTest::newRow("remote error") << "Dorvak>Pelmot _EvErrRemote motor stuck" << int(ExecCtrl::ErrRemote) << true;
    QTest::newRow("changer error") << "Dorvak>Pelmot _EvErrChangerMove jammed" << int(ExecCtrl::ErrSHolderMove)
                                   << true;
    QTest::newRow("connected") << "Dorvak>Pelmot _Connected" << int(ExecCtrl::TargetReady) << true;
    QTest::newRow("other event") << "Dorvak>Pelmot _EvSomethingElse 1" << xafs << false;
}

void TestBody::events()
{
    QFETCH(QString, line);
    QFETCH(int, lamp);
    QFETCH(bool, on);
    if (line.contains("ChangerMoving") && !on) {
        deliver(QStringLiteral("Dorvak>Pelmot _EvChangerMoving 1")); // it is lowered, not left alone
        QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::SHolderMoving));
    }
    deliver(line);
    flushEngine();
    QCOMPARE(m_body->execCtrl()->isOn(ExecCtrl::Lamp(lamp)), on);
    if (line.contains("ErrRemote"))
        QVERIFY(m_body->execCtrl()->errRemoteMsg().contains(QStringLiteral("motor stuck")));
    if (line.contains("ErrStartXAFSMeas"))
        QVERIFY(m_body->execCtrl()->errMsg().contains(QStringLiteral("no beam")));
}

void TestBody::eventsFromOtherSendersAreIgnored_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("the target's channel") << "Dorvak.remote>Pelmot _EvStartMeas";
    QTest::newRow("another node") << "Other>Pelmot _EvStartMeas";
    QTest::newRow("case differs") << "dorvak>Pelmot _EvStartMeas";
    QTest::newRow("connected from another node") << "Other>Pelmot _Connected";
}

void TestBody::eventsFromOtherSendersAreIgnored()
{
    QFETCH(QString, line);
    deliver(line);
    flushEngine();
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::InXAFSMeas));
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
    QCOMPARE(m_sent->size(), 0);
}

void TestBody::disconnectedLowersTargetReady()
{
    deliver(QStringLiteral("Dorvak>Pelmot _Connected"));
    QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
    QCOMPARE(sentLines(*m_sent), (QStringList{"Pelmot>Dorvak.remote RemoteOn", "Pelmot>Node1 cmd   a",
                                              "Pelmot>Node2 "}));
    deliver(QStringLiteral("Dorvak>Pelmot _Disconnected"));
    QTRY_VERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

void TestBody::listNodesNamingTheTargetTwice()
{
    deliver(QStringLiteral("System>Pelmot @listnodes Pelmot Dorvak Dorvak.remote Dorvak"));
    const QStringList once{"Pelmot>Dorvak.remote RemoteOn", "Pelmot>Node1 cmd   a", "Pelmot>Node2 "};
    QCOMPARE(sentLines(*m_sent), once + once);
    QTRY_VERIFY(m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

void TestBody::listNodesFromAnotherNodeIsIgnored()
{
    deliver(QStringLiteral("Someone>Pelmot @listnodes Dorvak"));
    QVERIFY(sentLines(*m_sent).isEmpty()); // no RemoteOn, no initial commands
    QTest::qWait(50);
    QVERIFY(!m_body->execCtrl()->isOn(ExecCtrl::TargetReady));
}

void TestBody::blockNumAnswers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("blocks");
    QTest::newRow("seven") << "Dorvak.remote>Pelmot @GetBlockNum 7" << 7;
    QTest::newRow("no parameter") << "Dorvak.remote>Pelmot @GetBlockNum" << 0;
    QTest::newRow("not a number") << "Dorvak.remote>Pelmot @GetBlockNum seven" << 0;
    QTest::newRow("the target's node") << "Dorvak>Pelmot @GetBlockNum 3" << 3;
    QTest::newRow("another node") << "Someone>Pelmot @GetBlockNum 3" << -1;
    QTest::newRow("a name beginning like the target") << "DorvakX.remote>Pelmot @GetBlockNum 3" << -1;
    QTest::newRow("the server") << "System>Pelmot @GetBlockNum 3" << -1;
}

void TestBody::blockNumAnswers()
{
    QFETCH(QString, line);
    QFETCH(int, blocks); // -1: the answer is dropped and the count stays as it was
    Exec *engine = m_body->engine();
    auto engineCount = [engine] {
        int seen = -1;
        QMetaObject::invokeMethod(engine, [engine, &seen] { seen = engine->blockNum(); },
                                  Qt::BlockingQueuedConnection);
        return seen;
    };
    const int before = engineCount();
    deliver(line);
    QCOMPARE(engineCount(), blocks < 0 ? before : blocks);
}

void TestBody::unknownCommandIsAnsweredAndLogged()
{
    deliver(QStringLiteral("Other.ch>Pelmot.here DoThing 1 2"));
    QCOMPARE(m_answered->size(), 1);
    QCOMPARE(sentLines(*m_answered), QStringList{"Pelmot.here>Other.ch @DoThing Er: Unknown Command"});
    m_body->logArea()->flushDisplay();
    QVERIFY(m_body->logArea()->displayedText().contains(QStringLiteral("**** Er: DoThing")));
    flushEngine();
    QCOMPARE(m_sent->size(), 0);
}

void TestBody::closingEndsTheWorkerThread()
{
    QThread *worker = m_body->engine()->thread();
    QVERIFY(worker != QThread::currentThread());
    QVERIFY(worker->isRunning());
    QSignalSpy closed(m_body.get(), &Body::closed);
    m_body->show();
    QVERIFY(m_body->close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(worker->isFinished());
}

QTEST_MAIN(TestBody)
#include "tst_body.moc"
