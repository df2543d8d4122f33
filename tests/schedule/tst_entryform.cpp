// The entry form shows and edits one entry model: what the model holds is what the form
// shows, and each edit in the form reaches the model once.
#include <QSignalSpy>
#include <QTest>

#include "entryfixture.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

// Checks the link between an entry model and the form that edits it, in both directions. Models
// are filled or changed directly and the form's widgets are read back, then widgets are changed
// and the model is read back while a signal spy counts its changes. The forms here are never
// shown, so visibility is asked relative to the form. The last test covers lifetime: an entry
// passed in outlives the form, while one the form made goes with it.
class TestEntryForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsAnEntryMadeElsewhere();
    void followsEditsOfItsEntry();
    void formEditsReachTheEntryOnce_data();
    void formEditsReachTheEntryOnce();
    void ownsItsEntryOnlyWhenItMadeIt();
};

namespace
{
// Splitting at commas puts the first node's start, 6912, at index 18, followed by its points and
// step, then the next node. The numbers agree with each other: 6912 to 7092 is 180 eV, and 18
// points give a step of 10; 40 eV in 80 points gives 0.5; 280 eV in 80 gives 3.5. The measuring
// times are separated by spaces because a comma would start a new column.
const QStringList FeRow =
    QStringLiteral("3,Fe foil,user,,Fefoil_K,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,2 1 2,3,"
                   "eV,6912,18,10,7092,80,0.5,7132,80,3.5,7412,,")
        .split(QLatin1Char(','));
} // namespace

void TestEntryForm::initTestCase()
{
    setUpEntryTables();
}

void TestEntryForm::showsAnEntryMadeElsewhere()
{
    ScheduleEntry entry;
    entry.fromRow(FeRow);
    // An empty sample id is expected to give a warning but no error. Validation runs before the
    // form exists, so the form has to pick up the marks when it is built.
    entry.setText(EntryField::SampleId, QString());
    entry.validate();
    ScheduleEdit form(&entry);
    QCOMPARE(form.entry(), &entry);
    QCOMPARE(form.HolderNo->text(), QStringLiteral("3"));
    QCOMPARE(form.ScanType->currentText(), QStringLiteral("Step"));
    QCOMPARE(form.BlockDefType->currentIndex(), 2);
    QCOMPARE(form.Blocks->value(), 3);
    QCOMPARE(form.MeasTimes->text(), QStringLiteral("2 1 2"));
    // The form is not shown, so isVisible would be false for any child; isVisibleTo tells whether
    // the child would appear along with the form.
    QVERIFY(form.stepBlocks()->isVisibleTo(&form));
    QVERIFY(form.quickBlocks()->isHidden());
    QVERIFY(form.MeasMode->isEnabled());
    QVERIFY(form.BlockDefUserFrame->isEnabled());
    QCOMPARE(form.stepBlocks()->node(1)->StartPos->text(), QStringLiteral("7092"));
    QCOMPARE(form.stepBlocks()->node(2)->Delta->text(), QStringLiteral("3.5"));
    QCOMPARE(backgroundOf(form.SampleId), WarningColour);
    QCOMPARE(backgroundOf(form.Warns), MarkedButtonColour);
    QCOMPARE(backgroundOf(form.Errors), QColor());
    QCOMPARE(form.toRow(), entry.toRow());
}

void TestEntryForm::followsEditsOfItsEntry()
{
    ScheduleEntry entry;
    ScheduleEdit form(&entry);
    QVERIFY(!form.MeasMode->isEnabled());
    entry.setChoice(EntryField::ScanType, 1);
    QCOMPARE(form.ScanType->currentIndex(), 1);
    QCOMPARE(form.Blocks->value(), 4);
    QCOMPARE(form.MeasTimes->text(), QStringLiteral("1,1,1,1"));
    QVERIFY(form.MeasMode->isEnabled());
    QVERIFY(form.stepBlocks()->isVisibleTo(&form));
    QCOMPARE(form.stepBlocks()->node(4)->StartPos->text(), QStringLiteral("R1100"));
    entry.setChoice(EntryField::BlockDefType, 1);
    QVERIFY(!form.BlockDefFileFrame->isHidden());
    QVERIFY(!form.BlockDefStdFrame->isEnabled());
    entry.setText(EntryField::HolderNo, QStringLiteral("x"));
    QCOMPARE(form.HolderNo->text(), QStringLiteral("x"));
    entry.setChoice(EntryField::BlockDefType, 2);
    // Gives block 0 a count of 0 points, so that node 0 is marked while node 1 stays plain. The
    // definition type goes back to 2 first, so the user blocks are the ones validated.
    entry.editNode(0, 1, QStringLiteral("0"));
    entry.validate();
    QCOMPARE(backgroundOf(form.HolderNo), ErrorColour);
    QCOMPARE(backgroundOf(form.stepBlocks()->node(0)->Points), ErrorColour);
    QCOMPARE(backgroundOf(form.stepBlocks()->node(1)->Points), QColor());
    QCOMPARE(backgroundOf(form.Errors), MarkedButtonColour);
    form.Errors->click();
    QCOMPARE(form.errorsBox()->text(), entry.errors().join(QLatin1Char('\n')));
}

void TestEntryForm::formEditsReachTheEntryOnce_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("text typed") << 0;
    QTest::newRow("choice") << 1;
    QTest::newRow("block count") << 2;
    QTest::newRow("exec") << 3;
    QTest::newRow("node edit left") << 4;
    QTest::newRow("node text typed") << 5;
}

void TestEntryForm::formEditsReachTheEntryOnce()
{
    QFETCH(int, edit);
    ScheduleEntry entry;
    entry.setChoice(EntryField::ScanType, 1);
    entry.setChoice(EntryField::BlockDefType, 2);
    ScheduleEdit form(&entry);
    // The spy starts after the setup choices and the form's construction, so their signals are not
    // counted.
    QSignalSpy changed(&entry, &ScheduleEntry::changed);
    OneBlock *node = form.stepBlocks()->node(0);
    switch (edit) {
    case 0:
        form.HolderNo->setText(QStringLiteral("12"));
        QCOMPARE(entry.text(EntryField::HolderNo), QStringLiteral("12"));
        break;
    case 1:
        form.MeasDark->setCurrentIndex(2);
        QCOMPARE(entry.choice(EntryField::MeasDark), 2);
        break;
    case 2:
        form.Blocks->setValue(2);
        QCOMPARE(entry.blocks(), 2);
        QCOMPARE(entry.stepBlocks().count(), 2);
        // Two blocks use nodes 0 to 2, so node 3 is the first one that must disappear.
        QVERIFY(form.stepBlocks()->node(3)->isHidden());
        break;
    case 3:
        form.Exec->setChecked(false);
        QVERIFY(!entry.exec());
        break;
    case 4:
        node->Points->setText(QStringLiteral("26"));
        changed.clear(); // the typing
        // setText clears the modified flag, so it is set by hand to make the emitted signal look
        // like the end of a user's edit.
        node->Points->setModified(true);
        emit node->Points->editingFinished();
        QCOMPARE(entry.stepBlocks().node(0).deltaText, QStringLiteral("10")); // 260 eV in 26 points
        QCOMPARE(node->Delta->text(), QStringLiteral("10"));
        break;
    default:
        node->StartPos->setText(QStringLiteral("8000"));
        // Not yet left: the row carries what the field shows, the node has not moved.
        QCOMPARE(entry.toRow().at(18), QStringLiteral("8000"));
        QCOMPARE(entry.stepBlocks().node(0).startText, QStringLiteral("8000"));
        QVERIFY(entry.stepBlocks().node(0).position != 8000);
        break;
    }
    // A count of 0 would mean the edit announced nothing, and 2 that the form's own refresh came
    // back to the model as another edit.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(form.toRow(), entry.toRow());
}

void TestEntryForm::ownsItsEntryOnlyWhenItMadeIt()
{
    ScheduleEntry entry;
    {
        ScheduleEdit form(&entry);
        form.HolderNo->setText(QStringLiteral("4"));
    }
    // The form is gone; its entry goes on without it.
    entry.setChoice(EntryField::ScanType, 1);
    QCOMPARE(entry.text(EntryField::HolderNo), QStringLiteral("4"));
    QCOMPARE(entry.blocks(), 4);

    // QPointer turns null when its object is deleted, so the check after the scope can tell that
    // the parent form took the entry with it.
    QPointer<ScheduleEntry> own;
    {
        ScheduleEdit form;
        own = form.entry();
        QVERIFY(own);
        QCOMPARE(own->parent(), &form);
    }
    QVERIFY(!own);
}

QTEST_MAIN(TestEntryForm)
#include "tst_entryform.moc"
