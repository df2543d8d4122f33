// Takes the screenshots of docs/screenshots/ that show a run's entries and the prompt window:
// the main window in this process against our stand-in server and target, on the X display
// of DISPLAY (Xvfb), each window grabbed with ImageMagick's "import".
//   screens_runview en|ja OUTPUT_FOLDER [dark|small|scale2]
// With a look, only the main window during a run: under a dark palette, or as it opens on the
// display's screen (scripts/screenshots gives it 1366 x 768, and 1920 x 1080 at scale 2).
// scripts/screenshots runs it under Xvfb for both languages.
#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QProcess>
#include <QTranslator>

#include <cstdio>

#include "runviewfixture.h"

using namespace e2e;
using namespace runview;

namespace
{
bool grab(QWidget *w, const QString &path)
{
    for (int i = 0; i < 20; ++i)
        QTest::qWait(50); // painted through
    const int status = QProcess::execute(
        QStringLiteral("import"), {QStringLiteral("-window"), QString::number(w->winId()), path});
    std::printf("%s: %s\n", qPrintable(path), status == 0 ? "written" : "import failed");
    return status == 0;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "screens_runview: %s\n", what);
    return false;
}

// A dark desktop theme as a toolkit style hands it over: light text on dark grounds.
QPalette darkPalette()
{
    QPalette p;
    const QColor ground(0x35, 0x35, 0x35), field(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, ground);
    p.setColor(QPalette::Base, field);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text);
    return p;
}

// The main window as it opens, during a run: the first entry ended well, the second measuring.
bool shootLook(const QString &lang, const QString &out, const QString &look)
{
    if (look == QLatin1String("dark"))
        QApplication::setPalette(darkPalette());
    if (!setUpConfig())
        return fail("no configuration");
    Rig rig;
    if (!rig.startServer() || !rig.startTarget())
        return fail("the stand-ins did not start");
    QStringList rows = threeEntries();
    rows[1] = row(QStringLiteral("2"), QStringLiteral("ZnO"), QStringLiteral("Zn"),
                  QStringLiteral("ZnO_S"), QStringLiteral("Step"));
    std::unique_ptr<Body> body = openWindow(rig, rows);
    if (!body)
        return fail("the target was not reached");
    Body *b = body.get();
    if (look == QLatin1String("dark"))
        b->resize(1316, 859);
    b->show();
    QTest::qWaitForWindowExposed(b);
    widget<QPushButton>(b, "Go")->click();
    const QList<ScheduleEntry *> es = b->schedule();
    if (!waitFor(b, [&] {
            return b->runProgress()->state(es[1]) == State::Measuring &&
                   b->execCtrl()->isOn(ExecCtrl::InXAFSMeas);
        }))
        return fail("the second entry did not start");
    b->prompter()->hide();
    const QString name = look == QLatin1String("small") ? QStringLiteral("main-1366x768-%1.png")
                         : look == QLatin1String("scale2") ? QStringLiteral("main-scale2-%1.png")
                                                           : QStringLiteral("main-dark-%1.png");
    const bool ok = grab(b, QDir(out).filePath(name.arg(lang)));
    widget<QPushButton>(b, "Stop")->click();
    waitFor(b, [&] { return !b->runProgress()->isRunning(); }, false);
    return ok;
}

bool shoot(const QString &lang, const QString &out)
{
    if (!setUpConfig())
        return fail("no configuration");
    Rig rig;
    if (!rig.startServer() ||
        !rig.startTarget({QStringLiteral("--fail-start"), QStringLiteral("2")}))
        return fail("the stand-ins did not start");
    QStringList rows = threeEntries();
    // The third entry measures for several seconds: time to stop it.
    rows[2] = row(QStringLiteral("2"), QStringLiteral("ZnO"), QStringLiteral("Zn"),
                  QStringLiteral("ZnO_K"), QStringLiteral("Step"));
    std::unique_ptr<Body> body = openWindow(rig, rows);
    if (!body)
        return fail("the target was not reached");
    Body *b = body.get();
    b->resize(1316, 859);
    b->show();
    QTest::qWaitForWindowExposed(b);

    // The first entry's three prompts, as the operator sees them.
    widget<QPushButton>(b, "Go")->click();
    Prompter *prompter = b->prompter();
    if (!waitFor(
            b, [&] { return prompter->pendingCount() == 3; }, false))
        return fail("no prompts");
    prompter->move(200, 120);
    if (!grab(prompter, QDir(out).filePath(QStringLiteral("prompts-%1.png").arg(lang))))
        return false;
    // The main window says that operator actions wait (the prompt window may be hidden).
    prompter->hide();
    if (!grab(b, QDir(out).filePath(QStringLiteral("prompts-waiting-%1.png").arg(lang))))
        return false;

    // Ended well, ended in error (the target refuses the second Start), and stopped.
    const QList<ScheduleEntry *> es = b->schedule();
    if (!waitFor(b, [&] {
            return !b->runProgress()->isRunning() &&
                   b->runProgress()->state(es[1]) == State::EndedWithError;
        }))
        return fail("the second entry did not fail");
    widget<QPushButton>(b, "Resume")->click();
    if (!waitFor(b, [&] {
            return b->runProgress()->state(es[2]) == State::Measuring &&
                   b->execCtrl()->isOn(ExecCtrl::InXAFSMeas);
        }))
        return fail("the third entry did not start");
    QTest::qWait(1000);
    widget<QPushButton>(b, "Stop")->click();
    if (!waitFor(
            b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == QLatin1String("-"); },
            false))
        return fail("the run did not stop");
    return grab(b, QDir(out).filePath(QStringLiteral("run-states-%1.png").arg(lang)));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList looks{QStringLiteral("dark"), QStringLiteral("small"),
                            QStringLiteral("scale2")};
    if (args.size() < 3 || args.size() > 4 ||
        (args[1] != QLatin1String("en") && args[1] != QLatin1String("ja")) ||
        (args.size() == 4 && !looks.contains(args[3]))) {
        std::fprintf(stderr, "usage: screens_runview en|ja OUTPUT_FOLDER [dark|small|scale2]\n");
        return 64;
    }
    QTranslator translator;
    if (args[1] == QLatin1String("ja")) {
        if (!translator.load(QStringLiteral(":Vimbrel_ja_JP")))
            return fail("no Japanese catalog"), 1;
        app.installTranslator(&translator);
    }
    if (args.size() == 4)
        return shootLook(args[1], args[2], args[3]) ? 0 : 1;
    return shoot(args[1], args[2]) ? 0 : 1;
}
