// Cost of a list that builds its rows on demand: 5,000 rows of a dummy 190-widget row (about
// the size of an entry form) set up and shown, then scrolled through page by page.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_entrylistarea
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <malloc.h>

#include <algorithm>
#include <vector>

#include "widgets/entrylistarea.h"

namespace
{
constexpr int Rows = 5000;
constexpr int Runs = 5;

// A frame of 63 columns, each a title, a field and a remark: 190 widgets with the frame.
QWidget *dummyRow(int row)
{
    auto *frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *layout = new QGridLayout(frame);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    for (int c = 0; c < 63; ++c) {
        layout->addWidget(new QLabel(QStringLiteral("Title %1").arg(c)), 0, c);
        layout->addWidget(new QLineEdit(QString::number(row)), 1, c);
        layout->addWidget(new QLabel(QStringLiteral("Opt.")), 2, c);
    }
    return frame;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
} // namespace

class BenchEntryListArea : public QObject
{
    Q_OBJECT
private slots:
    void setUpAndScroll()
    {
        std::vector<double> setUp;
        int built = 0;
        double scrollMs = 0;
        int pages = 0, mostBuilt = 0;
        // Set-up five times; the last run also scrolls through every row (one run: it is long).
        for (int run = 0; run < Runs; ++run) {
            EntryListArea area;
            area.resize(1300, 600);
            area.setFactory(dummyRow);
            area.setReleaseCheck([](int, QWidget *) { return true; });
            QElapsedTimer timer;
            timer.start();
            area.setRowCount(Rows);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            area.viewport()->repaint();
            settle();
            setUp.push_back(double(timer.nsecsElapsed()) / 1e6);
            built = area.builtCount();
            if (run + 1 < Runs)
                continue;
            QScrollBar *bar = area.verticalScrollBar();
            timer.restart();
            while (bar->value() < bar->maximum()) {
                bar->setValue(bar->value() + bar->pageStep());
                area.viewport()->repaint();
                settle();
                mostBuilt = std::max(mostBuilt, area.builtCount());
                ++pages;
            }
            scrollMs = double(timer.nsecsElapsed()) / 1e6;
        }
        qInfo("set up %d rows and show them: median %.1f ms (%d rows built)", Rows, median(setUp),
              built);
        qInfo("scroll through %d rows, %d pages: %.0f ms, %.1f ms per page (at most %d rows built "
              "at once)",
              Rows, pages, scrollMs, scrollMs / std::max(1, pages), mostBuilt);
        // One row built and shown, for comparison with a page.
        EntryListArea one;
        one.resize(1300, 600);
        one.setFactory(dummyRow);
        one.show();
        QVERIFY(QTest::qWaitForWindowExposed(&one));
        std::vector<double> build;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer timer;
            timer.start();
            one.setRowCount(1);
            one.viewport()->repaint();
            settle();
            build.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        qInfo("one dummy row built and painted: median %.2f ms", median(build));
    }

    void heapOfRowsOutOfView()
    {
        EntryListArea area;
        area.resize(1300, 600);
        area.setFactory(dummyRow);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.setRowCount(1);
        settle();
        const size_t before = mallinfo2().uordblks;
        area.setRowCount(100000);
        settle();
        const size_t after = mallinfo2().uordblks;
        qInfo("100,000 rows set up and shown: %.2f MiB of heap, %d rows built",
              double(after - before) / 1048576.0, area.builtCount());
    }
};

QTEST_MAIN(BenchEntryListArea)
#include "bench_entrylistarea.moc"
