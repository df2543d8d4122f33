/*
 * Drives the ScheduleEdit form through its widgets and reads back its texts, colours, errors and
 * the row it writes. Each test builds its own form, sets fields, and then checks the widgets or
 * passes toRow() of one form to fromRow() of another to show that saving and loading agree. A row
 * has 18 fixed columns and then three per node (position, point count, step), and n blocks have n
 * + 1 nodes. What the tests share is the element and crystal tables, which initTestCase() sets up
 * before the first form is made.
 */
#include <QAbstractItemView>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "entryfixture.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "xray/units.h"

// Qt Test finds the tests as private slots and runs them in the order declared. A slot whose name
// ends in _data is no test itself: it fills the table for the slot of the same name without the
// suffix, which then runs once for each row.
class TestScheduleEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void boxesSayWhatAndWhoseTheyAre_data();
    void boxesSayWhatAndWhoseTheyAre();

    void newEntryState();
    void newEntryHasNoHelpersYet();
    void longTextsShowTheirStart_data();
    void longTextsShowTheirStart();
    void scanTypeSwitchKeepsCountsAndTimes();
    void quickScanHoldsMeasModeButRowMaySetIt();
    void blockDefTypeShowsColumns_data();
    void blockDefTypeShowsColumns();
    void userBlocksCountFollowsTheStandardSetTaken_data();
    void userBlocksCountFollowsTheStandardSetTaken();
    void listButtonsEmitOnlyTheirSignal_data();
    void listButtonsEmitOnlyTheirSignal();

    void validation_data();
    void validation();
    void twoErrorsInOrderInTheBox();
    void coloursFollowTheChecks();

    void targetZ_data();
    void targetZ();
    void autoEdgeIndex_data();
    void autoEdgeIndex();
    void crystalSetsSpacing();
    void newTargetMovesNodes();

    void rowOfFourBlocksRoundTrips();
    void userBlocksRoundTripOnADifferentEntry();
    void userBlocksRoundTripInEveryUnit_data();
    void userBlocksRoundTripInEveryUnit();
    void stepsFollowNodesMovedByCrystalOrTarget_data();
    void stepsFollowNodesMovedByCrystalOrTarget();
    void shortRowChangesOnlyItsColumns();
    void rowCrystalNames_data();
    void rowCrystalNames();
    void rowChoicesAreCaseInsensitive();
    void badRowsLeaveAConsistentEntry_data();
    void badRowsLeaveAConsistentEntry();

    void measTime_data();
    void measTime();
};

// Runs once before the other slots. The check for Cu stops the whole run early if the element
// table did not load; otherwise many tests would fail later with errors that point elsewhere.
void TestScheduleEdit::initTestCase()
{
    setUpEntryTables();
    QVERIFY(!XrayDataBase::instance().atom(QStringLiteral("Cu")).symbol.isEmpty());
}

static QStringList nodeTexts(const OneBlocks *blocks, int k)
{
    const OneBlock *node = blocks->node(k);
    return {node->StartPos->text(), node->Points->text(), node->Delta->text()};
}

// A step scan of three user blocks with nodes far from a new entry's, set by count in the
// first two blocks and by step in the third.
static OneBlocks *setThreeUserBlocks(ScheduleEdit &entry)
{
    // The order matters: the scan type comes first because each scan type keeps its own block
    // count, so a 3 set earlier would go to the quick scan. Type 2 then selects user blocks, the
    // kind whose nodes are taken from what is entered here.
    entry.HolderNo->setText(QStringLiteral("2"));
    entry.ScanType->setCurrentIndex(1);
    entry.BlockDefType->setCurrentIndex(2);
    entry.Blocks->setValue(3);
    OneBlocks *blocks = entry.stepBlocks();
    const QStringList starts{QStringLiteral("8500"), QStringLiteral("8800.5"),
                             QStringLiteral("9100"), QStringLiteral("R+2000")};
    // Three blocks need four starts, as the last node only ends the third block. The nodes are
    // placed before any count or step is given, so that those apply to the final spans: 300.5 eV
    // for the first block and 299.5 eV for the second.
    for (int k = 0; k < starts.size(); ++k)
        blocks->node(k)->setStartText(starts.at(k));
    blocks->node(0)->setPointsText(QStringLiteral("33"));
    blocks->node(1)->setPointsText(QStringLiteral("77"));
    // Given by step, so its point count follows from the span between 9100 eV and 2000 eV above
    // the edge. Callers read that count back from the node instead of assuming a number.
    blocks->node(2)->setDeltaText(QStringLiteral("7"));
    return blocks;
}

// Pins the defaults that the other tests start from. Several of them change one field only and
// rely on the rest, for example on Cu with its K edge and on a sample and data file that raise no
// warning.
void TestScheduleEdit::newEntryState()
{
    ScheduleEdit entry;
    QCOMPARE(entry.ScanType->currentIndex(), 0);
    QCOMPARE(entry.Blocks->value(), 1);
    QCOMPARE(entry.MeasTimes->text(), QStringLiteral("300"));
    QCOMPARE(entry.quickBlocks()->count(), 1);
    QCOMPARE(entry.quickBlocks()->node(0)->StartPos->text(), QStringLiteral("R-300"));
    QCOMPARE(entry.quickBlocks()->node(1)->StartPos->text(), QStringLiteral("R1100"));
    // The span from R-300 to R1100 is 1400 eV, so 4666 points make a step of about 0.3 eV.
    QCOMPARE(entry.quickBlocks()->node(0)->pointCount(), 4666);
    // The form is never shown on screen, so isVisible() would be false for every child. isHidden()
    // tells instead whether the form itself has put the widget away.
    QVERIFY(!entry.quickBlocks()->isHidden());
    QVERIFY(entry.stepBlocks()->isHidden());
    QCOMPARE(entry.MeasMode->currentIndex(), 0);
    QVERIFY(!entry.MeasMode->isEnabled());
    QVERIFY(entry.BlockDefStdFrame->isEnabled());
    QVERIFY(entry.BlockDefFileFrame->isHidden());
    QVERIFY(!entry.BlockDefUserFrame->isEnabled());
    QCOMPARE(entry.BlockUnit->currentText(), QStringLiteral("eV"));
    QCOMPARE(entry.MonoCrystal->currentText(), QStringLiteral("-"));
    QCOMPARE(entry.TargetCore->text(), QStringLiteral("K"));
    // The holder number is the one thing a new entry cannot supply, so this error is present from
    // the start, without a call of validate().
    QCOMPARE(entry.errors(), QStringList{QStringLiteral("Holder No. must be specified.")});
    QVERIFY(entry.warnings().isEmpty());
    QVERIFY(entry.hasErrors());
    QVERIFY(!entry.hasWarnings());
    QCOMPARE(backgroundOf(entry.HolderNo), ErrorColour);
    QCOMPARE(backgroundOf(entry.TargetCore), NeutralColour);
    QCOMPARE(backgroundOf(entry.Errors), MarkedButtonColour);
    // QColor() is an invalid colour and stands for a button without a marking of its own.
    QCOMPARE(backgroundOf(entry.Warns), QColor());
    QVERIFY(entry.Exec->isChecked());
    // The step scan's block count and times exist already while the quick scan is selected;
    // switching the scan type brings them into the fields.
    QCOMPARE(entry.quickCount(), 1);
    QCOMPARE(entry.stepCount(), 4);
    QCOMPARE(entry.stepTimes(), QStringLiteral("1,1,1,1"));
}

void TestScheduleEdit::newEntryHasNoHelpersYet()
{
    // A long schedule stays light: dialog and boxes come when first asked for.
    ScheduleEdit entry;
    QVERIFY(!entry.blockFileDialog());
    QVERIFY(!entry.errorsBox());
    QVERIFY(!entry.warningsBox());
    entry.Warns->click();
    QVERIFY(entry.warningsBox());
    QCOMPARE(entry.warningsBox()->text(), QStringLiteral("No. Warnings"));
    QVERIFY(!entry.warningsBox()->isModal());
    QVERIFY(!entry.errorsBox());

    // Nor do the choice boxes' lists, whatever colours the checks and the run give the entry.
    entry.TargetElm->setText(QStringLiteral("nope"));
    // Colouring a combo box must not go through its list: asking a QComboBox for view() creates
    // the list, and the search below would then find one.
    entry.validate();
    setBackground(&entry, EndedWellEntryColour);
    QCOMPARE(backgroundOf(entry.TargetElm), ErrorColour);
    QVERIFY(entry.findChildren<QAbstractItemView *>().isEmpty());
    // Here the list is asked for on purpose. The count of one shows that the search does find such
    // lists, so the empty result before it means something, and that one box's list does not bring
    // in those of the others.
    QVERIFY(entry.MeasDark->view());
    QCOMPARE(entry.findChildren<QAbstractItemView *>().size(), 1);
}

void TestScheduleEdit::longTextsShowTheirStart_data()
{
    QTest::addColumn<EntryField>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("sample id") << EntryField::SampleId << QStringLiteral("SampleId");
    QTest::newRow("comment") << EntryField::Comment << QStringLiteral("Comment");
    QTest::newRow("reference") << EntryField::RefSample << QStringLiteral("RefSample");
    QTest::newRow("data file") << EntryField::DataFile << QStringLiteral("DataFile");
}

void TestScheduleEdit::longTextsShowTheirStart()
{
    // A text wider than its field shows its beginning (the sample, not "#17" of it), both
    // when the form is built over the entry and when the entry changes under the form.
    QFETCH(EntryField, field);
    QFETCH(QString, name);
    // QLineEdit::setText() leaves the cursor at the end and scrolls a long text there, so the form
    // has to put the cursor back to 0 itself.
    const QString text =
        QStringLiteral("Cu-ZSM-5 zeolite, calcined in air at 550 C, pressed pellet #17");
    // The form works on an entry owned by the caller. The entry is declared first and so destroyed
    // last, which keeps it alive as long as the form that points to it.
    ScheduleEntry model;
    model.setText(field, text);
    ScheduleEdit built(&model);
    // The field is looked up by its object name, so the widget names in the table are part of what
    // is tested: a renamed widget gives a null pointer here.
    auto *edit = built.findChild<QLineEdit *>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), 0);

    // The second way in: the form exists first, and the change reaches it from the entry
    // underneath, not from the constructor.
    ScheduleEntry later;
    ScheduleEdit shown(&later);
    auto *laterEdit = shown.findChild<QLineEdit *>(name);
    QVERIFY(laterEdit);
    later.setText(field, text);
    QCOMPARE(laterEdit->text(), text);
    QCOMPARE(laterEdit->cursorPosition(), 0);
}

// Block count and times are held once per scan type, and the two fields show those of the current
// one. Step values of 3 and "2,2,2" therefore survive a change to the quick scan, which shows its
// own 1 and "300", and come back afterwards.
void TestScheduleEdit::scanTypeSwitchKeepsCountsAndTimes()
{
    ScheduleEdit entry;
    entry.ScanType->setCurrentIndex(1);
    QCOMPARE(entry.Blocks->value(), 4);
    QCOMPARE(entry.MeasTimes->text(), QStringLiteral("1,1,1,1"));
    // isVisibleTo() asks whether the widget would be visible if the form were shown, which is the
    // useful question for a form that never is.
    QVERIFY(entry.stepBlocks()->isVisibleTo(&entry));
    QVERIFY(entry.quickBlocks()->isHidden());
    QVERIFY(entry.MeasMode->isEnabled());

    entry.Blocks->setValue(3);
    entry.MeasTimes->setText(QStringLiteral("2,2,2"));
    entry.ScanType->setCurrentIndex(0);
    QCOMPARE(entry.Blocks->value(), 1);
    QCOMPARE(entry.MeasTimes->text(), QStringLiteral("300"));
    QCOMPARE(entry.stepCount(), 3);

    entry.ScanType->setCurrentIndex(1);
    QCOMPARE(entry.Blocks->value(), 3);
    QCOMPARE(entry.MeasTimes->text(), QStringLiteral("2,2,2"));
    QCOMPARE(entry.stepBlocks()->count(), 3);
}

void TestScheduleEdit::quickScanHoldsMeasModeButRowMaySetIt()
{
    ScheduleEdit entry;
    entry.ScanType->setCurrentIndex(1);
    entry.MeasMode->setCurrentIndex(1);
    // Going back to the quick scan resets the mode to index 0 and locks the box, although index 1
    // had been chosen for the step scan.
    entry.ScanType->setCurrentIndex(0);
    QCOMPARE(entry.MeasMode->currentIndex(), 0);
    QVERIFY(!entry.MeasMode->isEnabled());

    QStringList row = entry.toRow();
    // Column 11 is the measuring mode. Loading a row may set a mode that the locked box does not
    // let a user choose, so a quick scan keeps the one saved with it.
    row[11] = QStringLiteral("Fluo");
    ScheduleEdit other;
    other.fromRow(row);
    QCOMPARE(other.ScanType->currentIndex(), 0);
    QCOMPARE(other.MeasMode->currentIndex(), 1);

    // The greyed box says why, and which mode it holds.
    const QString heldTrans = entry.MeasMode->toolTip();
    QVERIFY2(heldTrans.startsWith(QStringLiteral("Fixed for a quick scan: it measures in the mode "
                                                 "its entry holds (Trans).")),
             qPrintable(heldTrans));
    QVERIFY2(other.MeasMode->toolTip().contains(QStringLiteral("(Fluo)")),
             qPrintable(other.MeasMode->toolTip()));
    other.ScanType->setCurrentIndex(1);
    QVERIFY(other.MeasMode->isEnabled());
    QCOMPARE(other.MeasMode->toolTip(), QString());
}

void TestScheduleEdit::blockDefTypeShowsColumns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("stdEnabled");
    QTest::addColumn<bool>("fileShown");
    QTest::addColumn<bool>("userEnabled");
    QTest::newRow("standard") << 0 << true << false << false;
    QTest::newRow("file") << 1 << false << true << false;
    // The standard sets stay enabled for user blocks because choosing one fills the user blocks;
    // the next test depends on this.
    QTest::newRow("user") << 2 << true << false << true;
}

void TestScheduleEdit::blockDefTypeShowsColumns()
{
    QFETCH(bool, stdEnabled);
    QFETCH(bool, fileShown);
    QFETCH(bool, userEnabled);
    QFETCH(int, type);
    ScheduleEdit entry;
    entry.BlockDefType->setCurrentIndex(type);
    QCOMPARE(entry.BlockDefStdFrame->isEnabled(), stdEnabled);
    QCOMPARE(!entry.BlockDefFileFrame->isHidden(), fileShown);
    QCOMPARE(entry.BlockDefUserFrame->isEnabled(), userEnabled);
}

void TestScheduleEdit::userBlocksCountFollowsTheStandardSetTaken_data()
{
    // Steps on a step-scan entry (4 blocks): "T<i>" block definition type i, "S<i>" standard set i.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("blocks");
    // The order of steps counts: with user blocks already selected, taking standard set 1 rebuilds
    // them with its 3 blocks, and set 2 makes them 4 again.
    QTest::newRow("user blocks from XANES") << QStringList{"T2", "S1"} << 3;
    QTest::newRow("user blocks from EXAFS after XANES") << QStringList{"T2", "S1", "S2"} << 4;
    QTest::newRow("XANES, then user blocks") << QStringList{"S1", "T2"} << 3;
    // With standard blocks selected the count field is not what defines the blocks, so choosing
    // set 1 leaves the 4 standing.
    QTest::newRow("standard XANES leaves the field") << QStringList{"S1"} << 4;
}

void TestScheduleEdit::userBlocksCountFollowsTheStandardSetTaken()
{
    QFETCH(QStringList, steps);
    QFETCH(int, blocks);
    ScheduleEdit entry;
    entry.ScanType->setCurrentIndex(1);
    for (const QString &step : steps) {
        // The letter picks the box and the digit is the index: "T2" sets BlockDefType to 2, "S1"
        // sets StdBlockType to 1.
        QComboBox *box = step.startsWith('T') ? entry.BlockDefType : entry.StdBlockType;
        box->setCurrentIndex(step.mid(1).toInt());
    }
    QCOMPARE(entry.Blocks->value(), blocks);
    if (entry.BlockDefType->currentIndex() == 2) {
        // What the row (and the engine) takes is the set shown.
        QCOMPARE(entry.stepBlocks()->count(), blocks);
        // For 3 blocks this is 18 + 3 * 4 = 30 columns, for 4 blocks 33.
        QCOMPARE(entry.toRow().size(), 18 + 3 * (blocks + 1));
    }
}

void TestScheduleEdit::listButtonsEmitOnlyTheirSignal_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("In.U.") << 0;
    QTest::newRow("In.D.") << 1;
    QTest::newRow("Copy") << 2;
    QTest::newRow("Cut") << 3;
}

// The buttons only announce what is wanted and leave the entry as it is; acting on the signal is
// up to its receiver. The row taken before and after the click shows that no field changed.
void TestScheduleEdit::listButtonsEmitOnlyTheirSignal()
{
    QFETCH(int, button);
    ScheduleEdit entry;
    const QStringList before = entry.toRow();
    QSignalSpy up(&entry, &ScheduleEdit::insertUp);
    QSignalSpy down(&entry, &ScheduleEdit::insertDown);
    QSignalSpy copy(&entry, &ScheduleEdit::copy);
    QSignalSpy cut(&entry, &ScheduleEdit::cut);
    // The order has to match the numbers in the data table and the order of the spies below, since
    // one index is used for all three.
    QPushButton *buttons[] = {entry.InsertUp, entry.InsertDown, entry.Copy, entry.Cut};
    buttons[button]->click();
    QSignalSpy *spies[] = {&up, &down, &copy, &cut};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(spies[i]->count(), i == button ? 1 : 0);
    QCOMPARE(entry.toRow(), before);
}

void TestScheduleEdit::validation_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");
    // The edge text after validation, which differs from the one entered where the check had to
    // replace it.
    QTest::addColumn<QString>("edgeAfter");

    const QString holderErr = QStringLiteral("Holder No. must be specified.");
    const QString elmErr = QStringLiteral("Target Element must be specified.");
    const QString sampleWarn = QStringLiteral("Sample ID is not specified.");
    const QString edgeWarn = QStringLiteral("Target Edge is not specified.");
    const QString fileWarn = QStringLiteral("Data File Nmae is not specified.");
    const QStringList none;

    QTest::newRow("all good") << "12"
                              << "S1"
                              << "Cu"
                              << "K"
                              << "a.dat" << none << none << "K";
    QTest::newRow("holder 0") << "0"
                              << "S1"
                              << "Cu"
                              << "K"
                              << "a.dat" << QStringList{holderErr} << none << "K";
    QTest::newRow("holder -3") << "-3"
                               << "S1"
                               << "Cu"
                               << "K"
                               << "a.dat" << QStringList{holderErr} << none << "K";
    QTest::newRow("holder abc") << "abc"
                                << "S1"
                                << "Cu"
                                << "K"
                                << "a.dat" << QStringList{holderErr} << none << "K";
    QTest::newRow("holder empty") << ""
                                  << "S1"
                                  << "Cu"
                                  << "K"
                                  << "a.dat" << QStringList{holderErr} << none << "K";
    QTest::newRow("sample blanks") << "1"
                                   << "   "
                                   << "Cu"
                                   << "K"
                                   << "a.dat" << none << QStringList{sampleWarn} << "K";
    QTest::newRow("sample empty") << "1"
                                  << ""
                                  << "Cu"
                                  << "K"
                                  << "a.dat" << none << QStringList{sampleWarn} << "K";
    // An atomic number is accepted in place of a symbol, so 29 is as good as Cu. Symbols are
    // matched with their case, which is why "cu" in the next row is an error.
    QTest::newRow("element 29") << "1"
                                << "S1"
                                << "29"
                                << "K"
                                << "a.dat" << none << none << "K";
    QTest::newRow("element cu") << "1"
                                << "S1"
                                << "cu"
                                << "K"
                                << "a.dat" << QStringList{elmErr} << none << "K";
    // A number can be read here but belongs to no element, and it gives the same error as an
    // unknown symbol.
    QTest::newRow("element 150") << "1"
                                 << "S1"
                                 << "150"
                                 << "K"
                                 << "a.dat" << QStringList{elmErr} << none << "K";
    QTest::newRow("element empty") << "1"
                                   << "S1"
                                   << ""
                                   << "K"
                                   << "a.dat" << QStringList{elmErr} << none << "K";
    QTest::newRow("edge L3") << "1"
                             << "S1"
                             << "Pb"
                             << "L3"
                             << "a.dat" << none << none << "L3";
    // The edge itself is valid for Cu and is kept, so there is no warning. The error comes from
    // its energy: 931.1 eV lies below the 4000 eV where the range of the lowest crystal begins.
    QTest::newRow("edge L3 below every crystal")
        << "1"
        << "S1"
        << "Cu"
        << "L3"
        << "a.dat"
        << QStringList{QStringLiteral(
               "No configured crystal reaches the edge energy 931.1 eV (the crystals: "
               "Si111 4000.0 to 14000.0 eV, Si311 14000.0 to 30000.0 eV).")}
        << none << "L3";
    // Edge names are case-sensitive too. An unreadable edge is only a warning because it can be
    // repaired: the automatic edge, K for Cu, takes its place.
    QTest::newRow("edge l3") << "1"
                             << "S1"
                             << "Cu"
                             << "l3"
                             << "a.dat" << none << QStringList{edgeWarn} << "K";
    QTest::newRow("edge 3") << "1"
                            << "S1"
                            << "Cu"
                            << "3"
                            << "a.dat" << none << QStringList{edgeWarn} << "K";
    QTest::newRow("edge empty") << "1"
                                << "S1"
                                << "Cu"
                                << ""
                                << "a.dat" << none << QStringList{edgeWarn} << "K";
    QTest::newRow("data file blanks") << "1"
                                      << "S1"
                                      << "Cu"
                                      << "K"
                                      << " " << none << QStringList{fileWarn} << "K";
    // Errors and warnings are lists with a fixed order, the order of the fields on the form, and
    // they are compared as such. The edge is set to K even though the element is unknown.
    QTest::newRow("everything wrong") << "x"
                                      << ""
                                      << "Xx"
                                      << "k"
                                      << "" << QStringList{holderErr, elmErr}
                                      << QStringList{sampleWarn, edgeWarn, fileWarn} << "K";
}

void TestScheduleEdit::validation()
{
    QFETCH(QString, holder);
    QFETCH(QString, sample);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, dataFile);
    QFETCH(QString, edgeAfter);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    ScheduleEdit entry;
    entry.HolderNo->setText(holder);
    entry.SampleId->setText(sample);
    entry.TargetElm->setText(element);
    entry.TargetCore->setText(edge);
    entry.DataFile->setText(dataFile);

    // validate() returns true only if there are neither errors nor warnings, so an entry that
    // merely lacks a sample name returns false as well.
    const bool clean = entry.validate();
    QCOMPARE(clean, errors.isEmpty() && warnings.isEmpty());
    QCOMPARE(entry.errors(), errors);
    QCOMPARE(entry.warnings(), warnings);
    QCOMPARE(entry.hasErrors(), !errors.isEmpty());
    QCOMPARE(entry.hasWarnings(), !warnings.isEmpty());
    QCOMPARE(entry.TargetCore->text(), edgeAfter);
    QCOMPARE(backgroundOf(entry.Errors), errors.isEmpty() ? QColor() : MarkedButtonColour);
    QCOMPARE(backgroundOf(entry.Warns), warnings.isEmpty() ? QColor() : MarkedButtonColour);

    // The edge was repaired: the next run no longer warns about it.
    entry.validate();
    QVERIFY(!entry.warnings().contains(QStringLiteral("Target Edge is not specified.")));
}

void TestScheduleEdit::boxesSayWhatAndWhoseTheyAre_data()
{
    QTest::addColumn<QString>("number"); // what the list wrote under the entry
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("warnings");
    QTest::newRow("numbered") << "4"
                              << "Errors of entry 4"
                              << "Warnings of entry 4";
    QTest::newRow("without a number") << ""
                                      << "Errors of this entry"
                                      << "Warnings of this entry";
}

void TestScheduleEdit::boxesSayWhatAndWhoseTheyAre()
{
    QFETCH(QString, number);
    QFETCH(QString, errors);
    QFETCH(QString, warnings);
    // The title is made when the button is clicked, not when the box is created. An entry that
    // moves in the list therefore needs no update of its boxes until they are asked for again.
    ScheduleEdit entry;
    entry.No->setText(number);
    entry.Errors->click();
    entry.Warns->click();
    QCOMPARE(entry.errorsBox()->windowTitle(), errors);
    QCOMPARE(entry.warningsBox()->windowTitle(), warnings);
    // Moved in the list: the box shown again says the new number.
    entry.No->setText(QStringLiteral("12"));
    entry.Errors->click();
    QCOMPARE(entry.errorsBox()->windowTitle(), QStringLiteral("Errors of entry 12"));
}

void TestScheduleEdit::twoErrorsInOrderInTheBox()
{
    ScheduleEdit entry;
    entry.TargetElm->setText(QStringLiteral("Zz"));
    entry.validate();
    entry.Errors->click();
    QVERIFY(entry.errorsBox());
    QCOMPARE(entry.errorsBox()->text(),
             QStringLiteral("Holder No. must be specified.\nTarget Element must be specified."));
    // The open box follows later validations.
    entry.HolderNo->setText(QStringLiteral("3"));
    entry.TargetElm->setText(QStringLiteral("Fe"));
    // The box is not opened again here: validate() itself writes the new text into the existing
    // box.
    entry.validate();
    QCOMPARE(entry.errorsBox()->text(), QStringLiteral("No. Erros"));
    QCOMPARE(backgroundOf(entry.Errors), QColor());
}

void TestScheduleEdit::coloursFollowTheChecks()
{
    ScheduleEdit entry;
    entry.SampleId->clear();
    entry.TargetElm->setText(QStringLiteral("nope"));
    entry.DataFile->clear();
    entry.TargetCore->setText(QStringLiteral("x"));
    entry.validate();
    QCOMPARE(backgroundOf(entry.HolderNo), ErrorColour);
    QCOMPARE(backgroundOf(entry.SampleId), WarningColour);
    QCOMPARE(backgroundOf(entry.TargetElm), ErrorColour);
    // The text has been replaced by a valid edge by now, but the colour still tells what was
    // entered. It lasts until the next validation.
    QCOMPARE(backgroundOf(entry.TargetCore), WarningColour);
    QCOMPARE(backgroundOf(entry.DataFile), WarningColour);
    // Fields without a finding have to be set to the neutral colour explicitly, which is not the
    // same as having no colour.
    for (QWidget *w : std::initializer_list<QWidget *>{
             entry.Comment, entry.RefSample, entry.MeasDark, entry.Tuning, entry.MonoCrystal,
             entry.ScanType, entry.MeasMode, entry.BlockDefType, entry.StdBlockType,
             entry.BlockDefFile, entry.MeasTimes, entry.Blocks, entry.BlockUnit})
        QCOMPARE(backgroundOf(w), NeutralColour);

    // TargetCore is left out on purpose: its repaired text is enough to make the second validation
    // clean and turn it neutral again.
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.SampleId->setText(QStringLiteral("S"));
    entry.TargetElm->setText(QStringLiteral("Cu"));
    entry.DataFile->setText(QStringLiteral("f"));
    QVERIFY(entry.validate());
    for (QWidget *w : std::initializer_list<QWidget *>{
             entry.HolderNo, entry.SampleId, entry.TargetElm, entry.TargetCore, entry.DataFile})
        QCOMPARE(backgroundOf(w), NeutralColour);
}

void TestScheduleEdit::targetZ_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("z");
    QTest::addColumn<QString>("rowSymbol");
    QTest::newRow("Cu") << "Cu" << 29 << "Cu";
    QTest::newRow("29") << "29" << 29 << "Cu";
    QTest::newRow("cu") << "cu" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    // 150 is a readable number that names no element and gives -1. The next text exceeds the range
    // of int, so it cannot be read as a number and gives 0, like any unknown symbol.
    QTest::newRow("150") << "150" << -1 << "";
    QTest::newRow("huge") << "99999999999" << 0 << "";
}

void TestScheduleEdit::targetZ()
{
    QFETCH(QString, text);
    QFETCH(int, z);
    QFETCH(QString, rowSymbol);
    ScheduleEdit entry;
    entry.TargetElm->setText(text);
    QCOMPARE(entry.targetZ(), z);
    // Column 5 holds the symbol and not the text typed, so "29" is saved as "Cu" and an unknown
    // element as an empty column.
    QCOMPARE(entry.toRow().at(5), rowSymbol);
}

void TestScheduleEdit::autoEdgeIndex_data()
{
    // The fixture's crystals reach up to 30000 eV.
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("edge");
    QTest::newRow("Cu K") << "Cu" << 0;
    // The K edge of Ba lies near 37.4 keV, above the 30000 eV limit, so the choice falls to index
    // 1. For an unknown element the index stays 0, which keeps it usable as an index into the edge
    // names.
    QTest::newRow("Ba K above the limit: highest L edge") << "Ba" << 1;
    QTest::newRow("unknown element") << "Qq" << 0;
}

void TestScheduleEdit::autoEdgeIndex()
{
    QFETCH(QString, element);
    ScheduleEdit entry;
    entry.TargetElm->setText(element);
    // With the field empty, targetEdgeIndex() falls back on the automatic choice, and validate()
    // then writes that edge's name into the field.
    entry.TargetCore->clear();
    QFETCH(int, edge);
    QCOMPARE(entry.autoEdgeIndex(), edge);
    QCOMPARE(entry.targetEdgeIndex(), edge);
    entry.validate();
    QCOMPARE(entry.TargetCore->text(), XrayDataBase::instance().edgeName(edge));
}

// The crystal box has "-" at index 0, meaning that the crystal follows the edge energy, so its
// indexes are one higher than crystalIndex(): box index 1 is crystal 0, Si111. Cu falls into the
// Si111 range up to 14000 eV, Mo into that of Si311 above it.
void TestScheduleEdit::crystalSetsSpacing()
{
    ScheduleEdit entry;
    QCOMPARE(entry.crystalSpacing(), 3.13553);
    entry.TargetElm->setText(QStringLiteral("Mo")); // K edge near 20 keV: second crystal
    // setText() does not emit editingFinished(), the signal a user causes by leaving the field. It
    // has to be sent by hand for the crystal and the nodes to follow the new element.
    emit entry.TargetElm->editingFinished();
    QCOMPARE(entry.crystalSpacing(), 1.63747);
    QCOMPARE(entry.crystalIndex(), 1);
    entry.MonoCrystal->setCurrentIndex(1);
    QCOMPARE(entry.crystalSpacing(), 3.13553);
    QCOMPARE(entry.crystalIndex(), 0);
    entry.MonoCrystal->setCurrentIndex(0);
    QCOMPARE(entry.crystalSpacing(), 1.63747);
    entry.TargetElm->setText(QStringLiteral("Cu"));
    emit entry.TargetElm->editingFinished();
    QCOMPARE(entry.crystalSpacing(), 3.13553);
    // The blocks keep a spacing of their own for converting to angles, and it must follow the
    // entry's.
    QCOMPARE(entry.selectedBlocks()->spacing(), 3.13553);
}

// Nodes are bound to the edge even while they are shown as absolute values. From Cu, near 8980 eV,
// to Fe, near 7112 eV, the first node drops by about 1870 eV, and shown relative again it still
// reads R-300.
void TestScheduleEdit::newTargetMovesNodes()
{
    ScheduleEdit entry;
    entry.toAbs();
    const double before = entry.quickBlocks()->node(0)->nodePosition();
    entry.TargetElm->setText(QStringLiteral("Fe"));
    emit entry.TargetElm->editingFinished();
    // The table holds energies in keV, nodePosition() gives eV.
    const double cu = XrayDataBase::instance().atom(QStringLiteral("Cu")).edges.at(0).energy * 1000;
    const double fe = XrayDataBase::instance().atom(QStringLiteral("Fe")).edges.at(0).energy * 1000;
    QVERIFY(qAbs(entry.quickBlocks()->node(0)->nodePosition() - (before + fe - cu)) < 1e-6);
    entry.toRel();
    QCOMPARE(entry.quickBlocks()->node(0)->StartPos->text(), QStringLiteral("R-300"));
}

void TestScheduleEdit::rowOfFourBlocksRoundTrips()
{
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("7"));
    entry.TargetElm->setText(QStringLiteral("29"));
    // Not a valid edge name because of its case. toRow() does not write it out but saves the edge
    // in effect, K, and does so without a validation before it.
    entry.TargetCore->setText(QStringLiteral("l1"));
    entry.ScanType->setCurrentIndex(1);
    entry.MeasDark->setCurrentIndex(2);
    entry.MonoCrystal->setCurrentIndex(1);
    entry.MeasTimes->setText(QStringLiteral("1, 1, 5, 10"));
    const QStringList row = entry.toRow();
    // 18 + 3 * 5 = 33, as four blocks have five nodes.
    QCOMPARE(row.size(), 33);
    QCOMPARE(row.at(5), QStringLiteral("Cu"));
    QCOMPARE(row.at(6), QStringLiteral("K"));
    QCOMPARE(row.at(9), QStringLiteral("Si111"));
    QCOMPARE(row.at(10), QStringLiteral("Step"));
    QCOMPARE(row.at(16), QStringLiteral("4"));
    QCOMPARE(row.at(18), QStringLiteral("R-300"));

    ScheduleEdit copy;
    QVERIFY(copy.fromRow(row)); // neither errors nor warnings
    QCOMPARE(copy.toRow(), row);
    QCOMPARE(copy.MeasTimes->text(), QStringLiteral("1, 1, 5, 10"));
    QCOMPARE(copy.stepBlocks()->count(), 4);
    QVERIFY(!copy.hasErrors());
}

void TestScheduleEdit::userBlocksRoundTripOnADifferentEntry()
{
    // User blocks whose nodes lie far from the new entry's: the saved counts and steps
    // must come back, not ones computed from the receiving entry's old spans.
    ScheduleEdit entry;
    OneBlocks *blocks = setThreeUserBlocks(entry);
    const QStringList row = entry.toRow();
    QCOMPARE(row.size(), 18 + 3 * 4);

    ScheduleEdit copy;
    copy.fromRow(row);
    QCOMPARE(copy.toRow(), row);
    QCOMPARE(copy.stepBlocks()->node(0)->pointCount(), 33);
    QCOMPARE(copy.stepBlocks()->node(1)->pointCount(), 77);
    // This block was given by a step, so its count is compared with the source entry instead of a
    // fixed number.
    QCOMPARE(copy.stepBlocks()->node(2)->pointCount(), blocks->node(2)->pointCount());
}

void TestScheduleEdit::userBlocksRoundTripInEveryUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("relative");
    for (int unit = 0; unit < 4; ++unit) {
        QTest::addRow("%s absolute", qPrintable(Units::names().at(unit))) << unit << false;
        QTest::addRow("%s relative", qPrintable(Units::names().at(unit))) << unit << true;
    }
}

void TestScheduleEdit::userBlocksRoundTripInEveryUnit()
{
    QFETCH(int, unit);
    QFETCH(bool, relative);
    ScheduleEdit entry;
    OneBlocks *blocks = setThreeUserBlocks(entry);
    // Shown, and so saved, in the unit: positions and steps rounded to 6 digits there.
    entry.BlockUnit->setCurrentIndex(unit);
    if (relative)
        entry.toRel();
    const QStringList row = entry.toRow();

    ScheduleEdit copy;
    copy.fromRow(row);
    const QStringList copied = copy.toRow();
    QCOMPARE(copied.size(), row.size());
    // The fixed columns must match exactly; only the steps among the node columns are given some
    // room below.
    QCOMPARE(copied.mid(0, 18), row.mid(0, 18));
    for (int k = 0; k <= 3; ++k) {
        // The first column of node k: 18, 21, 24 and 27 for the four nodes.
        const int c = 18 + 3 * k;
        QCOMPARE(copied.at(c), row.at(c));         // position
        QCOMPARE(copied.at(c + 1), row.at(c + 1)); // point count
        // The step fits the span of the saved positions, so it may differ in its last digits.
        const double saved = row.at(c + 2).toDouble();
        // Absolute values are needed because a step can be negative: in degrees the angle falls
        // while the energy rises. The allowance is relative, so a saved step of 0 must come back
        // as 0.
        QVERIFY2(qAbs(copied.at(c + 2).toDouble() - saved) <= qAbs(saved) * 2e-3,
                 qPrintable(copied.at(c + 2) + QStringLiteral(" vs ") + row.at(c + 2)));
    }
    // A step changed in the row by hand still sets the count.
    QStringList edited = row;
    // Column 20 is the step of the first block. Its count column still says 33, but the doubled
    // step no longer fits that count, so the step wins: 33 / 2 = 16.5, of which 16 whole points
    // remain.
    edited[18 + 2] = QString::number(row.at(18 + 2).toDouble() * 2, 'g', 6);
    ScheduleEdit other;
    other.fromRow(edited);
    QCOMPARE(other.stepBlocks()->node(0)->pointCount(), 16);
}

void TestScheduleEdit::stepsFollowNodesMovedByCrystalOrTarget_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("crystal");     // chosen after the blocks; 0: none
    QTest::addColumn<QString>("element"); // typed after the blocks; empty: none
    // The other crystal is tried in degrees because an angle depends on the crystal's spacing, so
    // the same energy gets a different number.
    QTest::newRow("deg, another crystal") << int(Units::UnitDeg) << 2 << QString();
    QTest::newRow("deg, another element") << int(Units::UnitDeg) << 0 << QStringLiteral("Zn");
    QTest::newRow("A, another element") << int(Units::UnitA) << 0 << QStringLiteral("Zn");
}

void TestScheduleEdit::stepsFollowNodesMovedByCrystalOrTarget()
{
    // The nodes keep their energies (or their place at the new edge) and their point counts; the
    // step shown is that of the new span, so a saved row loads with the same point counts.
    QFETCH(int, unit);
    QFETCH(int, crystal);
    QFETCH(QString, element);
    ScheduleEdit entry;
    // A fixed crystal to start from, so that the change to index 2 below is a real one and typing
    // Zn cannot switch the crystal as well.
    entry.MonoCrystal->setCurrentIndex(1);
    OneBlocks *blocks = setThreeUserBlocks(entry);
    entry.BlockUnit->setCurrentIndex(unit);
    const QList<int> points{blocks->node(0)->pointCount(), blocks->node(1)->pointCount(),
                            blocks->node(2)->pointCount()};
    // By Bragg's law the first block, 8500 to 8800.5 eV, spans about -0.47 degrees with Si111 but
    // about -0.97 with Si311. With its 33 points kept, the step has to go from about -0.014 to
    // about -0.029 degrees.
    if (crystal)
        entry.MonoCrystal->setCurrentIndex(crystal);
    if (!element.isEmpty()) {
        entry.TargetElm->setText(element);
        emit entry.TargetElm->editingFinished();
    }
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(blocks->node(k)->pointCount(), points.at(k));
        const double step = blocks->node(k)->Delta->text().toDouble();
        // Step times points must give the span again. The step is read from its displayed, rounded
        // text, hence the relative tolerance of 1e-5.
        QVERIFY2(qAbs(step * points.at(k) - blocks->blockSpan(k)) <=
                     qAbs(blocks->blockSpan(k)) * 1e-5,
                 qPrintable(QStringLiteral("block %1: step %2, span %3")
                                .arg(k)
                                .arg(step)
                                .arg(blocks->blockSpan(k))));
    }
    // A step left over from the old span would show here: on loading, a step that does not fit its
    // span overrules the saved count.
    ScheduleEdit copy;
    copy.fromRow(entry.toRow());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(copy.stepBlocks()->node(k)->pointCount(), points.at(k));
}

void TestScheduleEdit::shortRowChangesOnlyItsColumns()
{
    ScheduleEdit entry;
    QStringList before = entry.toRow();
    const QStringList row{QStringLiteral("5"), QStringLiteral("S9"), QStringLiteral("c"),
                          QStringLiteral("foil"), QStringLiteral("x.dat")};
    // Five columns are applied and the others keep their old values, yet fromRow() returns false,
    // because values that did not come from the row count as an error.
    QVERIFY(!entry.fromRow(row));
    QStringList after = entry.toRow();
    QCOMPARE(after.mid(0, 5), row);
    QCOMPARE(after.mid(5), before.mid(5));
    // Holder 5 is fine now, but the fields after the row's end hold no values of the row.
    QCOMPARE(entry.errors(),
             QStringList{QStringLiteral("The row ends after column 5 (File Name); it needs 18 "
                                        "columns: the values after it are not from the row, "
                                        "complete them.")});
}

void TestScheduleEdit::rowCrystalNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("name") << "Si311" << 2;
    QTest::newRow("accepted alias") << "Si(111)" << 1;
    // More lenient than the element and edge fields: the names of crystals are matched without
    // regard to case.
    QTest::newRow("case differs: the same crystal") << "si311" << 2;
    QTest::newRow("unknown") << "Ge220" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestScheduleEdit::rowCrystalNames()
{
    QFETCH(int, index);
    ScheduleEdit entry;
    // Starts from a crystal other than "-", so that index 0 for an unknown or empty name shows a
    // reset and not merely an untouched box.
    entry.MonoCrystal->setCurrentIndex(1);
    QStringList row = entry.toRow();
    QFETCH(QString, name);
    row[9] = name;
    entry.fromRow(row);
    QCOMPARE(entry.MonoCrystal->currentIndex(), index);
}

void TestScheduleEdit::rowChoicesAreCaseInsensitive()
{
    ScheduleEdit entry;
    QStringList row = entry.toRow();
    // A first letter is enough to name a choice, in either case.
    row[7] = QStringLiteral("n");  // MeasDark
    row[10] = QStringLiteral("s"); // ScanType
    row[12] = QStringLiteral("u"); // BlockDefType
    row[13] = QStringLiteral("xanes");
    row[17] = QStringLiteral("keV");
    entry.fromRow(row);
    QCOMPARE(entry.MeasDark->currentIndex(), 2);
    QCOMPARE(entry.ScanType->currentIndex(), 1);
    QCOMPARE(entry.BlockDefType->currentIndex(), 2);
    QCOMPARE(entry.StdBlockType->currentIndex(), 1);
    QCOMPARE(entry.BlockUnit->currentIndex(), 1);
    // The same entry is loaded again, so index 1 below is what the first row left behind. An
    // unknown scan type, by contrast, falls back to index 0 instead of keeping the step scan.
    row[17] = QStringLiteral("KEV"); // units match exactly only: the unit stays
    row[10] = QStringLiteral("nonsense");
    entry.fromRow(row);
    QCOMPARE(entry.BlockUnit->currentIndex(), 1);
    QCOMPARE(entry.ScanType->currentIndex(), 0);
}

void TestScheduleEdit::badRowsLeaveAConsistentEntry_data()
{
    QTest::addColumn<QStringList>("row");
    QStringList junk;
    for (int i = 0; i < 120; ++i)
        junk << QStringLiteral("\"x%1\u00e9\n").arg(i);
    QTest::newRow("empty") << QStringList();
    QTest::newRow("one empty column") << QStringList{QString()};
    QTest::newRow("junk everywhere") << junk;
    QStringList counts = QStringList(17, QStringLiteral("?"));
    // Column 16, the block count, is one of the question marks here, while "abc" lands in column
    // 17, the unit.
    QTest::newRow("count not a number") << (counts << QStringLiteral("abc"));
    QStringList big(17, QString());
    big[16] = QStringLiteral("99999");
    QTest::newRow("count too big") << big;
    QStringList negative(17, QString());
    negative[16] = QStringLiteral("-5");
    QTest::newRow("count negative") << negative;
    QStringList nodes(18, QString());
    nodes[10] = QStringLiteral("Step");
    nodes[12] = QStringLiteral("U");
    nodes[16] = QStringLiteral("10");
    // Ten blocks need 11 * 3 = 33 node columns, so the 40 values also leave 7 too many. Every
    // third one is a position near the largest double; the counts and steps between them are
    // negative and smaller than the smallest normal double.
    for (int i = 0; i < 40; ++i)
        nodes << (i % 3 == 0 ? QStringLiteral("R1e308") : QStringLiteral("-1e-320"));
    QTest::newRow("extreme node values") << nodes;
}

void TestScheduleEdit::badRowsLeaveAConsistentEntry()
{
    QFETCH(QStringList, row);
    ScheduleEdit entry;
    entry.fromRow(row);
    // Whatever the row says, the count stays within 1 to 10, and the length of the written row and
    // the number of blocks agree with it.
    QVERIFY(entry.Blocks->value() >= 1 && entry.Blocks->value() <= 10);
    const QStringList out = entry.toRow();
    QCOMPARE(out.size(), 18 + 3 * (entry.Blocks->value() + 1));
    QCOMPARE(entry.selectedBlocks()->count(), entry.Blocks->value());
    // The row of the result reads back to itself.
    ScheduleEdit again;
    again.fromRow(out);
    // Only the fixed columns are compared, as the node columns hold numbers rounded for display.
    QCOMPARE(again.toRow().mid(0, 18), out.mid(0, 18));
}

void TestScheduleEdit::measTime_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<QList<double>>("expected");
    // Indexes past the end of the list take its last time, so positions 4 and 5 get 10 again, and
    // "2,3" serves four blocks as 2, 3, 3, 3.
    QTest::newRow("list") << "1, 1, 5, 10" << QList<double>{1, 1, 5, 10, 10, 10};
    QTest::newRow("single") << "300" << QList<double>{300, 300};
    QTest::newRow("two for four") << "2,3" << QList<double>{2, 3, 3, 3};
    QTest::newRow("empty") << "" << QList<double>{0, 0};
    // An unreadable item counts as 0 but keeps its place, so the 4 still belongs to the second
    // block.
    QTest::newRow("junk") << "a, 4" << QList<double>{0, 4, 4};
}

void TestScheduleEdit::measTime()
{
    QFETCH(QString, times);
    ScheduleEdit entry;
    entry.MeasTimes->setText(times);
    QFETCH(QList<double>, expected);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(entry.measTime(i), expected.at(i));
}

// The tests create widgets, which need a QApplication; QTEST_MAIN provides one, unlike the variant
// without a GUI.
QTEST_MAIN(TestScheduleEdit)
#include "tst_scheduleedit.moc"
