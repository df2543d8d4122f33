/*
 * Tests a scrolling list that creates its row widgets through a factory, near the view only, and
 * may give them up again when they are far off. Fixture shows a list exactly five rows high and
 * logs the rows its factory is asked for; Row carries the number it was built for in its name, so
 * a widget can be followed when rows move. Tests scroll or edit the list, call layOutRows() where
 * the layout must be settled at once, and compare the built widgets, their places and the focus.
 * Rows built by the Fixture's constructor, 0 to 5 for a longer list, count in the later
 * expectations.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/entrylistarea.h"

namespace
{
// Fixture's view height and the expected geometries are computed from this, so it has to be the
// height that Row asks for in sizeHint().
constexpr int RowHeight = 40;

// A row of three fields; its name tells the row it was built for.
class Row : public QWidget
{
public:
    explicit Row(int tag)
    {
        // The name is set once and stays when the list moves the widget to another row; that is
        // how a test sees which widget stands where.
        setObjectName(QStringLiteral("row%1").arg(tag));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i)
            layout->addWidget(new QLineEdit(this));
    }
    // Replaces the hint the layout would give, so the size of a row does not depend on the style
    // or font of the machine.
    QSize sizeHint() const override { return QSize(m_width, RowHeight); }
    void setWidth(int width)
    {
        m_width = width;
        // Without this the new hint would go unnoticed: it posts a layout request to the parent,
        // which the test then delivers with sendPostedEvents().
        updateGeometry();
    }
    // The fields are found in the order they were created, which is left to right. The index must
    // be 0 to 2, as at() does not accept one outside the list.
    QLineEdit *field(int i) const { return findChildren<QLineEdit *>().at(i); }

private:
    int m_width = 300;
};

struct Fixture {
    EntryListArea area;
    QList<int> builtFor;
    Fixture(int rows, int viewRows = 5)
    {
        // The factory captures this Fixture and logs into builtFor, so the list must not call it
        // once the Fixture is gone.
        area.setFactory([this](int row) {
            builtFor << row;
            return new Row(row);
        });
        // One row beyond the view is built on each side where there is one: with rows 100 to 104
        // in view, 99 to 105 are built.
        area.setBuildMargin(1);
        area.setReleaseDistance(4);
        // At a row's top the viewport shows `viewRows` rows exactly.
        const int pitch = RowHeight + area.rowSpacing();
        // Five rows have four gaps, so the last row counts without its spacing: 4 * (40 + spacing)
        // + 40, plus the frame above and below.
        area.resize(400, 2 * area.frameWidth() + (viewRows - 1) * pitch + RowHeight);
        area.setRowCount(rows);
        area.show();
        // Settles the layout now instead of waiting for the event loop, so that a test can look at
        // the rows right after construction.
        area.layOutRows();
    }
    // An empty name means that the row has no widget. Asking does not build one, unlike
    // widgetAt().
    QString nameAt(int row) const
    {
        QWidget *w = area.builtWidget(row);
        return w ? w->objectName() : QString();
    }
    // The scroll bar stops at its maximum, so a row near the end does not reach the top: row 199
    // of 200 leaves 195 to 199 in view.
    void scrollToRow(int row)
    {
        area.verticalScrollBar()->setValue(area.rowTop(row));
        area.layOutRows();
    }
};

// Ascending by row, whatever the order in which the widgets were built.
QList<int> builtRows(const EntryListArea &area)
{
    QList<int> rows;
    for (int i = 0; i < area.rowCount(); ++i)
        if (area.builtWidget(i))
            rows << i;
    return rows;
}

// Both ends are included: range(0, 5) has six numbers.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}
} // namespace

class TestEntryListArea : public QObject
{
    Q_OBJECT

private slots:
    void onlyRowsInViewAreBuilt_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrollTo");
        QTest::addColumn<QList<int>>("built");
        // Rows 0 to 4 are in view and one margin row follows below; above row 0 there is none.
        QTest::newRow("top") << 200 << 0 << range(0, 5);
        QTest::newRow("middle") << 200 << 100 << range(99, 105);
        QTest::newRow("fewer rows than the view") << 3 << 0 << range(0, 2);
        // Rows 195 to 199 are in view, with 194 as the margin row above.
        QTest::newRow("bottom") << 200 << 199 << range(194, 199);
    }
    void onlyRowsInViewAreBuilt()
    {
        QFETCH(int, rows);
        QFETCH(int, scrollTo);
        QFETCH(QList<int>, built);
        Fixture f(rows);
        // Agrees to every release. Without a check the rows 0 to 5 from the constructor would stay
        // built and spoil the expected lists.
        f.area.setReleaseCheck([](int, QWidget *) { return true; });
        f.scrollToRow(scrollTo);
        QCOMPARE(builtRows(f.area), built);
        QCOMPARE(f.area.builtCount(), built.size());
        QCOMPARE(f.area.rowHeight(), RowHeight);
        for (int row : built) {
            QCOMPARE(f.nameAt(row), QStringLiteral("row%1").arg(row));
            const QRect inViewport = f.area.builtWidget(row)->geometry();
            QCOMPARE(inViewport.height(), RowHeight);
        }
    }

    void scrollingBuildsTheNewRowsAtTheirPlace()
    {
        Fixture f(1000);
        QCOMPARE(f.area.firstRowInView(), 0);
        // Forgets the rows built at the start, so the log holds what the scrolling adds.
        f.builtFor.clear();
        f.scrollToRow(500);
        QCOMPARE(f.area.firstRowInView(), 500);
        QCOMPARE(f.builtFor, range(499, 505));
        // The first row in view sits at the top of the viewport, the next one a row lower.
        QWidget *w = f.area.builtWidget(500);
        QVERIFY(w->isVisible());
        QCOMPARE(w->y(), 0);
        QCOMPARE(f.area.builtWidget(501)->y(), RowHeight + f.area.rowSpacing());
        // Row 0 is still built, since no release check is set, and must have moved with the
        // scrolling to a negative y far above the view.
        QCOMPARE(f.area.builtWidget(0)->y(), f.area.rowTop(0) - f.area.rowTop(500));
        // Scrolling with the bar itself, as the operator does, builds too.
        f.builtFor.clear();
        // No layOutRows() follows: the change of the bar's value has to build the rows by itself.
        f.area.verticalScrollBar()->setValue(f.area.verticalScrollBar()->maximum());
        QVERIFY(f.area.builtWidget(999));
        QVERIFY(!f.builtFor.isEmpty());
    }

    void widgetsFollowTheirRows_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("firstFive");
        QTest::addColumn<int>("rows");
        // Rows 0 to 5 have widgets at the start. The two new rows 1 and 2 have none, and the old
        // rows 1 and 2 now stand at 3 and 4.
        QTest::newRow("insert two at 1")
            << "insert" << QStringList{"row0", "", "", "row1", "row2"} << 102;
        // The old rows 3 to 5 close up to 1 to 3. Row 4 is now the old row 6, which had no widget,
        // hence the empty name.
        QTest::newRow("remove 1 and 2")
            << "remove" << QStringList{"row0", "row3", "row4", "row5", ""} << 98;
        // The target is the index the row has after the move: row0 ends up at 3, with three rows
        // before it.
        QTest::newRow("move 0 to 3")
            << "move down" << QStringList{"row1", "row2", "row3", "row0", "row4"} << 100;
        QTest::newRow("move 4 to 0")
            << "move up" << QStringList{"row4", "row0", "row1", "row2", "row3"} << 100;
        QTest::newRow("take row 2")
            << "take" << QStringList{"row0", "row1", "row3", "row4", "row5"} << 99;
    }
    void widgetsFollowTheirRows()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, firstFive);
        QFETCH(int, rows);
        Fixture f(100);
        // Becomes null when the widget is deleted, which is how the test sees that a removed row
        // does not leave its widget behind.
        QPointer<QWidget> removed = f.area.builtWidget(1);
        std::unique_ptr<QWidget> taken;
        // Without a factory no row is built: only the widgets that were are seen moving.
        f.area.setFactory({});
        if (edit == "insert")
            f.area.insertRows(1, 2);
        else if (edit == "remove")
            f.area.removeRows(1, 2);
        else if (edit == "move down")
            f.area.moveRow(0, 3);
        else if (edit == "move up")
            f.area.moveRow(4, 0);
        else if (edit == "take") {
            // The list gives the widget away without a parent, so the caller has to delete it; the
            // unique_ptr does so here.
            taken.reset(f.area.takeRow(2));
            QCOMPARE(taken->objectName(), QString("row2"));
            QVERIFY(!taken->parentWidget());
        }
        QCOMPARE(f.area.rowCount(), rows);
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << f.nameAt(i);
        QCOMPARE(names, firstFive);
        // Each widget stands at its row's place.
        for (int i = 0; i < 5; ++i)
            if (QWidget *w = f.area.builtWidget(i))
                QCOMPARE(w->geometry(), QRect(w->x(), f.area.rowTop(i), w->width(), RowHeight));
        if (edit == "remove") {
            QTest::qWait(0);
            // A widget given to deleteLater() goes when its DeferredDelete event is handled, and
            // ordinary event processing may hold that back; sending this type by name forces it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!removed);
        }
    }

    void insertedRowsAreBuiltWhenAskedFor()
    {
        Fixture f(10);
        // Row 0 is in view, so its widget is expected without a call of layOutRows(). The old row
        // 0 moves to 1 and keeps its name.
        f.area.insertRows(0, 1);
        QCOMPARE(f.nameAt(0), QString("row0")); // built for the new row 0 at once: it is in view
        QCOMPARE(f.nameAt(1), QString("row0"));
        // Once in the constructor and once for the inserted row.
        QCOMPARE(f.builtFor.count(0), 2);
        // Ten rows and one inserted make 11, so 10 is the last valid row and 11 gives null.
        // widgetAt() builds a row outside the view on demand.
        QCOMPARE(f.area.widgetAt(10)->objectName(), QString("row10"));
        QCOMPARE(f.area.widgetAt(10), f.area.builtWidget(10));
        QVERIFY(!f.area.widgetAt(11));
    }

    void rowsTakeTheWidestRowsWidth_data()
    {
        QTest::addColumn<bool>("grows");
        QTest::newRow("a wider row built later") << false;
        QTest::newRow("a built row grows") << true;
    }
    void rowsTakeTheWidestRowsWidth()
    {
        QFETCH(bool, grows);
        Fixture f(100);
        // Rows 300 px wide fit into the view, so there is nothing to scroll sideways at first.
        QCOMPARE(f.area.horizontalScrollBar()->maximum(), 0);
        if (grows) {
            static_cast<Row *>(f.area.builtWidget(2))->setWidth(900);
            QCoreApplication::sendPostedEvents();
        } else {
            // The new factory serves rows built from now on. Rows 0 to 5 still hint at 300 px and
            // stay built, and the loop below expects them to be 900 px wide too.
            f.area.setFactory([](int row) {
                auto *w = new Row(row);
                w->setWidth(900);
                return w;
            });
            f.scrollToRow(50);
        }
        for (int row = 0; row < f.area.rowCount(); ++row)
            if (QWidget *w = f.area.builtWidget(row))
                QCOMPARE(w->width(), 900);
        QVERIFY(f.area.horizontalScrollBar()->maximum() >= 900 - f.area.viewport()->width());
    }

    void hundredThousandRowsBuildOnlyTheView()
    {
        Fixture f(0);
        f.area.setRowCount(100000);
        f.area.layOutRows();
        QCOMPARE(f.area.builtCount(), 6);
        f.area.ensureVisible(99999);
        QCOMPARE(f.area.lastRowInView(), 99999);
        QVERIFY(f.area.builtWidget(99999));
        // Six rows from the start are still built, as no release check is set; 99995 to 99999 and
        // the margin row 99994 make the other six.
        QCOMPARE(f.area.builtCount(), 6 + 6);
        const QRect last = f.area.builtWidget(99999)->geometry();
        QVERIFY2(f.area.viewport()->rect().contains(last), "the last row is shown whole");
    }

    void ensureVisibleScrollsTheLeast_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("in view already") << 10 << 12 << 10 << 14;
        // A first of -1 means that the first row in view is not checked; here the last one is what
        // counts.
        QTest::newRow("below: row becomes the last") << 10 << 30 << -1 << 30;
        QTest::newRow("above: row becomes the first") << 10 << 3 << 3 << 7;
        QTest::newRow("the first row") << 10 << 0 << 0 << 4;
    }
    void ensureVisibleScrollsTheLeast()
    {
        QFETCH(int, from);
        QFETCH(int, row);
        QFETCH(int, first);
        QFETCH(int, last);
        Fixture f(100);
        f.scrollToRow(from);
        f.area.ensureVisible(row);
        if (first >= 0)
            QCOMPARE(f.area.firstRowInView(), first);
        QCOMPARE(f.area.lastRowInView(), last);
        QVERIFY(f.area.viewport()->rect().contains(f.area.builtWidget(row)->geometry()));
    }

    void releaseKeepsFocusedAndRefusedRows()
    {
        Fixture f(300);
        f.area.activateWindow();
        // A widget has the focus only in an active window, so the test waits for that before it
        // sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&f.area));
        auto *focused = static_cast<Row *>(f.area.builtWidget(1));
        focused->field(0)->setFocus();
        QVERIFY(focused->field(0)->hasFocus());
        f.area.setReleaseCheck([](int row, QWidget *) { return row != 3; });
        QSignalSpy released(&f.area, &EntryListArea::rowReleased);
        f.scrollToRow(200);
        // Of the rows 0 to 5, row 1 stays because it holds the focus and row 3 because the check
        // refuses it. Rows 200 to 204 are in view, with one margin row on each side.
        QCOMPARE(builtRows(f.area), (QList<int>{1, 3} + range(199, 205)));
        QCOMPARE(released.count(), 4); // rows 0, 2, 4, 5
        QVERIFY(focused->field(0)->hasFocus());
        // Without a check nothing is released.
        Fixture kept(300);
        kept.scrollToRow(200);
        // The 6 rows from the start and the 7 around row 200.
        QCOMPARE(kept.area.builtCount(), 6 + 7);
    }

    void tabLeavesARowIntoTheNextOne_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromField");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toField");
        QTest::newRow("within a row") << true << 2 << 0 << 2 << 1;
        QTest::newRow("last field to the next row, not built") << true << 5 << 2 << 6 << 0;
        QTest::newRow("backwards out of a row") << false << 5 << 0 << 4 << 2;
        QTest::newRow("backwards to a released row") << false << 30 << 0 << 29 << 2;
    }
    void tabLeavesARowIntoTheNextOne()
    {
        QFETCH(bool, forward);
        QFETCH(int, fromRow);
        QFETCH(int, fromField);
        QFETCH(int, toRow);
        QFETCH(int, toField);
        Fixture f(100);
        // With no margin and no release distance, a row next to the view is not built in advance,
        // so Tab has to bring it in.
        f.area.setBuildMargin(0);
        f.area.setReleaseDistance(0);
        f.area.setReleaseCheck([](int, QWidget *) { return true; });
        f.area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.area));
        f.area.ensureVisible(fromRow);
        if (forward && toRow != fromRow)
            QVERIFY(!f.area.builtWidget(toRow));
        // For row 30, ensureVisible() puts rows 26 to 30 in view; scrolling row 30 to the top then
        // moves the view to 30 to 34 and row 28 is released.
        if (fromRow > 20) {
            // Rows are built out of their order: the row above was released and comes back later.
            f.scrollToRow(fromRow);
            QVERIFY(!f.area.builtWidget(toRow - 1));
        }
        auto *row = static_cast<Row *>(f.area.widgetAt(fromRow));
        row->field(fromField)->setFocus();
        // Shift+Tab reaches a widget as Key_Backtab together with the Shift modifier, so both are
        // sent.
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
        auto *to = static_cast<Row *>(f.area.builtWidget(toRow));
        QVERIFY(to);
        QCOMPARE(QApplication::focusWidget(), to->field(toField));
        QVERIFY(f.area.viewport()->rect().contains(to->geometry()));
    }

    void tabEntersAndLeavesTheListInItsPlace()
    {
        // A window: a field above the list, the list, a field below; rows built after them.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *above = new QLineEdit(&window);
        auto *area = new EntryListArea(&window);
        auto *below = new QLineEdit(&window);
        layout->addWidget(above);
        layout->addWidget(area);
        layout->addWidget(below);
        // Qt chains the focus in the order widgets are created, so the fields of rows made from
        // here on would come after the field below; the list has to link them in at its own place.
        area->setFactory([](int row) { return new Row(row); });
        area->setRowCount(3);
        window.resize(500, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        area->layOutRows();
        // Uses widgetAt(), so the row is built if it is not yet.
        auto field = [&](int row, int i) {
            return static_cast<Row *>(area->widgetAt(row))->field(i);
        };
        above->setFocus();
        QTest::keyClick(above, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field(0, 0));
        QTest::keyClick(field(0, 0), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), above);
        field(2, 2)->setFocus();
        QTest::keyClick(field(2, 2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), below);
        QTest::keyClick(below, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), field(2, 2));
    }

    void focusedFieldIsScrolledIntoView_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("startX"); // where the list is scrolled sideways before
        // A row 1,000 px wide in a view of about 400, of three fields 300 px wide.
        QTest::newRow("right of the view") << 1 << 2 << 0;
        // Scrolled to 600, the view starts right of field 0, which ends at about 300, so the list
        // must scroll back.
        QTest::newRow("left of the view") << 1 << 0 << 600;
        QTest::newRow("below and right of the view") << 40 << 1 << 0;
    }
    void focusedFieldIsScrolledIntoView()
    {
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(int, startX);
        Fixture f(100);
        f.area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.area));
        f.area.setFactory([](int r) {
            auto *w = new Row(r);
            for (int i = 0; i < 3; ++i)
                w->field(i)->setFixedWidth(300);
            w->setWidth(1000);
            return w;
        });
        // Set again after the change of factory, before the wide rows are laid out.
        f.area.setRowCount(100);
        f.area.layOutRows();
        auto *wide = static_cast<Row *>(f.area.widgetAt(row));
        // The row just asked for may be the first wide one. The horizontal range must know its
        // width before the next line, or the bar would cut startX down to its old maximum.
        f.area.layOutRows();
        f.area.horizontalScrollBar()->setValue(startX);
        auto *target = wide->field(field);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        // Taken in viewport coordinates after the focus has moved, so it shows where the scrolling
        // has put the field.
        const QRect inView(target->mapTo(f.area.viewport(), QPoint(0, 0)), target->size());
        QVERIFY2(f.area.viewport()->rect().contains(inView),
                 qPrintable(QStringLiteral("field at %1,%2 %3 wide in a view %4 wide")
                                .arg(inView.x())
                                .arg(inView.y())
                                .arg(inView.width())
                                .arg(f.area.viewport()->width())));
    }
};

// Provides the QApplication that widgets need; a guiless main would not do.
QTEST_MAIN(TestEntryListArea)
#include "tst_entrylistarea.moc"
