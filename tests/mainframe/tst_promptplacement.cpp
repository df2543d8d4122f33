// The prompt window comes up beside the run controls, never over them, on the screen.
#include <QScreen>
#include <QTest>

#include <memory>

#include "bodyfixture.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/promptplacement.h"

// Checks where the prompt window goes, first as arithmetic, then on real windows. The table-driven
// test gives PromptPlacement::placeFor() rectangles alone and compares the point it returns; the
// last test builds a Body, has its Prompter come up and compares the two areas on the screen. Only
// that last test needs the body tables and configuration, so it sets them up itself.
class TestPromptPlacement : public QObject
{
    Q_OBJECT
private slots:
    void placeClearOfTheControls_data();
    void placeClearOfTheControls();
    void promptWindowOpensBesideTheControlRow();
};

// In the first row the controls cover y 80 to 119, so the prompts start at 120 + 8 = 128; x is the
// window's right edge less their width, 1400 - 500 = 900.
void TestPromptPlacement::placeClearOfTheControls_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<QSize>("prompts");
    QTest::addColumn<QPoint>("expected");
    // The control row spans the main window's top 40 px, below its title.
    QTest::newRow("below the controls, at the right edge")
        << QRect(0, 0, 1920, 1080) << QRect(100, 50, 1300, 800) << QSize(500, 300)
        << QPoint(900, 128);
    QTest::newRow("a maximised window on 1366 x 768")
        << QRect(0, 0, 1366, 740) << QRect(0, 0, 1366, 740) << QSize(500, 300) << QPoint(866, 78);
    // Below, 128 + 1000 would pass the screen's 1080. Beside, x is 1100 + 8 = 1108 and y the
    // controls' top, 80, where the height just fits.
    QTest::newRow("too tall to go below: beside the window")
        << QRect(0, 0, 1920, 1080) << QRect(100, 50, 1000, 800) << QSize(500, 1000)
        << QPoint(1108, 80);
    // Beside would start at 1374, off the screen, so the place below is kept although 78 + 700
    // passes 740.
    QTest::newRow("too tall, no room beside: below, where it scrolls")
        << QRect(0, 0, 1366, 740) << QRect(0, 0, 1366, 740) << QSize(500, 700) << QPoint(866, 78);
}

void TestPromptPlacement::placeClearOfTheControls()
{
    QFETCH(QRect, available);
    QFETCH(QRect, mainWindow);
    QFETCH(QSize, prompts);
    QFETCH(QPoint, expected);
    const QRect controls(mainWindow.left(), mainWindow.top() + 30, mainWindow.width(), 40);
    const QPoint at = PromptPlacement::placeFor(controls, mainWindow, prompts, available);
    QCOMPARE(at, expected);
    QVERIFY(!QRect(at, prompts).intersects(controls));
    // Only the corner is tested, since the last row runs past the bottom edge.
    QVERIFY(available.contains(QRect(at, prompts).topLeft()));
}

void TestPromptPlacement::promptWindowOpensBesideTheControlRow()
{
    QVERIFY(setUpBodyTables());
    // Set before the Body is made, so that it holds from construction on.
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
    auto body = std::make_unique<Body>();
    body->show();
    QVERIFY(QTest::qWaitForWindowExposed(body.get()));
    Prompter *prompter = body->prompter();
    prompter->addPrompt(QStringLiteral("Change the gases"), PromptICGases);
    prompter->bringUp();
    QVERIFY(QTest::qWaitForWindowExposed(prompter));
    auto *controls = body->findChild<QWidget *>(QStringLiteral("ControlRow"));
    QVERIFY(controls);
    // Mapped to the screen, because frameGeometry() of a top-level window is in screen coordinates
    // and includes the title bar.
    const QRect controlsOnScreen(controls->mapToGlobal(QPoint(0, 0)), controls->size());
    QVERIFY2(!prompter->frameGeometry().intersects(controlsOnScreen),
             qPrintable(QStringLiteral("prompts at %1,%2 %3x%4, controls at %5,%6 %7x%8")
                            .arg(prompter->frameGeometry().x())
                            .arg(prompter->frameGeometry().y())
                            .arg(prompter->frameGeometry().width())
                            .arg(prompter->frameGeometry().height())
                            .arg(controlsOnScreen.x())
                            .arg(controlsOnScreen.y())
                            .arg(controlsOnScreen.width())
                            .arg(controlsOnScreen.height())));
}

QTEST_MAIN(TestPromptPlacement)
#include "tst_promptplacement.moc"
