// The cursor passing through the fields of an entry changes nothing; only what is typed does.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "entryfixture.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

// Drives the entry form with real key events and checks that moving the cursor through its fields
// leaves the entry as it was. Both tests open a step-scan form with user blocks through
// showUserBlocks, which has to succeed first because keyboard focus needs an active window. One
// test follows a typed point count past the rounded step shown beside it; the other tabs around
// the form and compares the row and the node positions before and after.
class TestEntryFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedPointCountSurvivesTheStepField_data();
    void typedPointCountSurvivesTheStepField();
    void tabbingThroughEveryFieldChangesNothing_data();
    void tabbingThroughEveryFieldChangesNothing();
};

void TestEntryFocus::initTestCase()
{
    setUpEntryTables();
}

// A shown, active step-scan entry with user blocks (the XAFS set around the copper K edge).
static bool showUserBlocks(ScheduleEdit &entry)
{
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.ScanType->setCurrentIndex(1);
    entry.BlockDefType->setCurrentIndex(2);
    entry.show();
    QApplication::setActiveWindow(&entry);
    return QTest::qWaitForWindowActive(&entry);
}

static void typeInto(QLineEdit *field, const QString &text)
{
    // Key clicks, unlike setText, set the line edit's modified flag as a user's typing does;
    // selecting all first makes the text replace the old value.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
}

void TestEntryFocus::typedPointCountSurvivesTheStepField_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("points");
    // 450 eV / 27 = 16.66666..., shown as 16.6667: re-read, that step gives 26 points.
    QTest::newRow("27 on 450 eV") << 2 << "27";
    // 600 eV / 7 = 85.714285..., shown as 85.7143.
    QTest::newRow("7 on 600 eV") << 3 << "7";
}

void TestEntryFocus::typedPointCountSurvivesTheStepField()
{
    QFETCH(int, block);
    QFETCH(QString, points);
    ScheduleEdit entry;
    QVERIFY(showUserBlocks(entry));
    OneBlock *node = entry.selectedBlocks()->node(block);
    typeInto(node->Points, points);
    QTest::keyClick(node->Points, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), node->Delta);
    // Read only after Tab has left the points field, so this is the step derived from the typed
    // count, such as 16.6667 for 27 points.
    const QString step = node->Delta->text();
    QTest::keyClick(node->Delta, Qt::Key_Tab);
    entry.Comment->setFocus(Qt::MouseFocusReason);
    QCOMPARE(node->Points->text(), points);
    QCOMPARE(node->Delta->text(), step);
    // A step typed there still counts the points again.
    typeInto(node->Delta, QStringLiteral("100"));
    // In steps of 100, 450 eV holds about 4.5 points and 600 eV holds 6, so neither 27 nor 7 can
    // remain.
    QTest::keyClick(node->Delta, Qt::Key_Tab);
    QVERIFY(node->Points->text() != points);
}

void TestEntryFocus::tabbingThroughEveryFieldChangesNothing_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("eV") << 0;
    QTest::newRow("deg") << 3;
}

void TestEntryFocus::tabbingThroughEveryFieldChangesNothing()
{
    QFETCH(int, unit);
    ScheduleEdit entry;
    QVERIFY(showUserBlocks(entry));
    entry.BlockUnit->setCurrentIndex(unit);
    entry.newRequestedBlocks(4);
    const QStringList row = entry.toRow();
    QList<double> positions;
    // Four blocks have five nodes, because the last node closes the last block.
    for (int k = 0; k <= 4; ++k)
        positions << entry.selectedBlocks()->node(k)->nodePosition();
    entry.HolderNo->setFocus(Qt::TabFocusReason);
    QSet<QWidget *> visited;
    // Tab wraps round within the window, so 120 need not match the number of fields; the visited
    // set proves afterwards that it was enough.
    for (int i = 0; i < 120; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        visited << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The walk went through every field of the blocks shown.
    for (int k = 0; k < 4; ++k) {
        QVERIFY(visited.contains(entry.selectedBlocks()->node(k)->Points));
        QVERIFY(visited.contains(entry.selectedBlocks()->node(k)->Delta));
    }
    QCOMPARE(entry.toRow(), row);
    for (int k = 0; k <= 4; ++k)
        QCOMPARE(entry.selectedBlocks()->node(k)->nodePosition(), positions.at(k));
}

QTEST_MAIN(TestEntryFocus)
#include "tst_entryfocus.moc"
