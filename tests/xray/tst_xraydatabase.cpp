/*
 * Loads small CSV tables and checks what arrives in the aAtom records. A row is read in two ways:
 * fixed column positions fill edgeEnergies, lineEnergies and the coefficients, while the tags of
 * the IDLINE row tell which columns fill edges, yields and lines. The tests look at both results,
 * since one can hold a value where the other has none. A missing energy or yield is -1, and an
 * unfilled edge or yield slot also has an empty name. Tests load their own database, so they don't
 * depend on the order in which they run.
 */
#include <QBuffer>
#include <QtTest>

#include "xray/xraydatabase.h"

// Reader rules and lookups, on small tables in the layout of the built-in one.
class TestXrayDataBase : public QObject
{
    Q_OBJECT

    static QString fixture(const char *name)
    {
        // VIMBREL_FIXTURES is a string literal supplied by the build; the compiler joins it with
        // the slash.
        return QStringLiteral(VIMBREL_FIXTURES "/") + QLatin1String(name);
    }

    static XrayDataBase loaded(const char *name)
    {
        XrayDataBase db;
        if (!db.load(fixture(name)))
            qFatal("fixture %s missing", name);
        // QVERIFY leaves a function with a plain return, so it can't be used in one that returns a
        // value. A missing fixture therefore ends the whole run.
        return db;
    }

private slots:
    void copperRowEdgesYieldsAndLines()
    {
        const XrayDataBase db = loaded("copper.txt");
        const aAtom cu = db.atom("Cu");
        QCOMPARE(cu.symbol, QString("Cu"));
        QCOMPARE(cu.Z, 29);
        QCOMPARE(cu.weight, 63.546);

        QCOMPARE(cu.edges.size(), 5);
        const char *names[] = {"K", "L1", "L2", "L3"};
        const double energies[] = {8.98436029, 1.1, 0.954, 0.935};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(cu.edges[i].name, QString(names[i]));
            QCOMPARE(cu.edges[i].energy, energies[i]);
            QCOMPARE(cu.edges[i].label, QString("Cu %1").arg(names[i]));
        }
        // There are five slots but just four edge names, so the last slot stays unfilled in the
        // tagged data. The fixed columns do use their fifth slot, for MI.
        QVERIFY(cu.edges[4].name.isEmpty());
        QCOMPARE(cu.edges[4].energy, -1.0);

        QCOMPARE(cu.edgeEnergies[0], 8.98436029);
        QCOMPARE(cu.edgeEnergies[4], -1.0); // MI cell "="
        QCOMPARE(cu.cCoefs[0], 12.5);
        QCOMPARE(cu.dCoefs[0], -1.0); // "=" stands for no value
        QCOMPARE(cu.lineEnergies[1], 8.0478);
        QCOMPARE(cu.lineEnergies[6], -1.0); // Lb2 cell "="

        QCOMPARE(cu.yields[0].name, QString("K"));
        QCOMPARE(cu.yields[0].yield, 0.44);
        QVERIFY(cu.yields[1].name.isEmpty());
        QCOMPARE(cu.yields[1].yield, -1.0);
    }

    void copperKLinesKeepTagOrderAndDropMissing()
    {
        // The atom is held in a local object, so it outlives the temporary database it came from.
        const aAtom cu = loaded("copper.txt").atom("Cu");
        QStringList names;
        for (const aLine &l : cu.lines[0])
            names << l.lineName;
        // Kb2 ("=") and Kb4 (rate "abc") have no value; the M line has no edge slot.
        QCOMPARE(names, QStringList({"Ka3", "Ka2", "Ka1", "Kb3", "Kb1", "Kb5"}));
        // If the list were empty, the comparison above would already have left the test, so
        // first() is not reached without an element.
        const aLine &ka3 = cu.lines[0].first();
        QCOMPARE(ka3.edgeName, QString("K"));
        QCOMPARE(ka3.energy, 7.8823);
        QCOMPARE(ka3.rate, 0.000306271);
        for (int i = 1; i < 5; ++i)
            QVERIFY(cu.lines[i].isEmpty());
    }

    void hydrogenHasOnlyK()
    {
        const aAtom h = loaded("copper.txt").atom("H");
        QCOMPARE(h.edges[0].energy, 0.0136);
        QVERIFY(h.edges[1].name.isEmpty());
        QCOMPARE(h.edges[1].energy, -1.0);
        QCOMPARE(h.edgeEnergies[4], -1.0);
        QCOMPARE(h.cCoefs[4], -1.0);
        QCOMPARE(h.dCoefs[4], -1.0);
        QVERIFY(h.lines[0].isEmpty());
    }

    void rowBeforeTagLineGetsNoTaggedData()
    {
        const aAtom xx = loaded("copper.txt").atom("Xx");
        QCOMPARE(xx.Z, 120);
        QCOMPARE(xx.edgeEnergies[0], 5.5); // fixed columns are read anyway
        // Tags apply to the rows that follow them; a row read earlier is not filled in afterwards.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(xx.edges[i].name.isEmpty());
            QVERIFY(xx.yields[i].name.isEmpty());
            QVERIFY(xx.lines[i].isEmpty());
        }
    }

    void missingTagLineStillReadsFixedColumns()
    {
        const XrayDataBase db = loaded("no_tagline.txt");
        const aAtom fe = db.atom("26");
        QCOMPARE(fe.symbol, QString("Fe"));
        QCOMPARE(fe.edgeEnergies[0], 7.112);
        QCOMPARE(fe.edges[0].energy, -1.0);
        // The edge names don't come from the tag line, so they are there without one.
        QCOMPARE(db.edgeNames(), QStringList({"K", "L1", "L2", "L3"}));
    }

    void shortAndNonNumericRows()
    {
        const XrayDataBase db = loaded("copper.txt");
        const aAtom sh = db.atom("Sh"); // 6 cells: too short for the fixed edges
        QCOMPARE(sh.Z, 5);
        QCOMPARE(sh.edgeEnergies[0], -1.0);
        QCOMPARE(sh.edges[0].energy, 0.188); // the tagged column exists
        QCOMPARE(sh.lineEnergies[0], -1.0);

        // Here the expected result is 0, not the -1 that marks a missing energy.
        const aAtom nn = db.atom("Nn");
        QCOMPARE(nn.Z, 0);
        QCOMPARE(nn.weight, 0.0);
        QCOMPARE(db.atom("Zz").Z, 0); // out of the 32-bit range
        // Rows of Z 0 never displace the blank element.
        QCOMPARE(db.atomByZ(0, aAtom()).symbol, QString());
        QCOMPARE(db.atomByZ(0, aAtom()).Z, 0);
    }

    void notesAndRulerAreNotElements()
    {
        const XrayDataBase db = loaded("copper.txt");
        QVERIFY(!db.bySymbol().contains("0"));
        QVERIFY(!db.bySymbol().contains("#caption"));
        QCOMPARE(db.atom("0").Z, 0);
        // A ruler numbers its columns from 0, so its first two cells are 0 and 1. Read as an
        // element it would have the symbol "0" and Z 1, competing with hydrogen.
        QCOMPARE(db.atom("1").symbol, QString("H"));
        QCOMPARE(db.byNumber().value(0).symbol, QString());
    }

    void duplicateAndUnknownTags()
    {
        // These have to be registered before the load that prints them. The text must match
        // exactly, and a message that doesn't arrive fails the test, so the lines check the
        // warnings as well as keeping them out of the log.
        QTest::ignoreMessage(QtDebugMsg, "Duplicate AE-def K 3 4");
        QTest::ignoreMessage(QtDebugMsg, "Duplicate w-def K 5 6");
        QTest::ignoreMessage(QtDebugMsg, "Duplicate line-def K Ka1 9 11");
        QTest::ignoreMessage(QtDebugMsg, "unknow type of f-line definition X-K");
        QTest::ignoreMessage(QtDebugMsg, "unknow type of f-line definition AE-K-x");
        const aAtom fe = loaded("duplicates.txt").atom("Fe");
        QCOMPARE(fe.edges[0].energy, 7.112); // the first AE-K column stays in force
        QCOMPARE(fe.yields[0].yield, 0.35);

        QCOMPARE(fe.lines[0].size(), 2);
        // Kb1's rate tag came before its energy tag; lines keep the order of their first tags.
        QCOMPARE(fe.lines[0][0].lineName, QString("Kb1"));
        QCOMPARE(fe.lines[0][0].energy, 7.058);
        QCOMPARE(fe.lines[0][0].rate, 0.08);
        QCOMPARE(fe.lines[0][1].lineName, QString("Ka1"));
        QCOMPARE(fe.lines[0][1].energy, 6.404);
        QCOMPARE(fe.lines[0][1].rate, 0.58);
        // "AE-Q" and "w-" name no edge: accepted, never stored.
        for (int i = 1; i < 5; ++i)
            QVERIFY(fe.edges[i].name.isEmpty());
    }

    void loadsFromDevice()
    {
        // The smallest useful table: AE-K stands in column 3 of the tag line, so cell 3 of the Fe
        // row, 7.112, becomes the K edge.
        QByteArray text = "#,IDLINE,#,AE-K\nFe,26,55.8,7.112\n";
        // The buffer works on text itself, which has to stay alive until the load is done.
        QBuffer buffer(&text);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        XrayDataBase db;
        db.load(buffer);
        QCOMPARE(db.atom("Fe").edges[0].label, QString("Fe K"));
    }

    void secondLoadKeepsFourEdgeNames()
    {
        XrayDataBase db = loaded("no_tagline.txt");
        QVERIFY(db.load(fixture("near.txt")));
        // Loading again adds rows but must not add the names again, or index 4 would become a
        // valid edge.
        QCOMPARE(db.edgeNames(), QStringList({"K", "L1", "L2", "L3"}));
        QVERIFY(db.edgeName(4).isEmpty());
        QCOMPARE(db.atom("Fe").Z, 26); // rows of both tables are there
        QCOMPARE(db.atom("Bb").edges[1].label, QString("Bb L1"));
    }

    void missingFileReportsFailure()
    {
        XrayDataBase db;
        QTest::ignoreMessage(QtDebugMsg, "Cannot open [/nonexistent/x.txt]");
        QVERIFY(!db.load("/nonexistent/x.txt"));
        QCOMPARE(db.atom("29").Z, -1); // nothing stored
        // The edge names are set even though the open failed. A database on which load was never
        // called has none, as edgeNameOutOfRangeIsEmpty shows.
        QCOMPARE(db.edgeIndex("K"), 0);
    }

    void atomLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("z");
        QTest::newRow("symbol") << "Cu"
                                << "Cu" << 29;
        QTest::newRow("number") << "29"
                                << "Cu" << 29;
        // Text that is a number is looked up by value, so "029" and "29" find the same row.
        QTest::newRow("leading zero") << "029"
                                      << "Cu" << 29;
        // Symbols are matched with case. "cu" is no symbol and no number either, so the result is
        // the blank element with Z 0.
        QTest::newRow("lower case") << "cu"
                                    << "" << 0;
        QTest::newRow("empty") << ""
                               << "" << 0;
        QTest::newRow("zero") << "0"
                              << "" << 0;
        QTest::newRow("negative") << "-29"
                                  << "" << 0;
        QTest::newRow("not a number") << "copper"
                                      << "" << 0;
        // A proper number without a row gives Z -1, unlike text that can't be used as a number,
        // which gives Z 0.
        QTest::newRow("no such number") << "150"
                                        << "" << -1;
        QTest::newRow("largest int") << "2147483647"
                                     << "" << -1;
        // 2147483647 still fits an int and is merely not found (-1). One more overflows and is
        // treated like text that is no number (0).
        QTest::newRow("beyond int") << "2147483648"
                                    << "" << 0;
    }
    void atomLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(int, z);
        const aAtom a = loaded("copper.txt").atom(text);
        QCOMPARE(a.symbol, symbol);
        QCOMPARE(a.Z, z);
        // Failed lookups have five slots too, so callers may index 0 to 4 without checking whether
        // the element was found.
        QCOMPARE(a.edges.size(), 5);
        QCOMPARE(a.lines.size(), 5);
    }

    void blankAndDefaultRecordsDiffer()
    {
        const XrayDataBase db = loaded("copper.txt");
        const aAtom blank = db.atom("");
        QCOMPARE(blank.weight, 0.0);
        QCOMPARE(blank.edgeEnergies[0], -1.0);
        const aAtom none = db.atom("150");
        QCOMPARE(none.weight, -1.0);
        aAtom fallback;
        fallback.symbol = "fb";
        // The fallback is used only when the number has no row; for 29 the stored element wins.
        QCOMPARE(db.atomByZ(77, fallback).symbol, QString("fb"));
        QCOMPARE(db.atomByZ(29, fallback).symbol, QString("Cu"));
    }

    void edgeNamesAndIndices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("K") << "K" << 0;
        QTest::newRow("L1") << "L1" << 1;
        QTest::newRow("L2") << "L2" << 2;
        QTest::newRow("L3") << "L3" << 3;
        QTest::newRow("lower k") << "k" << -1;
        // The argument is a name, so a digit is not taken as an index.
        QTest::newRow("digit") << "0" << -1;
        QTest::newRow("M") << "M" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void edgeNamesAndIndices()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        const XrayDataBase db = loaded("copper.txt");
        QCOMPARE(db.edgeIndex(name), index);
        // For -1 there is no way back, since edgeName(-1) is empty.
        if (index >= 0)
            QCOMPARE(db.edgeName(index), name);
    }

    void edgeNameOutOfRangeIsEmpty()
    {
        const XrayDataBase db = loaded("copper.txt");
        QVERIFY(db.edgeName(-1).isEmpty());
        QVERIFY(db.edgeName(4).isEmpty());
        QVERIFY(XrayDataBase().edgeName(0).isEmpty()); // nothing loaded yet
    }

    void edgesNearSortsStably()
    {
        const XrayDataBase db = loaded("near.txt");
        // Centre and width are in eV while the stored energies are in keV: 5000 and 20 cover 4.98
        // to 5.02 keV, which takes in 4.99 and 5.0. Aa K and Bb K have equal energies, so an
        // unstable sort could swap them and break the expected order.
        const QList<aEdge> near = db.edgesNear(5000, 20);
        QStringList labels;
        for (const aEdge &e : near)
            labels << e.label;
        // Bb L1 (4.99) first, then the 5.0 keV K edges in the order collected (by Z).
        // Cc was replaced by Dd under Z 5, whose 7.0 keV K edge lies outside the window.
        QCOMPARE(labels, QStringList({"Bb L1", "Aa K", "Bb K"}));
    }

    void edgesNearWindowIsStrict()
    {
        const XrayDataBase db = loaded("near.txt");
        QCOMPARE(db.edgesNear(5005, 5).size(), 0); // 5.0 keV lies exactly 5 eV away
        // A slightly wider window lets in both K edges at 5.0 keV; Bb L1 at 4.99 is 15 eV away and
        // stays out.
        QCOMPARE(db.edgesNear(5005, 5.001).size(), 2);
        QVERIFY(db.edgesNear(-1000, 1).isEmpty()); // unfilled slots (-1 keV) are never edges
    }
};

QTEST_APPLESS_MAIN(TestXrayDataBase)
#include "tst_xraydatabase.moc"
