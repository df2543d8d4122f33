/*
 * Checks the tables built from configuration lines: number conversion, choice lists, crystals,
 * measurement codes and energy ranges. A row string is the text that follows a key on its line,
 * which is why most of them begin with a blank. The earlier tests pass such strings straight to a
 * table's add; the later ones fill a ConfigStore and let ConfiguredTables::fromConfig build the
 * whole set, ending with the example configuration read from the source tree. Functions ending in
 * _data supply rows, and Qt Test runs the function of the same name once per row. Tables are built
 * afresh inside each test, so no test depends on another's.
 */
#include "config/configstore.h"
#include "config/tables.h"

#include <QLocale>
#include <QtTest>

namespace
{
// Stands in for a combo box: fillComboBox only needs addItem.
struct ItemSink {
    QStringList items;
    // Appending keeps the order of the calls, so a test can check the order as well as the texts.
    void addItem(const QString &text) { items << text; }
};

// Adds the strings in list order, so a string's position in rests is the index the tests expect
// from indexOf. An empty string still makes a choice, while an empty list makes an empty table.
ChoiceTable choicesOf(const QStringList &rests)
{
    ChoiceTable t;
    for (const QString &r : rests)
        t.add(r);
    return t;
}

// The default index is handed over as given and may lie beyond the rows; some tests pass 7 or 9
// with three rows on purpose.
ModeTable modesOf(const QStringList &rests, int defaultIndex)
{
    ModeTable t;
    for (const QString &r : rests)
        t.add(r);
    t.setDefaultIndex(defaultIndex);
    return t;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A new test must be declared as a private slot to run at all, and its data function must
// carry the same name plus _data.
class TestTables : public QObject
{
    Q_OBJECT

private slots:
    void numberConversion_data();
    void numberConversion();
    void numberConversionIgnoresLocale();

    void choiceLine_data();
    void choiceLine();
    void choiceIndexOf_data();
    void choiceIndexOf();
    void fillComboBoxInChoiceOrder();

    void crystalLine_data();
    void crystalLine();
    void crystalByNameIgnoresLetterCaseFirstWins();
    void crystalUpperLimit_data();
    void crystalUpperLimit();

    void measModeCode_data();
    void measModeCode();

    void modeForEnergy_data();
    void modeForEnergy();
    void modeLimitsAreOrdered();

    void fromConfigFillsEachTableFromItsKey();
    void fromConfigDefaultIndices_data();
    void fromConfigDefaultIndices();
    void defaultIndexWithoutRowIsDiagnosed();
    void trailingBlankOfAChoiceIsDiagnosed();
    void exampleConfigurationGivesReliedOnIndices();
};

void TestTables::numberConversion_data()
{
    // The values streamed into each row must match these columns in order and in exact type, and
    // QFETCH must name the same column and type. That is why whole numbers for the real column are
    // written as 6057.0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("real");
    QTest::addColumn<int>("integer");

    // A text that is not written as a whole number gives 0 as an integer; it is not truncated to
    // 3.
    QTest::newRow("decimal") << "3.13553" << 3.13553 << 0;
    QTest::newRow("integer") << "6057" << 6057.0 << 6057;
    QTest::newRow("negative") << "-5" << -5.0 << -5;
    QTest::newRow("exponent") << "2e3" << 2000.0 << 0;
    QTest::newRow("comma is no decimal point") << "1,5" << 0.0 << 0;
    QTest::newRow("word") << "abc" << 0.0 << 0;
    QTest::newRow("number then text") << "12eV" << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("int max") << "2147483647" << 2147483647.0 << 2147483647;
    // The literal 2147483648 does not fit an int, so the negated value has a wider type and needs
    // the cast to match the int column.
    QTest::newRow("int min") << "-2147483648" << -2147483648.0 << int(-2147483648LL);
    // One above the largest int gives 0, neither clamped to 2147483647 nor wrapped to a negative
    // number, while the real value is still exact.
    QTest::newRow("above int range") << "2147483648" << 2147483648.0 << 0;
    QTest::newRow("below int range") << "-2147483649" << -2147483649.0 << 0;
    QTest::newRow("huge") << "99999999999999999999" << 1e20 << 0;
    // 1e400 exceeds the largest double, about 1.8e308, and is expected to give 0 rather than
    // infinity.
    QTest::newRow("overflowing real") << "1e400" << 0.0 << 0;
    QTest::newRow("infinity") << "inf" << 0.0 << 0;
    QTest::newRow("not a number") << "nan" << 0.0 << 0;
}

void TestTables::numberConversion()
{
    QFETCH(QString, text);
    QFETCH(double, real);
    QFETCH(int, integer);
    // QCOMPARE allows doubles a tiny relative difference, but where 0.0 is expected only zero
    // passes, so the rejected texts are checked exactly.
    QCOMPARE(configDouble(text), real);
    QCOMPARE(configInt(text), integer);
}

void TestTables::numberConversionIgnoresLocale()
{
    // A default-constructed QLocale takes the current default, so this copy must be made before
    // the default is changed.
    const QLocale before;
    // German writes the decimal point as a comma. A conversion that followed the default locale
    // would read "1,5" as 1.5 instead of rejecting it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double dot = configDouble("1.5");
    const double comma = configDouble("1,5");
    CrystalTable crystals;
    crystals.add(" Si 3.13553 4000.5 30000");
    // The locale is restored before any comparison, because a failing QCOMPARE returns from the
    // function at once and would leave the German default in place for the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(dot, 1.5);
    QCOMPARE(comma, 0.0);
    QCOMPARE(crystals.at(0).spacing, 3.13553);
    QCOMPARE(crystals.at(0).lower, 4000.5);
}

void TestTables::choiceLine_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("nothing after key") << ""
                                       << "" << QStringList{};
    QTest::newRow("only blanks") << "   "
                                 << "" << QStringList{};
    // The display name is itself the first accepted token, in upper case; the display name keeps
    // its own spelling.
    QTest::newRow("name only") << " Quick"
                               << "Quick" << QStringList{"QUICK"};
    // Tokens are not made unique: QUICK comes once from the name and once from the line.
    QTest::newRow("name and tokens") << " Quick q QUICK 0"
                                     << "Quick" << QStringList{"QUICK", "Q", "QUICK", "0"};
    QTest::newRow("trailing blank adds no token") << " Step S "
                                                  << "Step" << QStringList{"STEP", "S"};
    // Quotes make an empty token explicit, so it is kept, unlike the blank at the end of a line in
    // the row above.
    QTest::newRow("quoted empty token stays") << " Step \"\" S"
                                              << "Step" << QStringList{"STEP", "", "S"};
    QTest::newRow("quoted name") << " \"No dark\" none"
                                 << "No dark" << QStringList{"NO DARK", "NONE"};
    QTest::newRow("non-ASCII") << " Fluorescence 蛍光"
                               << "Fluorescence" << QStringList{"FLUORESCENCE", "蛍光"};
}

void TestTables::choiceLine()
{
    QFETCH(QString, rest);
    QFETCH(QString, displayName);
    QFETCH(QStringList, tokens);
    const ChoiceTable t = choicesOf({rest});
    // Even an empty line must add a choice, otherwise the indices of later choices would shift.
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.displayNames(), QStringList{displayName});
    QCOMPARE(t.acceptedTokens().at(0), tokens);
}

void TestTables::choiceIndexOf_data()
{
    QTest::addColumn<QStringList>("rests");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");

    // Choice 0 accepts QUICK, Q and QXAFS, choice 1 accepts STEP, S and Q. Both take Q, so the
    // lookup of "Q" shows that the lower index wins.
    const QStringList scan{" Quick Q QXAFS", " Step S Q"};
    QTest::newRow("display name") << scan << "Step" << 1 << true;
    QTest::newRow("lower-case token") << scan << "qxafs" << 0 << true;
    QTest::newRow("mixed case") << scan << "sTeP" << 1 << true;
    QTest::newRow("earlier choice wins") << scan << "Q" << 0 << true;
    // Unknown text gives index 0, the same number as a match on the first choice; only the found
    // flag tells them apart.
    QTest::newRow("unknown text") << scan << "X" << 0 << false;
    QTest::newRow("part of a token") << scan << "Qu" << 0 << false;
    QTest::newRow("empty text, no empty token") << scan << "" << 0 << false;
    QTest::newRow("empty text selects no blank-only choice")
        << QStringList{" Quick", "  "} << "" << 0 << false;
    QTest::newRow("empty text selects no trailing-blank choice")
        << QStringList{" Quick", " Step S "} << "" << 0 << false;
    // A choice from an empty line has no tokens, so not even empty text matches it.
    QTest::newRow("choice without items selects nothing")
        << QStringList{"", " A"} << "" << 0 << false;
    QTest::newRow("empty table") << QStringList{} << "Quick" << 0 << false;
}

void TestTables::choiceIndexOf()
{
    QFETCH(QStringList, rests);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, found);
    // Starting from the opposite of the expected value makes the test fail if indexOf leaves the
    // flag unwritten.
    bool wasFound = !found;
    QCOMPARE(choicesOf(rests).indexOf(text, &wasFound), index);
    QCOMPARE(wasFound, found);
    // The flag is optional, and leaving it out must not change the index.
    QCOMPARE(choicesOf(rests).indexOf(text), index);
}

void TestTables::fillComboBoxInChoiceOrder()
{
    ItemSink sink;
    // An item present beforehand shows that filling appends and does not clear the target.
    sink.addItem("kept");
    // The empty line yields an item with empty text rather than none, so positions among the added
    // items stay equal to choice indices.
    choicesOf({" No", "", " Before B", " \"After all\" A"}).fillComboBox(&sink);
    QCOMPARE(sink.items, (QStringList{"kept", "No", "", "Before", "After all"}));

    ItemSink empty;
    ChoiceTable().fillComboBox(&empty);
    QVERIFY(empty.items.isEmpty());
}

void TestTables::crystalLine_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QStringList>("accepted");

    QTest::newRow("four items") << " Si(111) 3.13553 4000 30000"
                                << "Si(111)" << 3.13553 << 4000.0 << 30000.0
                                << QStringList{"Si(111)"};
    // The items are name, spacing, lower limit, upper limit, then further accepted names. The
    // crystal's own name is put last in the accepted list, and unlike choice tokens the names keep
    // their letter case.
    QTest::newRow("accepted names before the name")
        << " Si(311) 1.63751 7500 50000 Si311 311"
        << "Si(311)" << 1.63751 << 7500.0 << 50000.0 << QStringList{"Si311", "311", "Si(311)"};
    QTest::newRow("trailing blank adds no name")
        << " Ge 3.266 3000 20000 "
        << "Ge" << 3.266 << 3000.0 << 20000.0 << QStringList{"Ge"};
    QTest::newRow("missing items are zero") << " Lone"
                                            << "Lone" << 0.0 << 0.0 << 0.0 << QStringList{"Lone"};
    QTest::newRow("nothing at all") << ""
                                    << "" << 0.0 << 0.0 << 0.0 << QStringList{""};
    // Each item is converted on its own: "d" and "4,5" become 0 while 1e3 after them still gives
    // 1000.
    QTest::newRow("non-numbers are zero") << " X d 4,5 1e3"
                                          << "X" << 0.0 << 0.0 << 1000.0 << QStringList{"X"};
    // A crystal keeps its limits as written, in contrast to a mode table, which puts the smaller
    // one first.
    QTest::newRow("limits not reordered") << " Y 1 9000 4000"
                                          << "Y" << 1.0 << 9000.0 << 4000.0 << QStringList{"Y"};
    QTest::newRow("quoted name") << " \"Si (111)\" 3.1 1 2 si"
                                 << "Si (111)" << 3.1 << 1.0 << 2.0
                                 << QStringList{"si", "Si (111)"};
}

void TestTables::crystalLine()
{
    QFETCH(QString, rest);
    QFETCH(QString, name);
    QFETCH(double, spacing);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QStringList, accepted);
    CrystalTable t;
    t.add(rest);
    QCOMPARE(t.count(), 1);
    const CrystalDef &c = t.at(0);
    QCOMPARE(c.name, name);
    QCOMPARE(c.spacing, spacing);
    QCOMPARE(c.lower, lower);
    QCOMPARE(c.upper, upper);
    QCOMPARE(c.acceptedNames, accepted);
}

void TestTables::crystalByNameIgnoresLetterCaseFirstWins()
{
    CrystalTable t;
    t.add(" Si(111) 3.13553 4000 30000 Si111 Si");
    t.add(" Si(311) 1.63751 7500 50000 Si311 Si");
    // This crystal's own name is already an accepted name of the first one. Looking up Si111
    // therefore gives 0, not 2: row order decides, and a crystal's own name has no priority.
    t.add(" Si111 1 2 3");
    QCOMPARE(t.indexOfName("Si(311)"), 1);
    QCOMPARE(t.indexOfName("Si311"), 1);
    QCOMPARE(t.indexOfName("Si"), 0);
    QCOMPARE(t.indexOfName("Si111"), 0);
    QCOMPARE(t.indexOfName("si111"), 0);
    QCOMPARE(t.indexOfName("SI(311)"), 1);
    // Here -1 means no match, unlike ChoiceTable::indexOf, which returns 0. The whole name has to
    // match, not just a part.
    QCOMPARE(t.indexOfName("Si(3111)"), -1);
    QCOMPARE(t.indexOfName(""), -1);
    // byName gives a pointer, so it is checked first; a failed QVERIFY leaves the test before the
    // next line dereferences it.
    QVERIFY(t.byName("si311"));
    QCOMPARE(t.byName("si311")->name, QStringLiteral("Si(311)"));
    QVERIFY(t.byName("Si311"));
    QCOMPARE(t.byName("Si311")->name, QStringLiteral("Si(311)"));
}

void TestTables::crystalUpperLimit_data()
{
    QTest::addColumn<QStringList>("rests");
    QTest::addColumn<double>("limit");

    QTest::newRow("empty table") << QStringList{} << 0.0;
    QTest::newRow("largest, not last")
        << QStringList{" A 1 4000 30000", " B 1 7000 50000", " C 1 1 20000"} << 50000.0;
    // Only the upper column counts, so the limit is 30000 although the lower value 60000 is
    // larger.
    QTest::newRow("lower larger than upper counts upper")
        << QStringList{" A 1 60000 30000"} << 30000.0;
    // The result has a floor of 0: an upper limit of -5 gives 0, the same as an empty table.
    QTest::newRow("never below zero") << QStringList{" A 1 -9 -5"} << 0.0;
}

void TestTables::crystalUpperLimit()
{
    QFETCH(QStringList, rests);
    QFETCH(double, limit);
    CrystalTable t;
    for (const QString &r : rests)
        t.add(r);
    QCOMPARE(t.upperLimit(), limit);
}

void TestTables::measModeCode_data()
{
    QTest::addColumn<QStringList>("quick");
    QTest::addColumn<QStringList>("step");
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("measMode");
    QTest::addColumn<int>("code");

    // The first item of a row names the measurement mode and the second is its code; items after
    // that are ignored, as the step rows show.
    const QStringList q{" T 11", " F 12"};
    const QStringList s{" Trans 21", " Fluo 22 extra items"};
    QTest::newRow("quick transmission") << q << s << 0 << 0 << 11;
    QTest::newRow("quick fluorescence") << q << s << 0 << 1 << 12;
    QTest::newRow("step transmission") << q << s << 1 << 0 << 21;
    QTest::newRow("step fluorescence") << q << s << 1 << 1 << 22;
    // Scan type 0 looks in the quick rows and 1 in the step rows; any other number gives code 0.
    QTest::newRow("other scan type") << q << s << 2 << 0 << 0;
    QTest::newRow("negative scan type") << q << s << -1 << 1 << 0;
    // The name 0 stands for transmission, so a search for fluorescence finds no row and gives 0.
    QTest::newRow("no row of the mode") << QStringList{" 0 5"} << s << 0 << 1 << 0;
    // Mode 0 skips the row named 1, which is fluorescence, and takes code 8 from the second row.
    QTest::newRow("digits name modes") << QStringList{" 1 7", " 0 8"} << s << 0 << 0 << 8;
    // The names are case-sensitive here, unlike choice tokens: "fluo" is not recognised as
    // fluorescence and so counts as transmission.
    QTest::newRow("lower-case fluo is transmission") << QStringList{" fluo 9"} << s << 0 << 0 << 9;
    QTest::newRow("lower-case f is transmission") << QStringList{" f 9"} << s << 0 << 1 << 0;
    QTest::newRow("first row of the mode wins") << QStringList{" F 1", " F 2"} << s << 0 << 1 << 1;
    // An unreadable code gives 0, which a caller cannot tell from a missing row.
    QTest::newRow("code not a number") << QStringList{" F x"} << s << 0 << 1 << 0;
    QTest::newRow("empty tables") << QStringList{} << QStringList{} << 1 << 0 << 0;
}

void TestTables::measModeCode()
{
    QFETCH(QStringList, quick);
    QFETCH(QStringList, step);
    QFETCH(int, scanType);
    QFETCH(int, measMode);
    QFETCH(int, code);
    ConfiguredTables t;
    for (const QString &r : quick)
        t.quickCodes.add(r);
    for (const QString &r : step)
        t.stepCodes.add(r);
    QCOMPARE(t.measModeCode(scanType, measMode), code);
}

void TestTables::modeForEnergy_data()
{
    QTest::addColumn<QStringList>("rests");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<double>("energy");
    QTest::addColumn<int>("index");

    // The first two ranges overlap from 9000 to 10000, and the third is written with its limits
    // swapped, so it covers 20000.5 to 30000. Between 20000 and 20000.5 lies a gap.
    const QStringList modes{" 1 4000 10000", " 2 9000 20000", " 3 30000 20000.5"};
    QTest::newRow("inside first") << modes << 0 << 5000.0 << 0;
    // 9500 lies in both 4000 to 10000 and 9000 to 20000, and the earlier row is taken.
    QTest::newRow("overlap: first listed wins") << modes << 0 << 9500.0 << 0;
    QTest::newRow("only second") << modes << 0 << 15000.0 << 1;
    QTest::newRow("lower limit inside") << modes << 0 << 4000.0 << 0;
    QTest::newRow("upper limit inside") << modes << 0 << 20000.0 << 1;
    QTest::newRow("swapped limits") << modes << 0 << 25000.0 << 2;
    QTest::newRow("swapped lower limit inside") << modes << 0 << 20000.5 << 2;
    QTest::newRow("gap gives default") << modes << 1 << 3999.9 << 1;
    QTest::newRow("unfilled edge gives default") << modes << 2 << -1000.0 << 2;
    QTest::newRow("empty table gives default") << QStringList{} << 0 << 9000.0 << 0;
    // The default comes back without a check against the three rows, so a result of indexFor may
    // name no row.
    QTest::newRow("default beyond table is given as is") << modes << 7 << 1.0 << 7;
}

void TestTables::modeForEnergy()
{
    QFETCH(QStringList, rests);
    QFETCH(int, defaultIndex);
    QFETCH(double, energy);
    QFETCH(int, index);
    QCOMPARE(modesOf(rests, defaultIndex).indexFor(energy), index);
}

void TestTables::modeLimitsAreOrdered()
{
    // Swapped limits with a surplus item, a row without numbers and an empty line: all three
    // become rows, and whatever is missing or unreadable is 0.
    const ModeTable t = modesOf({" 5 20000 9000 ignored", " x", ""}, 9);
    QCOMPARE(t.count(), 3);
    QCOMPARE(t.rows().at(0).number, 5);
    QCOMPARE(t.rows().at(0).lower, 9000.0);
    QCOMPARE(t.rows().at(0).upper, 20000.0);
    QCOMPARE(t.rows().at(1).number, 0);
    QCOMPARE(t.rows().at(1).lower, 0.0);
    QCOMPARE(t.rows().at(1).upper, 0.0);
    QVERIFY(t.hasRow(2));
    QVERIFY(!t.hasRow(3));
    QVERIFY(!t.hasRow(-1));
    // Index 9 is outside the three rows, so row gives a null pointer; callers have to test for it
    // before use.
    QCOMPARE(t.row(t.defaultIndex()), nullptr);
    QCOMPARE(ModeTable().row(0), nullptr);
}

void TestTables::fromConfigFillsEachTableFromItsKey()
{
    ConfigStore c;
    // The letter case is mixed on purpose, since a key must be found however it is spelled.
    const char *keys[] = {"DARK", "tune", "Scan_Type", "MEAS_MODE", "BLK_SETUP", "STD_TYPE"};
    for (const char *key : keys) {
        // The display names expected below come from the third argument, the text after the key.
        // The value in the second one, "first" or "second", does not appear in them.
        c.set(key, "first", QStringLiteral(" %1-a").arg(key));
        c.set(key, "second", QStringLiteral(" %1-b x").arg(key));
    }
    c.set("crystal", "Si(111)", " Si(111) 3.13553 4000 30000");
    c.set("Q_MEAS_MODE", "F", " F 3");
    c.set("S_MEAS_MODE", "F", " F 4");
    c.set("HOCMode", "1", " 1 4000 10000");
    // This key and the next differ only in letter case, so both rows land in the same table in the
    // order they were set.
    c.set("monomode", "1", " 1 10000 4000");
    c.set("MonoMode", "2", " 2 10001 30000");

    const ConfiguredTables t = ConfiguredTables::fromConfig(c);
    // These pointers refer to members of t, so t must outlive the array.
    const std::pair<const char *, const ChoiceTable *> tables[] = {
        {"DARK", &t.dark},          {"tune", &t.tune},          {"Scan_Type", &t.scanType},
        {"MEAS_MODE", &t.measMode}, {"BLK_SETUP", &t.blkSetup}, {"STD_TYPE", &t.stdType},
    };
    for (const auto &[key, table] : tables) {
        const QString k = QString::fromLatin1(key);
        QCOMPARE(table->displayNames(), (QStringList{k + "-a", k + "-b"}));
        // Comparing addresses proves that the lookup returns the member itself and not merely a
        // table with equal contents.
        QCOMPARE(t.choiceTable(k.toLower()), table);
    }
    // Crystals have a table type of their own, so their key gives no ChoiceTable.
    QCOMPARE(t.choiceTable("CRYSTAL"), nullptr);
    QCOMPARE(t.crystals.count(), 1);
    QCOMPARE(t.crystals.upperLimit(), 30000.0);
    QCOMPARE(t.measModeCode(0, 1), 3);
    QCOMPARE(t.measModeCode(1, 1), 4);
    QCOMPARE(t.hocModes.count(), 1);
    QCOMPARE(t.monoModes.count(), 2);
    QCOMPARE(t.monoModes.indexFor(20000), 1);
    QCOMPARE(t.monoModes.rows().at(0).lower, 4000.0);
}

void TestTables::fromConfigDefaultIndices_data()
{
    QTest::addColumn<QString>("hoc"); // "" = no DefaultHOCMode line
    QTest::addColumn<QString>("mono");
    QTest::addColumn<int>("hocIndex");
    QTest::addColumn<int>("monoIndex");

    QTest::newRow("absent") << ""
                            << "" << 0 << 0;
    QTest::newRow("numbers") << "2"
                             << "1" << 2 << 1;
    QTest::newRow("not integers") << "one"
                                  << "1.5" << 0 << 0;
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; the expected 0 shows that it is
    // rejected. -1 fits an int and is kept, although it can name no row.
    QTest::newRow("out of int range") << "4294967297"
                                      << "-1" << 0 << -1;
}

void TestTables::fromConfigDefaultIndices()
{
    QFETCH(QString, hoc);
    QFETCH(QString, mono);
    QFETCH(int, hocIndex);
    QFETCH(int, monoIndex);
    ConfigStore c;
    // An empty column means the line is not set at all, which tests an absent key rather than an
    // empty value.
    if (!hoc.isEmpty())
        c.set("defaulthocmode", hoc, " " + hoc);
    if (!mono.isEmpty())
        c.set("DefaultMonoMode", mono, " " + mono);
    const ConfiguredTables t = ConfiguredTables::fromConfig(c);
    QCOMPARE(t.hocModes.defaultIndex(), hocIndex);
    QCOMPARE(t.monoModes.defaultIndex(), monoIndex);
}

void TestTables::defaultIndexWithoutRowIsDiagnosed()
{
    ConfigStore c;
    c.set("HOCMode", "0", " 0 4000 9000");
    c.set("HOCMode", "1", " 1 9000 40000");
    c.set("DefaultHOCMode", "2", " 2");
    c.set("DefaultMonoMode", "3", " 3"); // no MonoMode rows: nothing to say
    // The message must be announced before the call that emits it. The test fails if this exact
    // text does not arrive, so rewording the message in the program means changing it here too.
    QTest::ignoreMessage(QtDebugMsg, "DefaultHOCMode 2 names no row of the HOCMode table (2 rows)");
    const ConfiguredTables t = ConfiguredTables::fromConfig(c);
    QCOMPARE(t.hocModes.defaultIndex(), 2);
    // 50000 is above both ranges, so the default 2 is returned although only rows 0 and 1 exist.
    // The diagnosis does not correct the index.
    QCOMPARE(t.hocModes.indexFor(50000), 2);
    QCOMPARE(t.hocModes.row(2), nullptr);
    QCOMPARE(t.monoModes.defaultIndex(), 3);
}

void TestTables::trailingBlankOfAChoiceIsDiagnosed()
{
    ConfigStore c;
    c.set("MEAS_MODE", "Trans", " Trans T");
    c.set("MEAS_MODE", "Fluo", " Fluo F ");
    c.set("Crystal", "Ge", " Ge 3.266 3000 20000 ");
    // The message counts choices from 0, so Fluo, the second one, is choice 1.
    QTest::ignoreMessage(
        QtDebugMsg, "MEAS_MODE choice 1 (\"Fluo\"): the blank after its last token is ignored");
    QTest::ignoreMessage(QtDebugMsg,
                         "Crystal crystal 0 (\"Ge\"): the blank after its last name is ignored");
    const ConfiguredTables t = ConfiguredTables::fromConfig(c);
    // Index 0 alone would look like a match on Trans, so the flag starts as true and must be
    // cleared by the lookup.
    bool found = true;
    QCOMPARE(t.measMode.indexOf(QString(), &found), 0);
    QVERIFY(!found);
    QCOMPARE(t.measMode.indexOf(QStringLiteral("f")), 1);
    QCOMPARE(t.crystals.indexOfName(QString()), -1);
}

void TestTables::exampleConfigurationGivesReliedOnIndices()
{
    ConfigStore c;
    // The macro has to be a string literal, as it is joined to the path at compile time. The path
    // therefore does not depend on the working directory, and an unreadable file ends the test
    // here.
    QVERIFY(c.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")));
    const ConfiguredTables t = ConfiguredTables::fromConfig(c);

    // Reordering choices in the example file breaks this list. The scan type and measurement mode
    // indices are the same numbers measModeCode takes: Quick 0, Step 1, Trans 0, Fluo 1.
    const struct {
        const ChoiceTable *table;
        const char *token;
        int index;
    } relied[] = {
        {&t.scanType, "Quick", 0}, {&t.scanType, "Step", 1},     {&t.measMode, "Trans", 0},
        {&t.measMode, "Fluo", 1},  {&t.blkSetup, "Standard", 0}, {&t.blkSetup, "File", 1},
        {&t.blkSetup, "User", 2},  {&t.stdType, "XAFS", 0},      {&t.stdType, "XANES", 1},
        {&t.stdType, "EXAFS", 2},  {&t.dark, "None", 0},
    };
    for (const auto &r : relied) {
        bool found = false;
        // The index alone proves nothing for rows that expect 0, since an unknown token gives 0 as
        // well; the flag check after it closes that gap.
        QCOMPARE(r.table->indexOf(QString::fromLatin1(r.token), &found), r.index);
        QVERIFY2(found, r.token);
    }
    QVERIFY(t.dark.count() >= 3);
    QVERIFY(t.tune.count() >= 1);
    QVERIFY(t.crystals.byName("Si(111)"));
    QCOMPARE(t.crystals.byName("Si(111)")->spacing, 3.13553);
    QVERIFY(t.crystals.byName("Si(311)"));
    QCOMPARE(t.crystals.byName("Si(311)")->spacing, 1.63751);
    // The crystal table does not reorder limits, so the file itself must list the smaller one
    // first.
    for (const CrystalDef &crystal : t.crystals.crystals())
        QVERIFY(crystal.lower < crystal.upper);
    QVERIFY(t.crystals.upperLimit() > 0);
    // Every scan type has a code for both measurement modes.
    for (int scan : {0, 1})
        for (int mode : {0, 1})
            QVERIFY(t.measModeCode(scan, mode) != 0);
    // fromConfig only logs a default that names no row and keeps it, so the example file is
    // checked for it here.
    QVERIFY(t.hocModes.hasRow(t.hocModes.defaultIndex()));
    QVERIFY(t.monoModes.hasRow(t.monoModes.defaultIndex()));
    // The copper K edge (8979 eV) lies within a configured range of each mode table.
    const auto covers = [](const ModeTable &modes, double e) {
        // The ranges are searched directly because indexFor falls back to the default index and
        // would hide an energy that no range covers.
        for (const ModeRange &r : modes.rows())
            if (r.lower <= e && e <= r.upper)
                return true;
        return false;
    };
    QVERIFY(covers(t.hocModes, 8979));
    QVERIFY(covers(t.monoModes, 8979));

    // Values come back as text without conversion, so the flag CONNECT_TO_TARVO is compared with
    // the string "1" too.
    QCOMPARE(c.value("TARVO_IP"), QStringLiteral("127.0.0.1"));
    QCOMPARE(c.value("TARGET_NAME_ON_TARVO"), QStringLiteral("Dorvak"));
    QCOMPARE(c.value("CONNECT_TO_TARVO"), QStringLiteral("1"));
    QCOMPARE(c.value("KEY_ON_TARVO"), QStringLiteral("examples/keys/Pelmot.key"));
}

// This main creates no application object, which suffices because the tests use no widgets or
// event loop. The moc file included after it is needed because the Q_OBJECT class is declared in a
// source file rather than a header.
QTEST_APPLESS_MAIN(TestTables)
#include "tst_tables.moc"
