// The main window fits the screen it opens on, and every control in it can be reached: on a
// 1366 x 768 screen, and (a second run of this test) on 1920 x 1080 at scale factor 2.
// VIMBREL_TEST_SCREEN (WIDTHxHEIGHT, 1366x768 by default) sets the offscreen screen.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "bodyfixture.h"
#include "mainframe/body.h"
#include "widgets/screenfit.h"

// One window serves all the tests. main() fixes the screen before Qt starts, initTestCase() shows
// the window on it, and the later tests measure it, so none of them can run without that first
// step.
class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fittedSizeKeepsTheDesignWhereItFits_data();
    void fittedSizeKeepsTheDesignWhereItFits();
    void windowFitsTheScreen();
    void everyControlCanBeReached();

private:
    // Goes with the test object, which main() declares after the QApplication, so the window is
    // destroyed while the application still exists.
    std::unique_ptr<Body> m_body;
};

void TestWindowFit::initTestCase()
{
    // The tables and the setting are written before the window is constructed, so that it starts
    // with them.
    QVERIFY(setUpBodyTables());
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
    m_body = std::make_unique<Body>();
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));
    qInfo("screen %dx%d available, scale %g", m_body->screen()->availableGeometry().width(),
          m_body->screen()->availableGeometry().height(), m_body->devicePixelRatioF());
}

void TestWindowFit::fittedSizeKeepsTheDesignWhereItFits_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    // The design size is 1316 x 859. The smaller rows leave 16 free in width and 44 in height: 740
    // - 44 = 696, while the width 1316 still fits in 1366 - 16 = 1350.
    QTest::newRow("large screen") << QRect(0, 0, 2560, 1440) << QSize(1316, 859);
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 740) << QSize(1316, 696);
    // Sizes are in device-independent pixels, so 1920 x 1080 at scale 2 is 960 x 540, giving 944 x
    // 496.
    QTest::newRow("scale 2 on 1920 x 1080") << QRect(0, 0, 960, 540) << QSize(944, 496);
}

void TestWindowFit::fittedSizeKeepsTheDesignWhereItFits()
{
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    QCOMPARE(fittedWindowSize(QSize(1316, 859), available), expected);
}

void TestWindowFit::windowFitsTheScreen()
{
    const QRect available = m_body->screen()->availableGeometry();
    QVERIFY2(m_body->width() <= available.width() && m_body->height() <= available.height(),
             qPrintable(QStringLiteral("window %1x%2 on %3x%4")
                            .arg(m_body->width())
                            .arg(m_body->height())
                            .arg(available.width())
                            .arg(available.height())));
}

void TestWindowFit::everyControlCanBeReached()
{
    // Each control, once scrolled to, lies whole inside the window and on the screen.
    auto *scroll = m_body->findChild<QScrollArea *>(QStringLiteral("BodyScroll"));
    // QVERIFY returns on failure, so a missing scroll area ends the test before it is used.
    QVERIFY(scroll);
    const QRect available = m_body->screen()->availableGeometry();
    // Window, viewport and controls are all put in global coordinates, so that contains() can
    // compare them.
    const QRect window(m_body->mapToGlobal(QPoint(0, 0)), m_body->size());
    QList<QWidget *> controls;
    for (QWidget *w : m_body->findChildren<QWidget *>()) {
        // isVisibleTo() leaves out controls hidden inside the window. Names beginning with "qt_"
        // belong to the inner parts of Qt's own widgets.
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)) &&
            w->isVisibleTo(m_body.get()) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            controls << w;
    }
    // With no controls found, the loop below would pass without checking anything.
    QVERIFY(controls.size() > 20);
    for (QWidget *w : std::as_const(controls)) {
        // Controls of the entries scroll in the schedule's own list; the rest in the window.
        if (w->parentWidget() && w->parentWidget()->inherits("ScheduleEdit"))
            continue;
        const QRect inContent(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
        // Takes a centre point and a margin each way. Half the size plus one covers the whole
        // control: 100 wide gives 51 on both sides.
        scroll->ensureVisible(inContent.center().x(), inContent.center().y(),
                              inContent.width() / 2 + 1, inContent.height() / 2 + 1);
        // Lets pending moves and layout finish before the position is read.
        QCoreApplication::processEvents();
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QRect viewport(scroll->viewport()->mapToGlobal(QPoint(0, 0)),
                             scroll->viewport()->size());
        QVERIFY2(viewport.contains(at) && window.contains(at) && available.contains(at),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is out of reach")
                                .arg(w->objectName())
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())));
    }
}

// Written out in place of QTEST_MAIN because the platform variable must be set before QApplication
// is constructed.
int main(int argc, char **argv)
{
    // The offscreen platform takes its screen from a configuration file.
    const QByteArray screen = qgetenv("VIMBREL_TEST_SCREEN").isEmpty()
                                  ? QByteArray("1366x768")
                                  : qgetenv("VIMBREL_TEST_SCREEN");
    // "1366x768" gives "1366" and "768". Any other number of parts ends the run with code 2; the
    // parts go into the JSON as they are.
    const QList<QByteArray> size = screen.split('x');
    // Declared before the application, so the folder with the screen file outlives it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (size.size() != 2 || !file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + size.at(0) +
               R"(, "height": )" + size.at(1) + R"(, "logicalDpi": 96, "dpr": 1}]})");
    // Writes out what is still buffered, so that the platform finds the complete file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
