// Checks of an entry beyond its fields' own: a block file that cannot give the entry its blocks.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "entryfixture.h"
#include "schedule/blockfilecheck.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"

class TestEntryChecks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void blockFileCases_data();
    void blockFileCases();
    void blockFileIsCheckedOnlyForFileEntries();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    QTemporaryDir m_dir;
};

void TestEntryChecks::initTestCase()
{
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

QString TestEntryChecks::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

static ScheduleEdit *fileEntry(ScheduleEdit &entry, const QString &file, bool step)
{
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.ScanType->setCurrentIndex(step ? 1 : 0);
    entry.BlockDefType->setCurrentIndex(1);
    entry.BlockDefFile->setText(file);
    entry.validate();
    return &entry;
}

void TestEntryChecks::blockFileCases_data()
{
    QTest::addColumn<QString>("name");    // "" for no file at all
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("step");
    QTest::addColumn<QString>("reason"); // "" when the file is usable

    const QByteArray both = "N 1\nU 0\nB 0 8700 20 1\nB 1 8900 0 0\nQN 1\nQB 0 8700 20 1\nQB 1 8900 0 0\n"
                            "SN 1\nSB 0 8700 20 1\nSB 1 8900 0 0\n";
    QTest::newRow("usable quick") << "good.prm" << both << false << "";
    QTest::newRow("usable step") << "good.prm" << both << true << "";
    QTest::newRow("relative positions") << "rel.prm" << QByteArray("QN 1\nQB 0 R-300 20 1\nQB 1 R100 0 0\n")
                                        << false << "";
    QTest::newRow("missing") << "" << QByteArray() << false << "it does not exist";
    QTest::newRow("9809 format") << "meas.dat" << QByteArray("  9809     LAB-A    STATION-2\nQB 0 1 1 1\n")
                                 << false << "it is a measured data file (9809), not a block file";
    QTest::newRow("empty") << "empty.prm" << QByteArray() << false << "it holds no usable \"QB\" block line";
    QTest::newRow("counts only") << "counts.prm" << QByteArray("N 2\nU 0\nQN 2\nSN 2\n") << false
                                 << "it holds no usable \"QB\" block line";
    QTest::newRow("quick lines, step entry") << "quick.prm" << QByteArray("QN 1\nQB 0 8700 20 1\nQB 1 8900 0 0\n")
                                             << true << "it holds no usable \"SB\" block line";
    QTest::newRow("junk in the fields") << "junk.prm" << QByteArray("QB x 8700 20 1\nQB 0 abc 20 1\nQB 0 8700 2.5 1\nQB 0 8700\n")
                                        << false << "it holds no usable \"QB\" block line";
    QTest::newRow("binary") << "bin.prm" << QByteArray("\x00\x01\xff\xfe\n\x00", 6) << false
                            << "it holds no usable \"QB\" block line";
}

void TestEntryChecks::blockFileCases()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, step);
    QFETCH(QString, reason);
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("absent.prm")) : writeFile(name, content);
    QVERIFY(!path.isEmpty());

    QCOMPARE(blockFileProblem(path, step), reason);
    ScheduleEdit entry;
    fileEntry(entry, path, step);
    if (reason.isEmpty()) {
        QVERIFY2(!entry.hasErrors(), qPrintable(entry.errors().join(u'\n')));
        QCOMPARE(entry.BlockDefFile->styleSheet(), NeutralColour);
        return;
    }
    // Start is refused for an entry with errors; the error names the file and why.
    QVERIFY(entry.hasErrors());
    QCOMPARE(entry.errors(), QStringList{QStringLiteral("The block file [%1] cannot be used: %2.").arg(path, reason)});
    QCOMPARE(entry.BlockDefFile->styleSheet(), ErrorColour);
    QCOMPARE(entry.Errors->styleSheet(), MarkedButtonColour);
}

void TestEntryChecks::blockFileIsCheckedOnlyForFileEntries()
{
    ScheduleEdit entry;
    fileEntry(entry, m_dir.filePath(QStringLiteral("absent.prm")), false);
    QVERIFY(entry.hasErrors());
    entry.BlockDefType->setCurrentIndex(2); // user blocks: the file is not used
    QVERIFY(!entry.hasErrors());
    QCOMPARE(entry.BlockDefFile->styleSheet(), NeutralColour);
    entry.BlockDefType->setCurrentIndex(1);
    QVERIFY(entry.hasErrors());

    // A directory, and a file that cannot be read.
    QCOMPARE(blockFileProblem(m_dir.path(), false), QStringLiteral("it is not a plain file"));
    QCOMPARE(blockFileProblem(QStringLiteral("  "), false), QStringLiteral("no block file is named"));
    const QString locked = writeFile(QStringLiteral("locked.prm"), "QB 0 8700 20 1\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile probe(locked);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission");
    QVERIFY(blockFileProblem(locked, false).startsWith(QStringLiteral("it cannot be read (")));
}

QTEST_MAIN(TestEntryChecks)
#include "tst_entrychecks.moc"
