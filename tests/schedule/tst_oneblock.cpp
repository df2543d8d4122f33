// One node: typed and defined positions, the R form in every unit, texts and signals.
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "xray/units.h"

namespace
{

// As the operator types: the text changes by an edit, then editing finishes.
void type(QLineEdit *field, const QString &text)
{
    // The order matters: setText() clears the modified flag, so the flag has to be set after the
    // text to look like an operator's edit.
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

} // namespace

class TestOneBlock : public QObject
{
    Q_OBJECT

    static void atEdge(OneBlock &node, double edgeEV, int unit)
    {
        // The edge is given in eV whatever the unit. Units are numbered 0 for eV, 1 for keV, 2 for
        // wavelength in A and 3 for degrees.
        node.setEdge(edgeEV);
        node.setUnit(unit);
    }

private slots:
    // Units is one instance shared by the whole program and angles depend on its spacing, so each
    // test and each data row starts from the same value.
    void init() { Units::instance().setD(Units::InitialD); }

    void typedPosition_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<double>("position");
        QTest::newRow("R-40") << 0 << "R-40" << true << 8960.0;
        QTest::newRow("R+50") << 0 << "R+50" << true << 9050.0;
        QTest::newRow("R50") << 0 << "R50" << true << 9050.0;
        QTest::newRow("r50") << 0 << "r50" << true << 9050.0;
        QTest::newRow("R alone") << 0 << "R" << true << 9000.0;
        QTest::newRow("r alone") << 0 << "r" << true << 9000.0;
        // The leading R alone decides that the position is relative. An offset that can't be read
        // counts as 0, so the node lands on the edge at 9000.
        QTest::newRow("R junk") << 0 << "Rabc" << true << 9000.0;
        QTest::newRow("absolute") << 0 << "8700.5" << false << 8700.5;
        QTest::newRow("absolute junk") << 0 << "abc" << false << 0.0;
        QTest::newRow("empty") << 0 << "" << false << 0.0;
        QTest::newRow("blanks around") << 0 << "  R-40 " << true << 8960.0;
        // 1e999 is beyond the range of a double, and the node takes 0 rather than an infinite
        // position.
        QTest::newRow("overflow") << 0 << "1e999" << false << 0.0;
        // The offset is read in the unit shown: 0.05 keV is 50 eV, which puts the node at 9050 eV.
        QTest::newRow("keV relative") << 1 << "R0.05" << true << 9050.0;
        QTest::newRow("keV absolute") << 1 << "8.7" << false << 8700.0;
        // Energy is inversely proportional to wavelength, so a wavelength of 0 would give an
        // infinite energy. The node takes 0 instead.
        QTest::newRow("A zero has no energy") << 2 << "0" << false << 0.0;
    }
    void typedPosition()
    {
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(bool, relative);
        QFETCH(double, position);
        OneBlock node;
        atEdge(node, 9000, unit);
        QSignalSpy spy(&node, &OneBlock::newStartPos);
        type(node.StartPos, typed);
        // Unreadable text is signalled once too, just like a good position.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(node.isRelative(), relative);
        // Going through keV or wavelength leaves rounding errors, hence a tolerance. On failure 17
        // digits are printed, enough to tell any two doubles apart.
        QVERIFY2(qAbs(node.nodePosition() - position) < 1e-9,
                 qPrintable(QString::number(node.nodePosition(), 'g', 17)));
        QCOMPARE(node.StartPos->text(), typed); // kept as typed
    }

    // What is typed after R is what the node then shows, in every unit.
    void relativeTypingAgreesWithDisplay_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::newRow("eV") << 0 << "R-40";
        QTest::newRow("keV") << 1 << "R0.5";
        QTest::newRow("A") << 2 << "R-0.05";
        QTest::newRow("A above") << 2 << "R0.1";
        QTest::newRow("deg") << 3 << "R-0.5";
        QTest::newRow("deg above") << 3 << "R1.25";
    }
    void relativeTypingAgreesWithDisplay()
    {
        QFETCH(int, unit);
        QFETCH(QString, typed);
        OneBlock node;
        atEdge(node, 8984.36029, unit);
        type(node.StartPos, typed);
        // The field still holds the typed text after an edit, so the comparison means something
        // only once showNode() has written the text anew from the stored energy.
        node.showNode();
        QCOMPARE(node.StartPos->text(), typed);
        // The energy order follows the unit: a lower wavelength or angle is a higher energy.
        const bool above = !typed.contains('-');
        const bool higherEnergy = node.nodePosition() > node.edge();
        // In A and degrees the sign turns round: R0.1 in A is a longer wavelength than the edge's
        // and so a lower energy, while R0.5 in keV is a higher one.
        QCOMPARE(higherEnergy, unit >= 2 ? !above : above);
    }

    void display_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("text");
        QTest::newRow("six digits") << 8684.36029 << false << "8684.36";
        QTest::newRow("whole number") << 6.0 << false << "6";
        // Six significant digits are kept, not six decimals, and very small values change to
        // exponent form.
        QTest::newRow("small") << 0.0000123456789 << false << "1.23457e-05";
        // 10100 - 9000 = 1100. The plus that may be typed is not written back.
        QTest::newRow("relative above has no plus") << 10100.0 << true << "R1100";
        QTest::newRow("relative below") << 8700.0 << true << "R-300";
        QTest::newRow("at the edge") << 9000.0 << true << "R0";
    }
    void display()
    {
        QFETCH(double, position);
        QFETCH(bool, relative);
        QFETCH(QString, text);
        OneBlock node;
        atEdge(node, 9000, 0);
        node.setNodePosition(position);
        // The flag changes how the position is written, not where the node is: 8700 with the flag
        // set shows as R-300 from the edge at 9000.
        node.setRelative(relative);
        node.showNode();
        QCOMPARE(node.StartPos->text(), text);
    }

    void definitionPositionIsInEvWhateverTheUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("shown");
        // The 1100 is taken as eV although the node shows keV: 9000 + 1100 = 10100 eV, shown as
        // 1.1 keV above the edge. Read in keV, the node would land over a million eV away.
        QTest::newRow("R+1100") << "R+1100" << true << 10100.0 << "R1.1";
        QTest::newRow("R-300") << "R-300" << true << 8700.0 << "R-0.3";
        QTest::newRow("absolute") << "8700" << false << 8700.0 << "8.7";
        QTest::newRow("junk") << "zz" << false << 0.0 << "0";
    }
    void definitionPositionIsInEvWhateverTheUnit()
    {
        QFETCH(QString, text);
        QFETCH(bool, relative);
        QFETCH(double, position);
        QFETCH(QString, shown);
        OneBlock node;
        atEdge(node, 9000, 1);
        QSignalSpy spy(&node, &OneBlock::newStartPos);
        node.setDefinitionPos(text);
        // Loading a definition is no operator's edit, so nothing may react to it as to one.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(node.isRelative(), relative);
        QCOMPARE(node.nodePosition(), position);
        QCOMPARE(node.StartPos->text(), shown);
    }

    void settersSignalOnlyOnChange()
    {
        OneBlock node;
        QSignalSpy points(&node, &OneBlock::newPoints);
        QSignalSpy delta(&node, &OneBlock::newDelta);
        QSignalSpy start(&node, &OneBlock::newStartPos);
        node.setPoints(20);
        node.setPoints(20);
        QCOMPARE(points.count(), 1);
        node.setDelta(0.3);
        // To six digits 0.3000001 is 0.3 again, so the field's text does not change and no signal
        // follows.
        node.setDelta(0.3000001); // the same six digits
        QCOMPARE(delta.count(), 1);
        // A step worked out from the points is written silently. Signalling it would look like a
        // typed step and could change the points it came from.
        node.setComputedDelta(0.5);
        QCOMPARE(delta.count(), 1);
        QCOMPARE(node.Delta->text(), QStringLiteral("0.5"));
        // The field already holds 20 from the number set above, so only the 21 signals. The step
        // below behaves alike with the 0.5 written silently.
        node.setPointsText("20");
        node.setPointsText("21");
        QCOMPARE(points.count(), 2);
        node.setDeltaText("0.5");
        node.setDeltaText("0.7");
        QCOMPARE(delta.count(), 2);
        node.setStartText("8700");
        node.setStartText("8700");
        QCOMPARE(start.count(), 1);
        QCOMPARE(node.nodePosition(), 8700.0);
    }

    void fieldsReadAsNumbers_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<double>("stepSize");
        QTest::newRow("numbers") << "40"
                                 << "6.5" << 40 << 6.5;
        QTest::newRow("blanks") << " 40 "
                                << " 6.5 " << 40 << 6.5;
        // The whole text has to be a number; the leading 4 is not picked out.
        QTest::newRow("junk") << "4x"
                              << "six" << 0 << 0.0;
        // A fraction is no count and is not cut down to 4. For the step, nan parses as a double
        // but is still read as 0.
        QTest::newRow("fraction and nan") << "4.5"
                                          << "nan" << 0 << 0.0;
        QTest::newRow("negative and inf") << "-3"
                                          << "inf" << 0 << 0.0;
        // The count exceeds a 32-bit int and reads as 0. The negative step is kept, as steps run
        // downwards in wavelength and angle.
        QTest::newRow("too large") << "99999999999"
                                   << "-2.5" << 0 << -2.5;
    }
    void fieldsReadAsNumbers()
    {
        QFETCH(QString, points);
        QFETCH(QString, delta);
        QFETCH(int, pointCount);
        QFETCH(double, stepSize);
        OneBlock node;
        // Setting the texts directly bypasses the setters, so this checks that both numbers are
        // read from what the fields hold now.
        node.Points->setText(points);
        node.Delta->setText(delta);
        QCOMPARE(node.pointCount(), pointCount);
        QCOMPARE(node.stepSize(), stepSize);
    }

    void formHasItsFieldsAndTexts()
    {
        OneBlock node;
        QCOMPARE(node.objectName(), QStringLiteral("OneBlock"));
        QCOMPARE(node.Rem01->text(), QStringLiteral("Start Pos."));
        QCOMPARE(node.Rem02->text(), QStringLiteral("Points"));
        QCOMPARE(node.Rem03->text(), QStringLiteral("delta"));
        QVERIFY(node.StartPos->toolTip().contains("'R-100', 'R+100', and 'R1000'"));
        QVERIFY(node.Delta->toolTip().endsWith("<p><br/></p></body></html>"));
        // A node on its own hides its captions. isHidden() is asked because isVisible() would be
        // false anyway for a widget that was never shown.
        QVERIFY(node.Rem01->isHidden());
        QVERIFY(!backgroundOf(&node).isValid());
    }
};

QTEST_MAIN(TestOneBlock)
#include "tst_oneblock.moc"
