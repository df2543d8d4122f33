/*
 * Checks the exact text of the commands built by the TargetCommands functions. Each test has a
 * table of rows in its _data function, which QtTest runs first and then calls the test once for
 * every row. Most rows build the command while the table is filled, so the test itself only
 * compares two strings. The first table is different: it holds plain numbers, which the test
 * formats both alone and inside a command.
 */
#include <QtTest>

#include "exec/targetcommands.h"

class TestTargetCommands : public QObject
{
    Q_OBJECT
private slots:
    void realsInSixSignificantDigits_data();
    void realsInSixSignificantDigits();
    void commandTexts_data();
    void commandTexts();
    void lineBreakInTextArgumentStaysOnOneLine_data();
    void lineBreakInTextArgumentStaysOnOneLine();
};

void TestTargetCommands::realsInSixSignificantDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 6.0 << "6";
    QTest::newRow("fraction") << 0.3 << "0.3";
    // Six digits in all, not six decimals: four stand before the point, so two are left after it.
    QTest::newRow("rounded to six digits") << 8684.36029 << "8684.36";
    QTest::newRow("keV of a node") << 8.679 << "8.679";
    QTest::newRow("small") << 0.0000123456789 << "1.23457e-05";
    QTest::newRow("negative") << -1.0 << "-1";
    // Seven digits do not fit into six, so the value is rounded and takes the exponent form.
    QTest::newRow("large") << 1234567.0 << "1.23457e+06";
}

void TestTargetCommands::realsInSixSignificantDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TargetCommands::number(value), text);
    // The same text must appear inside a command, so the energy is formatted by the same rule as
    // number().
    QCOMPARE(TargetCommands::setCurrentEnergy(value), QStringLiteral("SetCurrentEnergy ") + text);
}

void TestTargetCommands::commandTexts_data()
{
    using namespace TargetCommands;
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::newRow("atom") << selectAtom(29) << "SelectAtom 29";
    QTest::newRow("edge") << selectEdge(3) << "SelectEdge 3";
    QTest::newRow("holder") << moveSHolderTo("12") << "MoveSHolderTo 12";
    QTest::newRow("quick") << setXafsMode(true) << "SetXafsMode 1";
    QTest::newRow("step") << setXafsMode(false) << "SetXafsMode 0";
    QTest::newRow("mode code") << selectXafsMeasMode(7) << "SelectXafsMeasMode 7";
    // The argument is an index and not the code that is sent: 0 gives 0, 1 gives 3 and 2 gives 2.
    // An index outside these, such as 5 below, falls back to 0.
    QTest::newRow("xafs") << selectXafsMeasType(0) << "SelectXafsMeasType 0";
    QTest::newRow("xanes") << selectXafsMeasType(1) << "SelectXafsMeasType 3";
    QTest::newRow("exafs") << selectXafsMeasType(2) << "SelectXafsMeasType 2";
    QTest::newRow("other standard set") << selectXafsMeasType(5) << "SelectXafsMeasType 0";
    // Five arguments become six numbers: a fixed 0 goes in after the second energy. 10079.5 has
    // exactly six digits and so passes unrounded.
    QTest::newRow("block") << setBlock(2, 8679, 10079.5, 1.5, 4666)
                           << "SetBlock 2 8679 10079.5 0 1.5 4666";
    QTest::newRow("block in A") << setBlock(0, 1.4285714, 1.2, 300, 10)
                                << "SetBlock 0 1.42857 1.2 0 300 10";
    QTest::newRow("meas time") << setMeasTime(1, 0.25) << "SetMeasTime 1 0.25";
    QTest::newRow("dark time") << setMeasDarkTime(10) << "SetMeasDarkTime 10";
    // A %1 in the name must survive as text and not be taken for a placeholder of QString::arg.
    QTest::newRow("file name with percent") << setXafsFileName("a%1b") << "SetXafsFileName a%1b";
    QTest::newRow("comment keeps blanks")
        << setXafsMeasComment("Cu  foil") << "SetXafsMeasComment Cu  foil";
    // The blank after the command word stays even when nothing follows it.
    QTest::newRow("empty comment") << setXafsMeasComment("") << "SetXafsMeasComment ";
    QTest::newRow("channel") << remoteChannel("Dorvak") << "Dorvak.remote";
}

void TestTargetCommands::commandTexts()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QCOMPARE(command, expected);
}

void TestTargetCommands::lineBreakInTextArgumentStaysOnOneLine_data()
{
    using namespace TargetCommands;
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // Left as it is, the line feed would put Stop on a line of its own.
    QTest::newRow("file name") << setXafsFileName("a\nStop") << "SetXafsFileName a Stop";
    // Carriage return and line feed are replaced one by one, which gives two blanks.
    QTest::newRow("comment") << setXafsMeasComment("x\r\ny") << "SetXafsMeasComment x  y";
    QTest::newRow("holder") << moveSHolderTo("3\n") << "MoveSHolderTo 3 ";
}

void TestTargetCommands::lineBreakInTextArgumentStaysOnOneLine()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QCOMPARE(command, expected);
}

// No application object is made, as the tests need neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TestTargetCommands)
#include "tst_targetcommands.moc"
