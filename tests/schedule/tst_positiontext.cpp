// Every reader of a block position text takes the same text the same way: typed into a node,
// read from a schedule row, set by a definition, loaded from a block file, checked in a block
// file before a run, and converted from a block file's unit.
#include <QFile>
#include <QTest>

#include "entryfixture.h"
#include "schedule/blockfile.h"
#include "schedule/blockfilecheck.h"
#include "schedule/blockset.h"
#include "schedule/positiontext.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/units.h"

#include <cmath>

class TestPositionText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void everyReaderAgrees_data();
    void everyReaderAgrees();

private:
    // What an entry's node ends up at for the row: the fallback of a text that names nothing
    // is 0 absolute, the edge relative.
    double expectedEV(double edgeEV) const;
    QString blockFileWith(const QString &position);

    FileDir m_dir;
    int m_files = 0;
};

namespace
{
constexpr int FileBlocks = 1;
constexpr int UserBlocks = 2;

bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}
} // namespace

void TestPositionText::initTestCase()
{
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

void TestPositionText::everyReaderAgrees_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("number");

    QTest::newRow("R alone is the edge") << "R" << true << true << 0.0;
    QTest::newRow("R+ is the edge") << "R+" << true << true << 0.0;
    QTest::newRow("blank before R") << " R" << true << true << 0.0;
    QTest::newRow("lower-case r alone") << "r" << true << true << 0.0;
    QTest::newRow("R-40") << "R-40" << true << true << -40.0;
    QTest::newRow("r40") << "r40" << true << true << 40.0;
    QTest::newRow("R+50") << "R+50" << true << true << 50.0;
    QTest::newRow("R50") << "R50" << true << true << 50.0;
    QTest::newRow("R with exponent") << "R+1.5e2" << true << true << 150.0;
    QTest::newRow("blanks around R-40") << "  R-40 " << true << true << -40.0;
    QTest::newRow("plain number") << "8700" << true << false << 8700.0;
    QTest::newRow("plain number with plus") << "+8700" << true << false << 8700.0;
    QTest::newRow("plain number in blanks") << " 8700.5 " << true << false << 8700.5;
    QTest::newRow("R- names nothing") << "R-" << false << true << 0.0;
    QTest::newRow("R++5 names nothing") << "R++5" << false << true << 0.0;
    QTest::newRow("R and a word") << "Redge" << false << true << 0.0;
    QTest::newRow("R nan") << "Rnan" << false << true << 0.0;
    QTest::newRow("R inf") << "Rinf" << false << true << 0.0;
    QTest::newRow("a word") << "abc" << false << false << 0.0;
    QTest::newRow("inf") << "inf" << false << false << 0.0;
    QTest::newRow("too large") << "1e999" << false << false << 0.0;
    QTest::newRow("lone plus") << "+" << false << false << 0.0;
}

double TestPositionText::expectedEV(double edgeEV) const
{
    QFETCH(bool, relative);
    QFETCH(double, number);
    return relative ? edgeEV + number : number;
}

// A quick set of one block whose start is `position` and whose end lies far above every
// position of the table.
QString TestPositionText::blockFileWith(const QString &position)
{
    const QString path = m_dir.filePath(QStringLiteral("pos%1.prm").arg(m_files++));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    file.write("U 0\nQN 1\nQB 0 " + position.toUtf8() + " 10 1\nQB 1 11000 0 0\n");
    return path;
}

void TestPositionText::everyReaderAgrees()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, relative);
    QFETCH(double, number);

    // The parser itself.
    const PositionText read = readPositionText(text);
    QCOMPARE(read.valid, valid);
    QCOMPARE(read.relative, relative);
    QCOMPARE(read.number, number);

    // Typed into node 0 of an entry's own blocks, in eV.
    ScheduleEntry typed;
    typed.setChoice(EntryField::BlockDefType, UserBlocks);
    const double edge = typed.edgeEnergy();
    QVERIFY(edge > 0);
    typed.editNode(BlockSet::QuickSet, 0, 0, text);
    QCOMPARE(typed.quickBlocks().node(0).relative, relative);
    QVERIFY2(near(typed.quickBlocks().position(0), expectedEV(edge)),
             qPrintable(QString::number(typed.quickBlocks().position(0), 'g', 17)));

    // Read from a schedule row: column 19 is node 0's start.
    ScheduleEntry fromRow;
    fromRow.setChoice(EntryField::BlockDefType, UserBlocks);
    QStringList row = fromRow.toRow();
    row[ScheduleEntry::FixedRowColumns] = text;
    fromRow.fromRow(row);
    QCOMPARE(fromRow.quickBlocks().node(0).relative, relative);
    QVERIFY(near(fromRow.quickBlocks().position(0), expectedEV(edge)));

    // Set as a definition, in eV whatever the unit.
    BlockSet definition;
    definition.setEdge(edge);
    definition.setDefinitionPos(0, text);
    QCOMPARE(definition.node(0).relative, relative);
    QVERIFY(near(definition.position(0), expectedEV(edge)));

    // Loaded from a block file into an entry.
    const QString path = blockFileWith(text);
    QVERIFY(!path.isEmpty());
    ScheduleEntry loaded;
    QVERIFY(loaded.loadBlockFile(path));
    QCOMPARE(loaded.quickBlocks().node(0).relative, relative);
    QVERIFY(near(loaded.quickBlocks().position(0), expectedEV(edge)));

    // Checked before a run: a file whose one block line has it can serve, or cannot.
    const QString alone = m_dir.write(QStringLiteral("alone%1.prm").arg(m_files++),
                                      "QB 0 " + text.toUtf8() + " 10 1\n");
    QCOMPARE(blockFileProblem(alone, false).isEmpty(), valid);
    ScheduleEntry checked;
    checked.setChoice(EntryField::BlockDefType, FileBlocks);
    checked.setText(EntryField::BlockDefFile, path);
    checked.finishText(EntryField::BlockDefFile);
    QVERIFY2(checked.blockErrors().isEmpty() == valid,
             qPrintable(checked.blockErrors().join('\n')));

    // Converted from a file written in keV: the number is taken in keV, the edge kept.
    const QStringList inEv =
        blockFilePositionsInEv({text}, Units::UnitKeV, typed.crystalSpacing(), edge);
    QCOMPARE(inEv.size(), 1);
    const PositionText converted = readPositionText(inEv.first());
    QCOMPARE(converted.valid, valid);
    if (valid) {
        QCOMPARE(converted.relative, relative);
        const double eV = relative ? edge + converted.number : converted.number;
        QVERIFY(near(eV, relative ? edge + number * 1000 : number * 1000));
    }
}

QTEST_GUILESS_MAIN(TestPositionText)
#include "tst_positiontext.moc"
