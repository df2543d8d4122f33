// One edit of an entry validates it once: the checks read the block file and every node, so
// each further run is work the operator waits for, at every key and every choice.
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "entryfixture.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"

using Edit = std::function<void(ScheduleEntry &, const QString &blockFile)>;
// QTest stores each column value in a QVariant and QFETCH reads it back by type, so the function
// type must be known to the meta-type system before it can be a column.
Q_DECLARE_METATYPE(Edit)
using FormEdit = std::function<void(ScheduleEdit &)>;
Q_DECLARE_METATYPE(FormEdit)

class TestEntryValidationCount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneEditValidatesOnce_data();
    void oneEditValidatesOnce();
    void oneFormEditValidatesOnce_data();
    void oneFormEditValidatesOnce();

private:
    FileDir m_dir;
};

namespace
{
// The same numbers serve setChoice() on the entry and setCurrentIndex() on the form, so an entry's
// choice and the row of its combo box must stay in step.
constexpr int StepScan = 1;
constexpr int FileBlocks = 1;
constexpr int UserBlocks = 2;

// Text goes in first and the field is finished after it, like typing and then leaving the field.
// Both calls count as one edit: if each of them validated, the rows using this would count 2.
void finish(ScheduleEntry &e, EntryField field, const QString &text)
{
    e.setText(field, text);
    e.finishText(field);
}
} // namespace

void TestEntryValidationCount::initTestCase()
{
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

void TestEntryValidationCount::oneEditValidatesOnce_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Edit>("before"); // what the entry is given first, not counted
    QTest::newRow("holder") << Edit([](ScheduleEntry &e, const QString &) {
        finish(e, EntryField::HolderNo, QStringLiteral("7"));
    }) << Edit();
    QTest::newRow("element") << Edit([](ScheduleEntry &e, const QString &) {
        finish(e, EntryField::TargetElm, QStringLiteral("Fe"));
    }) << Edit();
    QTest::newRow("edge") << Edit([](ScheduleEntry &e, const QString &) {
        finish(e, EntryField::TargetCore, QStringLiteral("L3"));
    }) << Edit();
    QTest::newRow("measuring times") << Edit([](ScheduleEntry &e, const QString &) {
        finish(e, EntryField::MeasTimes, QStringLiteral("2, 3"));
    }) << Edit();
    // The file name is finished only after the entry has been switched to blocks from a file. That
    // switch validates too, which is why it stands in the second column and is kept out of the
    // count.
    QTest::newRow("block file name") << Edit([](ScheduleEntry &e, const QString &file) {
        finish(e, EntryField::BlockDefFile, file);
    }) << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::BlockDefType, FileBlocks);
    });
    QTest::newRow("scan type") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::ScanType, StepScan);
    }) << Edit();
    QTest::newRow("block definition") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::BlockDefType, UserBlocks);
    }) << Edit();
    QTest::newRow("standard set") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::StdBlockType, 1);
    }) << Edit();
    QTest::newRow("unit") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::BlockUnit, 1);
    }) << Edit();
    QTest::newRow("crystal") << Edit([](ScheduleEntry &e, const QString &) {
        e.setChoice(EntryField::MonoCrystal, 1);
    }) << Edit();
    QTest::newRow("block count") << Edit([](ScheduleEntry &e, const QString &) { e.setBlocks(3); })
                                 << Edit();
    QTest::newRow("node start") << Edit([](ScheduleEntry &e, const QString &) {
        e.editNode(0, 0, QStringLiteral("R-50"));
    }) << Edit();
    QTest::newRow("node points") << Edit([](ScheduleEntry &e, const QString &) {
        e.editNode(0, 1, QStringLiteral("123"));
    }) << Edit();
    QTest::newRow("load block file")
        << Edit([](ScheduleEntry &e, const QString &file) { e.loadBlockFile(file); }) << Edit();
    // The row is the entry's own output with only its first cell changed, so fromRow() gets a
    // complete row and still has to validate once for all its cells together.
    QTest::newRow("row") << Edit([](ScheduleEntry &e, const QString &) {
        QStringList row = e.toRow();
        row[0] = QStringLiteral("9");
        e.fromRow(row);
    }) << Edit();
}

void TestEntryValidationCount::oneEditValidatesOnce()
{
    QFETCH(Edit, edit);
    QFETCH(Edit, before);
    const QString file = m_dir.write(QStringLiteral("blocks.prm"),
                                     "U 0\nQN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n"
                                     "SN 1\nSB 0 8700 20 1\nSB 1 9100 0 0\n");
    // An empty path means the file could not be written, and the row stops here instead of blaming
    // the entry.
    QVERIFY(!file.isEmpty());
    ScheduleEntry entry;
    // Most rows pass an empty function here, and calling an empty std::function throws.
    if (before)
        before(entry, file);
    int validations = 0;
    // Connecting only now leaves out whatever the constructor and the preparing step validated.
    connect(&entry, &ScheduleEntry::validated, this, [&] { ++validations; });
    edit(entry, file);
    // The count is exact: an edit that never validates fails with 0, just as one that validates
    // twice fails with 2.
    QCOMPARE(validations, 1);
}

void TestEntryValidationCount::oneFormEditValidatesOnce_data()
{
    QTest::addColumn<FormEdit>("edit");
    QTest::newRow("typed holder, field left") << FormEdit([](ScheduleEdit &form) {
        // Key clicks go through the line edit's own key handling and so emit textEdited, which
        // setText() would not. The end of editing is emitted by hand, as the form is never shown
        // and no focus leaves the field.
        QTest::keyClicks(form.HolderNo, QStringLiteral("7"));
        emit form.HolderNo->editingFinished();
    });
    // A combo box signals only a changed index, so this row relies on a new form starting with
    // another scan type. The rows below rely on their starting values in the same way.
    QTest::newRow("scan type chosen")
        << FormEdit([](ScheduleEdit &form) { form.ScanType->setCurrentIndex(StepScan); });
    QTest::newRow("block definition chosen")
        << FormEdit([](ScheduleEdit &form) { form.BlockDefType->setCurrentIndex(UserBlocks); });
    QTest::newRow("block count") << FormEdit([](ScheduleEdit &form) { form.Blocks->setValue(3); });
}

void TestEntryValidationCount::oneFormEditValidatesOnce()
{
    QFETCH(FormEdit, edit);
    ScheduleEdit form;
    int validations = 0;
    connect(&form, &ScheduleEdit::validated, this, [&] { ++validations; });
    edit(form);
    QCOMPARE(validations, 1);
}

QTEST_MAIN(TestEntryValidationCount)
#include "tst_entryvalidationcount.moc"
