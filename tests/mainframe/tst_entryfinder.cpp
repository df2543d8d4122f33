// Go to Entry and Find: the way to an entry of a long schedule without the scroll bar.
#include <QInputDialog>

#include "mainframe/entryfinder.h"
#include "mainframe/entrysearch.h"

#include "bodytestcase.h"

// Drives a real Body by key press or call, accepts the Go To and Find dialogs, and checks that the
// entry asked for has its whole row height in view and the focus in its SampleId field. schedule()
// builds the list through the NewAtBottom button and shows the window, and rowInView() measures
// where a row ended up. The matching rule is tested apart, by calling findEntry() on bare entries
// with no window. The dialog counts entries from 1 and the lists from 0, so entry 250 is es[249].
class TestEntryFinder : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUpBody(); }
    void cleanup() { tearDownBody(); }

    void searchMatchesSampleOrDataFile_data();
    void searchMatchesSampleOrDataFile();
    void goToEntryShowsItAndTakesTheKeyboard();
    void findGoesOnToTheNextAndRound();
    void findWithoutAMatchSaysSo();
    void refusedStartShowsTheFirstFaultyEntry();

private:
    // `count` entries, the window shown: entry i has the sample "S<i>", the data file "d<i>".
    QList<ScheduleEntry *> schedule(int count);
    bool rowInView(ScheduleEntry *e) const;
};

QList<ScheduleEntry *> TestEntryFinder::schedule(int count)
{
    QList<ScheduleEntry *> es;
    for (int i = 1; i <= count; ++i) {
        button("NewAtBottom")->click();
        ScheduleEntry *e = m_body->schedule().last();
        e->setText(EntryField::SampleId, QStringLiteral("S%1").arg(i));
        e->setText(EntryField::DataFile, QStringLiteral("d%1").arg(i));
        // Holder and target are filled in for every entry, so that a test can make chosen entries
        // faulty by emptying HolderNo alone.
        e->setText(EntryField::HolderNo, QString::number(i));
        e->setText(EntryField::TargetElm, QStringLiteral("Cu"));
        es << e;
    }
    m_body->show();
    // QVERIFY leaves its function with a plain return, which a function returning a list can't
    // compile; the lambda takes that return. A failure is recorded, but the list is still
    // returned.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_body.get())); }();
    return es;
}

bool TestEntryFinder::rowInView(ScheduleEntry *e) const
{
    auto *area = m_body->findChild<EntryListArea *>(QStringLiteral("MainScroll"));
    QWidget *form = m_body->scheduleList()->builtForm(e);
    // Rows are wider than the view: the whole height of the row is shown.
    return form && form->geometry().top() >= 0 &&
           form->geometry().bottom() < area->viewport()->height();
}

void TestEntryFinder::searchMatchesSampleOrDataFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("after");
    // Both numbers are indexes into the list: `after` is the entry found last, -1 to begin at the
    // first entry, and `found` is -1 for no match.
    QTest::addColumn<int>("found");
    // Samples "Cu foil", "ZnO", "cu oxide"; data files "cu1", "zn_k", "CuO_2".
    QTest::newRow("sample") << "ZnO" << -1 << 1;
    QTest::newRow("data file, letter case aside") << "ZN_K" << -1 << 1;
    // Entry 0 matches too, but the search begins behind it: entry 1 holds no "cu", entry 2 does.
    QTest::newRow("next after the last found") << "cu" << 0 << 2;
    QTest::newRow("round past the end") << "cu" << 2 << 0;
    // The search goes 2, 0 and then 1 again, so the entry it started from is tried last and not
    // left out.
    QTest::newRow("only the one found") << "zno" << 1 << 1;
    QTest::newRow("none") << "Fe" << -1 << -1;
    QTest::newRow("blank") << "  " << -1 << -1;
}

void TestEntryFinder::searchMatchesSampleOrDataFile()
{
    QFETCH(QString, text);
    QFETCH(int, after);
    QFETCH(int, found);
    QList<ScheduleEntry *> es;
    const char *rows[][2] = {{"Cu foil", "cu1"}, {"ZnO", "zn_k"}, {"cu oxide", "CuO_2"}};
    // The list handed to findEntry() holds plain pointers; this vector keeps the entries alive
    // until the check is done.
    std::vector<std::unique_ptr<ScheduleEntry>> owned;
    for (const auto &r : rows) {
        owned.push_back(std::make_unique<ScheduleEntry>());
        owned.back()->setText(EntryField::SampleId, QString::fromLatin1(r[0]));
        owned.back()->setText(EntryField::DataFile, QString::fromLatin1(r[1]));
        es << owned.back().get();
    }
    QCOMPARE(findEntry(es, text, after), found);
}

void TestEntryFinder::goToEntryShowsItAndTakesTheKeyboard()
{
    const QList<ScheduleEntry *> es = schedule(300);
    QTest::keyClick(button("Go"), Qt::Key_G, Qt::ControlModifier);
    QInputDialog *dialog = m_body->entryFinder()->goToDialog();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->intMaximum(), 300);
    dialog->setIntValue(250);
    dialog->accept();
    QVERIFY(rowInView(es[249]));
    QCOMPARE(QApplication::focusWidget(), form(es[249])->SampleId);
}

void TestEntryFinder::findGoesOnToTheNextAndRound()
{
    const QList<ScheduleEntry *> es = schedule(200);
    es[20]->setText(EntryField::SampleId, QStringLiteral("Pt foil"));
    es[150]->setText(EntryField::DataFile, QStringLiteral("pt_L3"));
    QInputDialog *dialog = m_body->entryFinder()->findDialog();
    // Only entries 20 and 150 hold "pt", one in its sample, the other in its data file. The third
    // search starts behind 150, meets no match up to the end and comes round to 20.
    for (int expected : {20, 150, 20}) {
        QTest::keyClick(button("Go"), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isVisible());
        dialog->setTextValue(QStringLiteral("pt"));
        dialog->accept();
        QVERIFY(rowInView(es[expected]));
        QCOMPARE(QApplication::focusWidget(), form(es[expected])->SampleId);
    }
}

void TestEntryFinder::findWithoutAMatchSaysSo()
{
    schedule(3);
    QSignalSpy logged(m_body->entryFinder(), &EntryFinder::log);
    m_body->entryFinder()->askText();
    QInputDialog *dialog = m_body->entryFinder()->findDialog();
    dialog->setTextValue(QStringLiteral("Au"));
    dialog->accept();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.at(0).at(0).toString(),
             QStringLiteral("No entry's sample or data file holds \"Au\"."));
}

void TestEntryFinder::refusedStartShowsTheFirstFaultyEntry()
{
    const QList<ScheduleEntry *> es = schedule(300);
    // Two entries are faulty, and the later one is emptied first, so the entry shown must be
    // chosen by its place in the list, not by which was emptied first.
    es[279]->setText(EntryField::HolderNo, QString());
    es[249]->setText(EntryField::HolderNo, QString());
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    button("Go")->click();
    QCOMPARE(refused.size(), 1);
    QVERIFY(rowInView(es[249]));
    QCOMPARE(QApplication::focusWidget(), form(es[249])->SampleId);
}

QTEST_MAIN(TestEntryFinder)
#include "tst_entryfinder.moc"
