// Each entry's own crystal: the angles it shows, saves and reads back, and the errors when
// its crystal cannot reach its edge or its positions.
#include <QFile>
#include <QRegularExpression>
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

class TestEntryCrystal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpEntryTables(); }
    void eachEntryShowsAnglesOfItsOwnCrystal_data();
    void eachEntryShowsAnglesOfItsOwnCrystal();
    void unreachableAngleIsAnErrorAndNeverSavedAsMinusOne();
    void edgeOutsideTheCrystalsIsAnError_data();
    void edgeOutsideTheCrystalsIsAnError();
    void angleWithoutEnergyIsNotReadAsOne_data();
    void angleWithoutEnergyIsNotReadAsOne();
};

void TestEntryCrystal::eachEntryShowsAnglesOfItsOwnCrystal_data()
{
    // Both orders are run because a crystal shared between entries would show only in one of them:
    // the entry built last would overwrite the spacing used by the first.
    QTest::addColumn<bool>("secondBuiltFirst");
    QTest::newRow("Si(111) entry built first") << false;
    QTest::newRow("Si(311) entry built first") << true;
}

void TestEntryCrystal::eachEntryShowsAnglesOfItsOwnCrystal()
{
    // Two copper entries in "deg", one on each crystal: whichever chose last, each shows, saves
    // and reads back the angles of its own crystal.
    QFETCH(bool, secondBuiltFirst);
    std::unique_ptr<ScheduleEdit> own111;
    std::unique_ptr<ScheduleEdit> own311;
    // Captures by reference, so the same steps can run before or after the other entry is built.
    // The crystal is chosen before the unit, and toAbs() makes the fields show plain angles rather
    // than offsets from the edge.
    auto make311 = [&] {
        own311 = std::make_unique<ScheduleEdit>();
        own311->MonoCrystal->setCurrentIndex(2);
        own311->BlockUnit->setCurrentIndex(3);
        own311->toAbs();
    };
    if (secondBuiltFirst)
        make311();
    // Keeps the automatic crystal choice, which for the copper K edge near 8979 eV falls on Si111.
    own111 = std::make_unique<ScheduleEdit>();
    own111->BlockUnit->setCurrentIndex(3);
    own111->toAbs();
    if (!secondBuiltFirst)
        make311();
    const double startEV = own111->quickBlocks()->node(0)->nodePosition();
    // Positions are kept in eV whatever unit is shown, so both entries must agree here although
    // their angle texts differ.
    QCOMPARE(own311->quickBlocks()->node(0)->nodePosition(), startEV);
    // Bragg's law worked apart from the entry's own code: wavelength in angstrom is 12.3984 over
    // the energy in keV, and the angle is asin(wavelength / 2d). At 8979 eV the wavelength is
    // 1.3808, which gives about 12.72 degrees for d = 3.13553 and 24.94 degrees for d = 1.63747.
    const double lambda = 12.398424360742055 / (startEV / 1000);
    auto angle = [lambda](double d) {
        return Units::sixDigits(std::asin(lambda / (2 * d)) * 180 / Units::PI);
    };
    QCOMPARE(own111->quickBlocks()->node(0)->StartPos->text(), angle(3.13553));
    QCOMPARE(own311->quickBlocks()->node(0)->StartPos->text(), angle(1.63747));
    // Column 18 of a row is the start position of node 0, in the unit named by column 17.
    QCOMPARE(own111->toRow().at(18), angle(3.13553));
    QCOMPARE(own311->toRow().at(18), angle(1.63747));

    // A row read into a new entry takes its angles with the row's crystal.
    ScheduleEdit copy311;
    copy311.fromRow(own311->toRow());
    ScheduleEdit copy111;
    copy111.fromRow(own111->toRow());
    // The angle passes through rounded text, so the energy comes back only nearly the same. Near
    // 12.72 degrees and 8979 eV, an error of 0.00005 degrees is worth about 0.035 eV, hence a
    // tolerance of 0.05.
    QVERIFY(qAbs(copy311.quickBlocks()->node(0)->nodePosition() - startEV) < 0.05);
    QVERIFY(qAbs(copy111.quickBlocks()->node(0)->nodePosition() - startEV) < 0.05);
    QCOMPARE(Units::sixDigits(copy311.quickBlocks()->nodeValue(0)), angle(1.63747));
}

void TestEntryCrystal::unreachableAngleIsAnErrorAndNeverSavedAsMinusOne()
{
    // 3000 eV lies below what Si(311) reflects (about 3786 eV at 90 degrees).
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.MonoCrystal->setCurrentIndex(2);
    entry.BlockDefType->setCurrentIndex(2);
    // Entered while the unit is still eV. After the switch to degrees below, the same text would
    // be read as an angle.
    entry.selectedBlocks()->node(0)->setStartText(QStringLiteral("3000"));
    entry.BlockUnit->setCurrentIndex(3);
    // The wavelength at 3000 eV is 4.133 angstrom, more than 2d = 3.275, so no angle exists and
    // the field shows -1. The position itself stays 3000 eV, as the error text shows.
    QCOMPARE(entry.selectedBlocks()->node(0)->StartPos->text(), QStringLiteral("-1"));
    QVERIFY(!entry.validate());
    QVERIFY(entry.hasErrors());
    // The limit is 12398.42 / 3.27494, about 3785.8 eV; the text is matched only up to the point,
    // so its decimals are left open.
    QVERIFY2(entry.errors().join('\n').contains(QStringLiteral(
                 "Block node 0 at 3000.0 eV is outside the reach of crystal Si311 (3785.")),
             qPrintable(entry.errors().join('\n')));

    const QStringList row = entry.toRow();
    QVERIFY(!row.contains(QStringLiteral("-1")));
    // One node without an angle turns the whole row to eV: the unit column changes along with the
    // values, so that they are still read rightly.
    QCOMPARE(row.at(17), QStringLiteral("eV"));
    QCOMPARE(row.at(18), QStringLiteral("3000"));
    ScheduleEdit copy;
    // False because the copy holds the same unreachable node. The row carries the energy
    // faithfully, and the error is found anew from it.
    QVERIFY(!copy.fromRow(row));
    QCOMPARE(copy.selectedBlocks()->node(0)->nodePosition(), 3000.0);
    QCOMPARE(copy.selectedBlocks()->node(1)->nodePosition(),
             entry.selectedBlocks()->node(1)->nodePosition());
    QCOMPARE(copy.errors(), entry.errors());

    // The block file likewise keeps the energy rather than an angle of -1.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("low.prm"));
    entry.saveBlockFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.at(1), QStringLiteral("U 0"));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("B 0 3000 ")));
    // Matches plain, quick and step node lines, and only where -1 is the position, so a -1 further
    // along a line would not count.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^[QS]?B \\d+ -1 "))).isEmpty());
}

void TestEntryCrystal::edgeOutsideTheCrystalsIsAnError_data()
{
    // Crystals of the entry tests: Si111 4000 to 14000 eV, Si311 14000 to 30000 eV.
    QTest::addColumn<QString>("element");
    // Crystal 0 is the automatic choice, 1 is Si111 and 2 is Si311. An empty error means the entry
    // must be valid.
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("crystal");
    QTest::addColumn<QString>("error");
    QTest::newRow("Cu L3, automatic")
        << "Cu"
        << "L3" << 0
        << "No configured crystal reaches the edge energy 932.7 eV "
           "(the crystals: Si111 4000.0 to 14000.0 eV, Si311 14000.0 to 30000.0 eV).";
    QTest::newRow("Cu K on Si311") << "Cu"
                                   << "K" << 2
                                   << "Crystal Si311 does not reach the edge energy 8979.0 eV (its "
                                      "range: Si311 14000.0 to 30000.0 eV).";
    QTest::newRow("Mo K on Si111") << "Mo"
                                   << "K" << 1
                                   << "Crystal Si111 does not reach the edge energy 20000.0 eV "
                                      "(its range: Si111 4000.0 to 14000.0 eV).";
    QTest::newRow("Cu K, automatic") << "Cu"
                                     << "K" << 0 << "";
    QTest::newRow("Cu K on Si111") << "Cu"
                                   << "K" << 1 << "";
    QTest::newRow("Mo K, automatic") << "Mo"
                                     << "K" << 0 << "";
}

void TestEntryCrystal::edgeOutsideTheCrystalsIsAnError()
{
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(int, crystal);
    QFETCH(QString, error);
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.TargetElm->setText(element);
    entry.TargetCore->setText(edge);
    // setText() does not emit editingFinished, so it is sent by hand once both element and edge
    // are in place, for the entry to take up the new target.
    emit entry.TargetCore->editingFinished();
    entry.MonoCrystal->setCurrentIndex(crystal);
    entry.validate();
    // The energies in the table are only examples: the entry's own edge energy is put in their
    // place, so the test checks wording and ranges without depending on the last digit of the
    // element tables.
    const QString edgeEV = QString::number(entry.edgeEnergy(), 'f', 1);
    error.replace(QRegularExpression(QStringLiteral("edge energy [0-9.]+ eV")),
                  QStringLiteral("edge energy %1 eV").arg(edgeEV));
    QStringList crystalErrors = entry.errors().filter(QStringLiteral("edge energy"));
    if (error.isEmpty()) {
        QCOMPARE(crystalErrors, QStringList());
        // No error of any kind may remain, which is why a holder number was set above.
        QVERIFY(!entry.hasErrors());
        QCOMPARE(backgroundOf(entry.MonoCrystal), NeutralColour);
    } else {
        QCOMPARE(crystalErrors, QStringList{error});
        QVERIFY(entry.hasErrors());
        QCOMPARE(backgroundOf(entry.MonoCrystal), ErrorColour);
    }
}

void TestEntryCrystal::angleWithoutEnergyIsNotReadAsOne_data()
{
    QTest::addColumn<QString>("angle");
    QTest::newRow("-1 shown for out of reach") << "-1";
    QTest::newRow("zero") << "0";
    // The sine of 100 degrees equals that of 80, so a plain Bragg formula would return a
    // believable but mirrored energy. Likewise -1 would give a negative energy, and 0 a division
    // by zero.
    QTest::newRow("beyond 90") << "100";
}

void TestEntryCrystal::angleWithoutEnergyIsNotReadAsOne()
{
    // A row in "deg" whose first node names no Bragg angle gives no energy: the entry is
    // in error instead of measuring a mirrored or negative energy.
    QFETCH(QString, angle);
    ScheduleEdit source;
    source.HolderNo->setText(QStringLiteral("1"));
    source.BlockDefType->setCurrentIndex(2);
    source.BlockUnit->setCurrentIndex(3);
    QStringList row = source.toRow();
    // Replaces only the start of node 0 in an otherwise valid row in degrees, so the failure comes
    // from this angle.
    row[18] = angle;
    ScheduleEdit entry;
    QVERIFY(!entry.fromRow(row));
    const double position = entry.selectedBlocks()->node(0)->nodePosition();
    // Zero stands for "no energy" here, and the range check then reports the node at 0.0 eV.
    QVERIFY2(position == 0, qPrintable(QString::number(position)));
    QVERIFY(entry.errors().join('\n').contains(
        QStringLiteral("Block node 0 at 0.0 eV is outside the reach")));
}

QTEST_MAIN(TestEntryCrystal)
#include "tst_entrycrystal.moc"
