/*
 * Tests a frame whose grid lies inside a scroll area: how its parts are nested, that it can be a
 * child of another widget, and that content higher than the frame scrolls. Rows are added through
 * the frame's Layout member.
 */
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "widgets/layoutframe.h"

class TestLayoutFrame : public QObject
{
    Q_OBJECT

private slots:
    void builtFromItsForm()
    {
        LayoutFrame frame;
        QCOMPARE(frame.objectName(), QString("LayoutFrame"));
        QCOMPARE(frame.size(), QSize(400, 300));
        QCOMPARE(frame.windowTitle(), QString("Frame"));
        QCOMPARE(frame.layout(), frame.gridLayout);
        QCOMPARE(frame.scrollArea->frameShape(), QFrame::NoFrame);
        QVERIFY(frame.scrollArea->widgetResizable());
        QCOMPARE(frame.scrollArea->widget(), frame.scrollAreaWidgetContents);
        QCOMPARE(frame.scrollAreaWidgetContents->layout(), frame.gridLayout_3);
        QCOMPARE(frame.gridLayout_3->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(frame.gridLayout_3->itemAtPosition(0, 0)->layout(), frame.Layout);
    }

    void childFrameInsideAnotherWidget()
    {
        QWidget window;
        // The parent owns the frame and deletes it with the window on the stack.
        auto *frame = new LayoutFrame(&window);
        QCOMPARE(frame->parentWidget(), &window);
        QVERIFY(!frame->isWindow());
    }

    void manyRowsScroll()
    {
        LayoutFrame frame;
        // Sixty labels need more than the 300 px the frame is high, so the vertical bar must get a
        // range.
        for (int row = 0; row < 60; ++row)
            frame.Layout->addWidget(new QLabel(QStringLiteral("entry %1").arg(row)), row, 0);
        frame.show();
        // The scroll range is settled when the frame is laid out on showing, so it is read after
        // that.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.Layout->count(), 60);
        QVERIFY(frame.scrollArea->verticalScrollBar()->maximum() > 0);
        QVERIFY(frame.scrollAreaWidgetContents->isAncestorOf(
            frame.Layout->itemAtPosition(59, 0)->widget()));
    }
};

QTEST_MAIN(TestLayoutFrame)
#include "tst_layoutframe.moc"
