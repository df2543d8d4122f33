// Save writes the lines the recovery copy keeps per entry: they must be the lines of every
// entry as it is at Save, whatever changed since they were made, and the copy still gets them.
#include <functional>

#include "bodytestcase.h"
#include "files/csv.h"
#include "mainframe/recoverykeeper.h"

using Change = std::function<void(Body &, const QList<ScheduleEntry *> &)>;
Q_DECLARE_METATYPE(Change)

class TestSavedLines : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init() { setUpBody(); }
    void cleanup() { tearDownBody(); }

    void saveWritesEachEntryAsItIsNow_data();
    void saveWritesEachEntryAsItIsNow();
};

namespace
{
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}
} // namespace

void TestSavedLines::saveWritesEachEntryAsItIsNow_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("inCopy"); // a text the recovery copy holds after Save
    QTest::newRow("nothing") << Change() << QStringLiteral("b");
    QTest::newRow("a field") << Change([](Body &, const QList<ScheduleEntry *> &es) {
        es[1]->setText(EntryField::SampleId, QStringLiteral("renamed"));
    }) << QStringLiteral("renamed");
    QTest::newRow("a text with a comma and quotes")
        << Change([](Body &, const QList<ScheduleEntry *> &es) {
               es[0]->setText(EntryField::Comment, QStringLiteral("x, \"y\""));
           })
        << QStringLiteral("\"x, \"\"y\"\"\"");
    QTest::newRow("unchecked") << Change([](Body &, const QList<ScheduleEntry *> &es) {
        es[2]->setExec(false);
    }) << Csv::UncheckedMark;
    QTest::newRow("cut") << Change([](Body &body, const QList<ScheduleEntry *> &es) {
        emit body.scheduleList()->formOf(es[0])->cut();
    }) << QStringLiteral("c");
    QTest::newRow("added") << Change([](Body &body, const QList<ScheduleEntry *> &) {
        body.findChild<QPushButton *>("NewAtBottom")->click();
        body.schedule().last()->setText(EntryField::SampleId, QStringLiteral("added"));
    }) << QStringLiteral("added");
}

void TestSavedLines::saveWritesEachEntryAsItIsNow()
{
    QFETCH(Change, change);
    QFETCH(QString, inCopy);
    const QList<ScheduleEntry *> es{addAtBottom("a"), addAtBottom("b"), addAtBottom("c")};
    RecoveryKeeper *keeper = m_body->recoveryKeeper();
    QVERIFY(keeper->saveNow()); // the lines are made and kept
    if (change)
        change(*m_body, es);

    const QString saved = m_dir.filePath(QStringLiteral("saved.csv"));
    QVERIFY(m_body->saveScheduleFile(saved));
    const QString made = m_dir.filePath(QStringLiteral("made.csv"));
    Csv csv;
    QVERIFY(csv.writeCsv(made, m_body->schedule()));
    QCOMPARE(bytesOf(saved), bytesOf(made));
    QVERIFY(bytesOf(saved).contains(inCopy.toUtf8()));

    // Save took the lines the copy had not written yet: the copy writes them all the same.
    QVERIFY(keeper->saveNow());
    QCOMPARE(bytesOf(keeper->sessionFile()), bytesOf(made));
}

QTEST_MAIN(TestSavedLines)
#include "tst_savedlines.moc"
