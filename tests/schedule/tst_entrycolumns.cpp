// Entries stacked as the main window stacks them show every field in the same column,
// whatever their scan type, block set, texts or number.
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

#include "entryfixture.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

using EntrySetUp = std::function<void(ScheduleEdit &)>;
Q_DECLARE_METATYPE(EntrySetUp)

namespace
{
// Object names for findChild. A name belongs here only if its widget is visible in every set-up
// below, since the test fails on a missing or hidden one; BlockDefFile is therefore not among
// them.
const char *const Fields[] = {"InsertUp",     "Exec",      "Errors",     "HolderNo",
                              "SampleId",     "TargetElm", "TargetCore", "DataFile",
                              "Comment",      "RefSample", "MeasDark",   "Tuning",
                              "MonoCrystal",  "ScanType",  "MeasMode",   "BlockDefType",
                              "StdBlockType", "MeasTimes", "Blocks",     "BlockUnit"};

// The place of a widget in the list, and its width.
QPair<int, int> column(const QWidget *w, const QWidget *list)
{
    // Mapped to the list because the two entries lie in different rows and their own coordinates
    // could not be compared. Only x is taken, as y differs by row.
    return {w->mapTo(list, QPoint(0, 0)).x(), w->width()};
}

OneBlock *firstNode(const ScheduleEdit &entry, int k)
{
    // Follows the entry's scan type, so the same k can name a node of the quick set in one entry
    // and of the step set in the other.
    return entry.selectedBlocks()->node(k);
}
} // namespace

class TestEntryColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpEntryTables(); }
    void fieldsLineUpWithANewQuickEntry_data();
    void fieldsLineUpWithANewQuickEntry();
};

void TestEntryColumns::fieldsLineUpWithANewQuickEntry_data()
{
    QTest::addColumn<EntrySetUp>("setUp");
    QTest::newRow("step scan") << EntrySetUp(
        [](ScheduleEdit &e) { e.ScanType->setCurrentIndex(1); });
    QTest::newRow("step scan, user blocks") << EntrySetUp([](ScheduleEdit &e) {
        e.ScanType->setCurrentIndex(1);
        e.BlockDefType->setCurrentIndex(2);
    });
    QTest::newRow("quick scan, user blocks")
        << EntrySetUp([](ScheduleEdit &e) { e.BlockDefType->setCurrentIndex(2); });
    QTest::newRow("block file") << EntrySetUp(
        [](ScheduleEdit &e) { e.BlockDefType->setCurrentIndex(1); });
    QTest::newRow("step scan, block file") << EntrySetUp([](ScheduleEdit &e) {
        e.ScanType->setCurrentIndex(1);
        e.BlockDefType->setCurrentIndex(1);
    });
    // Texts far wider than their fields: a field that grew with its content would push its
    // neighbours out of line with the plain entry.
    QTest::newRow("long texts, large number") << EntrySetUp([](ScheduleEdit &e) {
        e.No->setText(QStringLiteral("100000"));
        e.label_3->setText(QStringLiteral("\u2248 1234 min"));
        e.HolderNo->setText(QStringLiteral("1234567890123456"));
        e.SampleId->setText(QString(80, QLatin1Char('W')));
        e.Comment->setText(QString(200, QLatin1Char('W')));
        e.DataFile->setText(QString(80, QLatin1Char('W')));
        e.MeasTimes->setText(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
        e.BlockDefFile->setText(QString(80, QLatin1Char('W')));
    });
    // The unknown element is found by validate(), so the entry is laid out with its findings on
    // show.
    QTest::newRow("errors and warnings shown") << EntrySetUp([](ScheduleEdit &e) {
        e.TargetElm->setText(QStringLiteral("Xx"));
        e.validate();
    });
}

void TestEntryColumns::fieldsLineUpWithANewQuickEntry()
{
    QFETCH(EntrySetUp, setUp);
    // As the main window holds them: one column of a grid aligned to the top.
    QWidget list;
    auto *layout = new QGridLayout(&list);
    layout->setAlignment(Qt::AlignTop);
    // Created without a parent; addWidget() below hands both to the list, which deletes them when
    // it goes out of scope.
    auto *plain = new ScheduleEdit;
    auto *other = new ScheduleEdit;
    plain->HolderNo->setText(QStringLiteral("1"));
    plain->No->setText(QStringLiteral("1"));
    other->HolderNo->setText(QStringLiteral("2"));
    other->No->setText(QStringLiteral("2"));
    // Runs before the list is shown, so the first layout already has to cope with the changed
    // entry.
    setUp(*other);
    layout->addWidget(plain, 0, 0);
    layout->addWidget(other, 1, 0);
    list.show();
    // Positions and isVisible() mean something only once the window is up and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    for (const char *name : Fields) {
        const auto *a = plain->findChild<QWidget *>(QLatin1String(name));
        const auto *b = other->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(a && b, name);
        QVERIFY2(a->isVisible() && b->isVisible(), name);
        // Compares x and width together, so a field that starts in line but is narrower fails too.
        // The message is built by hand to name the field and give all four numbers.
        if (column(a, &list) != column(b, &list))
            QFAIL(qPrintable(
                QStringLiteral(
                    "%1 at x %2, width %3 in the new entry, at x %4, width %5 in the other")
                    .arg(QLatin1String(name))
                    .arg(column(a, &list).first)
                    .arg(column(a, &list).second)
                    .arg(column(b, &list).first)
                    .arg(column(b, &list).second)));
    }
    // The block nodes of either set: a quick scan has two, start and end.
    for (int k = 0; k < 2; ++k) {
        // The plain entry stays a quick scan, so in the step scan rows this sets a quick node
        // against a step node. Nodes 0 and 1 exist in both sets.
        const QLineEdit *a = firstNode(*plain, k)->StartPos;
        const QLineEdit *b = firstNode(*other, k)->StartPos;
        QVERIFY(a->isVisible() && b->isVisible());
        QCOMPARE(column(b, &list), column(a, &list));
    }
}

QTEST_MAIN(TestEntryColumns)
#include "tst_entrycolumns.moc"
