/*
 * Loads the table built into the program as a resource into the process-wide database, once,
 * before the other tests run. One test reads the raw bytes and pins the rows and columns of the
 * file; the rest go through db() and check the parsed elements. Measured quantities are compared
 * within a tolerance, while names, counts and the -1 of missing values have to match exactly.
 */
#include <QFile>
#include <QMetaType>
#include <QtTest>

#include "xray/xraydatabase.h"

// The built-in table against published values.
class TestXrayTable : public QObject
{
    Q_OBJECT

    static const XrayDataBase &db() { return XrayDataBase::instance(); }

private slots:
    // Qt Test calls this slot before any other test. If the table can't be opened, the process
    // ends here instead of reporting a failed test.
    void initTestCase() { loadXrayDataBaseOrExit(); }

    void layoutOfTheFile()
    {
        QFile file(":XrayDataBase2.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 103); // 102 lines and nothing after the last CR LF
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 102; ++i) {
            // Splitting at the line feed leaves the carriage return on each line. That is why the
            // ruler and the tags are chopped by one below; otherwise the last ruler cell would be
            // "90" plus a carriage return.
            QVERIFY2(lines[i].endsWith('\r'), qPrintable(QString::number(i)));
            // 90 commas separate 91 cells, numbered 0 to 90 like the ruler.
            if (i != 2) // the caption has quoted commas
                QCOMPARE(lines[i].count(',') + 1, 91);
        }
        QList<QByteArray> ruler = lines[0].chopped(1).split(',');
        QCOMPARE(ruler.first(), QByteArray("0"));
        QCOMPARE(ruler.last(), QByteArray("90"));
        const QList<QByteArray> tags = lines[1].chopped(1).split(',');
        QCOMPARE(tags[0], QByteArray("#"));
        QCOMPARE(tags[1], QByteArray("IDLINE"));
        // The index into tags is the column number, so a column inserted or removed before one of
        // these positions shows up here.
        QCOMPARE(tags[3], QByteArray("AE-K"));
        QCOMPARE(tags[15], QByteArray("AE-L3"));
        QCOMPARE(tags[35], QByteArray("w-K"));
        QCOMPARE(tags[38], QByteArray("w-L3"));
        // A line takes two neighbouring columns, the energy and then its rate.
        QCOMPARE(tags[39], QByteArray("E-K-Ka3"));
        QCOMPARE(tags[40], QByteArray("Rate-K-Ka3"));
        QCOMPARE(tags[89], QByteArray("E-M-Ma"));
        QCOMPARE(tags[90], QByteArray("Rate-M-Ma"));
        QVERIFY(lines[2].startsWith('#'));
        // Three header lines come first, so element Z stands in line Z + 2: hydrogen in 3, Cf in
        // 100.
        QVERIFY(lines[3].startsWith("H,1,"));
        QVERIFY(lines[100].startsWith("Cf,98,"));
        QVERIFY(lines[101].startsWith('#'));
    }

    void everyElementHOnwardToCf()
    {
        const char *first[] = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne"};
        for (int z = 1; z <= 10; ++z)
            QCOMPARE(db().atom(QString::number(z)).symbol, QString(first[z - 1]));
        for (int z = 1; z <= 98; ++z) {
            const aAtom a = db().atom(QString::number(z));
            QCOMPARE(a.Z, z);
            // Going from number to symbol and back to the number reveals a symbol that is used for
            // two elements.
            QCOMPARE(db().atom(a.symbol).Z, z);
            QVERIFY2(a.weight > 0, qPrintable(a.symbol));
            QVERIFY2(a.edges[0].energy > 0, qPrintable(a.symbol)); // every element has a K edge
        }
        QCOMPARE(db().atom("98").symbol, QString("Cf"));
        QCOMPARE(db().atom("99").Z, -1);
        QCOMPARE(db().byNumber().size(), 99);
    }

    void publishedValues_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("edge");
        QTest::addColumn<double>("keV");
        // Energies and tolerances are both in keV, so 0.002 allows 2 eV.
        QTest::addColumn<double>("tolerance");
        QTest::newRow("Cu K") << "Cu" << 0 << 8.979 << 0.002;
        QTest::newRow("Fe K") << "Fe" << 0 << 7.112 << 0.002;
        QTest::newRow("Zn K") << "Zn" << 0 << 9.659 << 0.002;
        // The second value is the slot in edges: 0 is K and 3 is L3.
        QTest::newRow("Pt L3") << "Pt" << 3 << 11.564 << 0.003;
        QTest::newRow("Au L3") << "Au" << 3 << 11.919 << 0.003;
        QTest::newRow("U L3") << "U" << 3 << 17.166 << 0.005;
        QTest::newRow("Mo K") << "Mo" << 0 << 20.000 << 0.005;
    }
    void publishedValues()
    {
        QFETCH(QString, element);
        QFETCH(int, edge);
        QFETCH(double, keV);
        QFETCH(double, tolerance);
        // The edge is copied, so it stays valid after the atom it was taken from is gone.
        const aEdge e = db().atom(element).edges[edge];
        QVERIFY2(qAbs(e.energy - keV) < tolerance, qPrintable(QString::number(e.energy)));
        QCOMPARE(e.name, db().edgeName(edge));
        QCOMPARE(e.label, element + ' ' + db().edgeName(edge));
    }

    void copperDetails()
    {
        const aAtom cu = db().atom("Cu");
        QVERIFY(qAbs(cu.weight - 63.55) < 0.02);
        QVERIFY(qAbs(cu.yields[0].yield - 0.44) < 0.03);
        // The K edge is stored twice, from a fixed column and from a tagged one, and both must
        // agree.
        QCOMPARE(cu.edgeEnergies[0], cu.edges[0].energy);
        bool foundKa1 = false;
        double kRates = 0;
        for (const aLine &l : cu.lines[0]) {
            QCOMPARE(l.edgeName, QString("K"));
            kRates += l.rate;
            if (l.lineName == "Ka1") {
                foundKa1 = true;
                QVERIFY(qAbs(l.energy - 8.048) < 0.002);
            }
        }
        QVERIFY(foundKa1);
        QVERIFY(kRates > 0.9 && kRates < 1.01); // radiative rates of one edge add up to about 1
        QVERIFY(qAbs(cu.lineEnergies[1] - 8.048) < 0.002); // fixed Ka1 column
        QVERIFY(cu.edges[4].name.isEmpty());
    }

    void hydrogenHasNoLEdges()
    {
        const aAtom h = db().atom("H");
        QVERIFY(qAbs(h.edges[0].energy - 0.0136) < 0.0005);
        for (int i = 1; i < 5; ++i) {
            QVERIFY(h.edges[i].name.isEmpty());
            QCOMPARE(h.edges[i].energy, -1.0);
        }
        QCOMPARE(h.edgeEnergies[4], -1.0);
        QCOMPARE(h.cCoefs[4], -1.0);
    }

    void edgesNearCopperK()
    {
        // The window runs from 8974 to 8984 eV. publishedValues allows Cu K to lie at most 2 eV
        // from 8979, so it falls inside.
        const QList<aEdge> near = db().edgesNear(8979, 5);
        QStringList labels;
        for (const aEdge &e : near)
            labels << e.label;
        QVERIFY2(labels.contains("Cu K"), qPrintable(labels.join(',')));
        // Other elements may have edges in this window, so just the ascending order is checked,
        // not the full list.
        for (int i = 1; i < near.size(); ++i)
            QVERIFY(near[i - 1].energy <= near[i].energy);
    }

    void atomCrossesQueuedConnections()
    {
        // A queued connection copies its arguments through the meta-type system, which has to know
        // the type by this name.
        QVERIFY(QMetaType::fromName("aAtom").isValid());
        const aAtom cu = db().atom("Cu");
        const QVariant v = QVariant::fromValue(cu);
        // Reading a label out of the copy shows that the nested edge list came through as well.
        QCOMPARE(v.value<aAtom>().edges[0].label, QString("Cu K"));
    }
};

QTEST_GUILESS_MAIN(TestXrayTable)
#include "tst_xraytable.moc"
