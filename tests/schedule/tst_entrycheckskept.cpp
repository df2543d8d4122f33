// An entry's checks are kept until it changes: Start validates only the entries whose kept
// checks could differ from a new run of them. Kept checks must be what validate() gives anew.
#include <QTest>
#include <functional>

#include "entryfixture.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"

using Edit = std::function<void(ScheduleEntry &, const QString &blockFile)>;
// QTest keeps each table column as a meta type, so the std::function must be declared as one
// before addColumn<Edit> and QFETCH(Edit, ...) can carry it.
Q_DECLARE_METATYPE(Edit)

class TestEntryChecksKept : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keptChecksAreTheChecksAnew_data();
    void keptChecksAreTheChecksAnew();
    void aBlockFileIsReadAgainByEachCheck();

private:
    FileDir m_dir;
};

namespace
{
constexpr int StepScan = 1;
constexpr int FileBlocks = 1;
constexpr int UserBlocks = 2;
// Holds a quick set (Q lines) and a step set (S lines), so the file serves either scan type. Each
// count is one less than its node lines: QN 2 has nodes 0 to 2, the last with no points because it
// only ends the second block.
const QByteArray Blocks = "U 0\nQN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n"
                          "SN 1\nSB 0 8700 20 1\nSB 1 9100 0 0\n";

// Mimics an operator who types and leaves a field: the text must be in the entry before finishText
// works on it.
void finish(ScheduleEntry &e, EntryField field, const QString &text)
{
    e.setText(field, text);
    e.finishText(field);
}

struct Checks {
    QStringList errors;
    QStringList warnings;
    QList<FieldMark> marks;
    bool operator==(const Checks &o) const
    {
        return errors == o.errors && warnings == o.warnings && marks == o.marks;
    }
};

// Copies the findings out, so that a later validate() on the same entry cannot change what was
// taken. Marks are stored by field number up to but not including Exec.
Checks checksOf(const ScheduleEntry &e)
{
    Checks c{e.errors(), e.warnings(), {}};
    for (int f = 0; f < int(EntryField::Exec); ++f)
        c.marks << e.mark(EntryField(f));
    return c;
}
} // namespace

void TestEntryChecksKept::initTestCase()
{
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

void TestEntryChecksKept::keptChecksAreTheChecksAnew_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("kept"); // the checks after the edit are kept
    // An empty Edit is skipped by the test, which leaves the entry as validate() left it.
    QTest::newRow("validated") << Edit() << true;
    QTest::newRow("holder cleared and left")
        << Edit([](ScheduleEntry &e, const QString &) { finish(e, EntryField::HolderNo, {}); })
        << true;
    QTest::newRow("holder set") << Edit([](ScheduleEntry &e, const QString &) {
        e.setText(EntryField::HolderNo, QString());
    }) << true;
    QTest::newRow("element unknown") << Edit([](ScheduleEntry &e, const QString &) {
        finish(e, EntryField::TargetElm, QStringLiteral("Xx"));
    }) << true;
    QTest::newRow("scan type") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::ScanType, StepScan);
    }) << true;
    // The block type is chosen first, so that the node edit lands in user blocks.
    QTest::newRow("user blocks, node out of reach") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::BlockDefType, UserBlocks);
        e.editNode(0, 1, QStringLiteral("999999999"));
    }) << true;
    QTest::newRow("crystal") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::MonoCrystal, 1);
    }) << true;
    QTest::newRow("row read") << Edit([](ScheduleEntry &e, const QString &) {
        QStringList row = e.toRow();
        row[0] = QStringLiteral("9");
        e.fromRow(row);
    }) << false;
    // This row and the next differ only in the validate() call: new list warnings make the checks
    // stale, and a validation makes them current again.
    QTest::newRow("list warning, not validated") << Edit([](ScheduleEntry &e, const QString &) {
        e.setListWarnings({QStringLiteral("Data file shared with entry 3.")});
    }) << false;
    QTest::newRow("list warning, validated") << Edit([](ScheduleEntry &e, const QString &) {
        e.setListWarnings({QStringLiteral("Data file shared with entry 3.")});
        e.validate();
    }) << true;
    // Stale even straight after validate(), since the result rests on a file that can change while
    // the entry does not.
    QTest::newRow("blocks from a file") << Edit([](ScheduleEntry &e, const QString &file) {
        e.setChoice(EntryField::BlockDefType, FileBlocks);
        finish(e, EntryField::BlockDefFile, file);
        e.validate();
    }) << false;
}

void TestEntryChecksKept::keptChecksAreTheChecksAnew()
{
    QFETCH(Edit, edit);
    QFETCH(bool, kept);
    const QString file = m_dir.write(QStringLiteral("blocks.prm"), Blocks);
    QVERIFY(!file.isEmpty());
    ScheduleEntry entry;
    QVERIFY(!entry.validationCurrent()); // never checked
    // Starts from current checks, so that a stale state afterwards can come only from the edit.
    entry.validate();
    if (edit)
        edit(entry, file);
    QCOMPARE(entry.validationCurrent(), kept);
    // Must be taken before the second validate(), which replaces the findings. Stale checks may
    // rightly differ, so they are not compared.
    const Checks before = checksOf(entry);
    entry.validate();
    if (kept)
        QVERIFY(checksOf(entry) == before);
}

void TestEntryChecksKept::aBlockFileIsReadAgainByEachCheck()
{
    const QString file = m_dir.write(QStringLiteral("gone.prm"), Blocks);
    QVERIFY(!file.isEmpty());
    ScheduleEntry entry;
    // The entry must be free of errors while the file exists; otherwise the error expected at the
    // end would prove nothing about the missing file.
    finish(entry, EntryField::HolderNo, QStringLiteral("1"));
    entry.setChoice(EntryField::BlockDefType, FileBlocks);
    finish(entry, EntryField::BlockDefFile, file);
    entry.validate();
    QVERIFY2(!entry.hasErrors(), qPrintable(entry.errors().join(u'|')));
    QVERIFY(QFile::remove(file));
    // The entry did not change, but its checks are not kept: the file is gone.
    QVERIFY(!entry.validationCurrent());
    entry.validate();
    QVERIFY(entry.hasErrors());
}

QTEST_MAIN(TestEntryChecksKept)
#include "tst_entrycheckskept.moc"
