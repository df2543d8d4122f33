// Schedule files as rows of entries: what a file gives back, and what it could not give.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "app/configstore.h"
#include "app/tables.h"
#include "files/csv.h"
#include "schedule/scheduleedit.h"
#include "tests/filedir.h"
#include "xray/xraydatabase.h"

namespace
{
struct Entries {
    QList<ScheduleEdit *> list;
    ~Entries() { qDeleteAll(list); }
};
} // namespace

class TestScheduleRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void cutLineIsAnErrorNamingItsLine();
    void exampleScheduleLoadsWhole();
    void uncheckedEntriesStayUnchecked();
    void uncheckedMarkBelongsToTheNextRowOnly();
    void lineBreakNeverSplitsARow();
    void loadReportNamesWhatWasNotTaken();
    void rowsPastTheLimitAreCounted();

private:
    FileDir m_dir;
};

void TestScheduleRows::initTestCase()
{
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    QVERIFY(m_dir.isValid());
}

void TestScheduleRows::cutLineIsAnErrorNamingItsLine()
{
    // A ZnO entry cut part-way must not run with the defaults of a new entry (copper).
    const QString path = m_dir.write(QStringLiteral("cut.csv"),
                                     "# two entries\n"
                                     "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n"
                                     "\n"
                                     "2,ZnO,second,Zn foil,zn.dat\n");
    Csv csv;
    Entries e;
    QVERIFY(csv.readCsv(path, e.list));
    QCOMPARE(e.list.size(), 2);
    QVERIFY(!e.list[0]->hasErrors());
    QVERIFY(e.list[1]->hasErrors());
    QCOMPARE(e.list[1]->rowErrors(),
             QStringList{QStringLiteral(
                 "Line 4 ends after column 5 (File Name); it needs 18 columns: the values "
                 "after it are not from the row, complete them.")});
    QCOMPARE(e.list[1]->TargetElm->styleSheet(),
             QStringLiteral("background-color: rgb(255, 175, 175);"));
}

void TestScheduleRows::exampleScheduleLoadsWhole()
{
    Csv csv;
    Entries e;
    QVERIFY(csv.readCsv(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv"), e.list));
    QCOMPARE(e.list.size(), 4);
    for (ScheduleEdit *entry : e.list) {
        QVERIFY2(!entry->hasErrors(), qPrintable(entry->errors().join(u'\n')));
        QCOMPARE(entry->rowWarnings(), QStringList());
    }
}

static QList<bool> execStates(const QList<ScheduleEdit *> &entries)
{
    QList<bool> states;
    for (ScheduleEdit *e : entries)
        states << e->Exec->isChecked();
    return states;
}

void TestScheduleRows::uncheckedEntriesStayUnchecked()
{
    Csv csv;
    Entries saved;
    for (int k = 0; k < 4; ++k) {
        saved.list << new ScheduleEdit;
        saved.list.last()->HolderNo->setText(QString::number(k + 1));
    }
    saved.list[1]->Exec->setChecked(false);
    saved.list[3]->Exec->setChecked(false);
    const QString path = m_dir.filePath(QStringLiteral("exec.csv"));
    QVERIFY(csv.writeCsv(path, saved.list));

    // The row layout stays: one mark line of the comment form before each unchecked row.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(1), QStringLiteral("#Exec unchecked"));
    QCOMPARE(lines.at(4), QStringLiteral("#Exec unchecked"));
    QCOMPARE(csv.readCsvLine(lines.at(2)).first(),
             QStringLiteral("2")); // the row itself, unchanged
    QVERIFY(csv.readCsvLine(lines.at(1)).first().startsWith(u'#'));

    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(execStates(loaded.list), (QList<bool>{true, false, true, false}));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(loaded.list[k]->toRow(), saved.list[k]->toRow());
}

void TestScheduleRows::uncheckedMarkBelongsToTheNextRowOnly()
{
    const QByteArray row = "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n";
    const QString path =
        m_dir.write(QStringLiteral("marks.csv"),
                    "#Exec unchecked\n" + row +               // unchecked
                        "#Exec unchecked\n# a note\n" + row + // the note came between
                        row + "#Exec unchecked\n");           // a mark at the end
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(execStates(loaded.list), (QList<bool>{false, true, true}));
    Entries again;
    QVERIFY(csv.readCsv(path, again.list)); // a mark left at the end does not reach the next file
    QCOMPARE(execStates(again.list), (QList<bool>{false, true, true}));
}

void TestScheduleRows::lineBreakNeverSplitsARow()
{
    Csv csv;
    QString text;
    QTextStream out(&text);
    csv.writeCsvLine(out,
                     {QStringLiteral("1"), QStringLiteral("a\nb"), QStringLiteral("c\r\nd, e")});
    QCOMPARE(text, QStringLiteral("1,a b,\"c d, e\"\n"));

    Entries saved;
    saved.list << new ScheduleEdit << new ScheduleEdit;
    saved.list[0]->Comment->setText(QStringLiteral("pasted\nover two lines"));
    const QString path = m_dir.filePath(QStringLiteral("breaks.csv"));
    QVERIFY(csv.writeCsv(path, saved.list));
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(loaded.list.size(), 2);
    QCOMPARE(loaded.list[0]->Comment->text(), QStringLiteral("pasted over two lines"));
}

void TestScheduleRows::loadReportNamesWhatWasNotTaken()
{
    const QByteArray row = "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n";
    // A run report loaded by mistake: its header and entry lines are no schedule rows.
    const QByteArray report =
        "kind,entry,sample id,holder,element-edge,data file,start,end,duration s,"
        "estimate s,result,message\n"
        "entry,1,CuFoil,1,Cu-K,rec_cu1,2026-01-01 10:00:00,2026-01-01 10:05:00,300,,ended well,\n";
    const QString path = m_dir.write(QStringLiteral("mixed.csv"),
                                     "# my schedule\n" + row + "\"#2\",ZnO\n" +
                                         QByteArray(Csv::MaxLineLength + 10, 'x') +
                                         "\n#Exec unchecked\n" + row + report + ",S3,cut\n");
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(loaded.list.size(), 3);
    const CsvLoadReport &r = csv.loadReport();
    QCOMPARE(r.comments, (QList<int>{1, 3}));
    QCOMPARE(r.overlong, QList<int>{4});
    QCOMPARE(r.notRows, (QList<int>{7, 8}));
    QCOMPARE(r.pastLimit, QList<int>());
    QCOMPARE(r.texts(Csv::MaxEntries, Csv::MaxLineLength),
             (QStringList{
                 QStringLiteral(
                     "Lines read as comments (first item beginning with \"#\"): 2 (lines 1, 3)"),
                 QStringLiteral("Lines that are no schedule rows, not loaded: 2 (lines 7-8)"),
                 QStringLiteral("Lines longer than 1 MiB, not loaded: 1 (lines 4)")}));
    // A new read starts a new report.
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("plain.csv"), row), loaded.list));
    QVERIFY(csv.loadReport().isEmpty());
}

void TestScheduleRows::rowsPastTheLimitAreCounted()
{
    // As 2,500 rows against the limit of 2,000, made small: every row past it is named.
    QByteArray rows = "# 25 rows\n";
    for (int k = 1; k <= 25; ++k)
        rows += QByteArray::number(k) + ",S\n";
    Csv csv;
    QCOMPARE(csv.entryLimit(), Csv::MaxEntries);
    csv.setEntryLimit(20);
    Entries loaded;
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("many.csv"), rows), loaded.list));
    QCOMPARE(loaded.list.size(), 20);
    QCOMPARE(loaded.list.last()->HolderNo->text(), QStringLiteral("20"));
    const CsvLoadReport &r = csv.loadReport();
    QCOMPARE(r.pastLimit, (QList<int>{22, 23, 24, 25, 26}));
    QCOMPARE(
        r.texts(csv.entryLimit(), Csv::MaxLineLength).last(),
        QStringLiteral(
            "Rows past the limit of 20 entries, not loaded: 5 (lines 22-26). Saving this schedule "
            "does not keep them."));
    QCOMPARE(CsvLoadReport::lineList({1, 3, 4, 5, 9, 11, 12}, 2),
             QStringLiteral("1, 3-5 and 3 more"));
}

QTEST_MAIN(TestScheduleRows)
#include "tst_schedulerows.moc"
