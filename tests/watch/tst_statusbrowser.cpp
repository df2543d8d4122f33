// The status page in a real browser: headless Chromium loads it during a run on our stand-in
// server and target and, once its script has run, shows the current entry's sample and the
// pending prompt in the page it built, in English and in Japanese. With VIMBREL_SCREENSHOTS
// set to a folder it also takes the page at desktop and phone width there.
#include <QJsonObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "../e2e/runrig.h"
#include "../e2e/windowconfig.h"
#include "config/configstore.h"
#include "config/tables.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/statusfeed.h"
#include "watch/statusboard.h"
#include "watch/statuspage.h"
#include "watch/statusserver.h"
#include "watch/statussnapshot.h"
#include "xray/xraydatabase.h"

using namespace e2e;

namespace
{
// One token for the service, the addresses and the check that the page does not show it.
const QString Token = QStringLiteral("browser-test-token-0123456789");
// The longest one browser run may take, in milliseconds, before it is ended and reported as a
// problem.
constexpr int BrowserMs = 90000;

// Gives the first of the two usual names found in PATH, or an empty string, on which
// initTestCase() fails.
QString chromium()
{
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// Runs the browser on `url` with `args`, the event loop going on meanwhile so this process
// serves the page; what it printed on standard output, empty on failure.
QByteArray runBrowser(const QString &url, const QStringList &args, QString *problem)
{
    // A fresh profile for each run, so no stored token or cache carries over from the last.
    // Declared before the process, it is removed only after the process object is gone.
    QTemporaryDir profile;
    auto browser = childProcess();
    QStringList all{
        QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-extensions"), QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-sync"), QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--lang=en-US"), QStringLiteral("--user-data-dir=") + profile.path(),
        // Long enough for the page's first requests and one refresh.
        QStringLiteral("--virtual-time-budget=5000")};
    // The address goes last, after the options of the single test.
    all << args << url;
    // Standard error goes to a file, which keeps it out of the page's text and leaves no second
    // pipe to be drained.
    browser->setStandardErrorFile(profile.filePath(QStringLiteral("stderr.txt")));
    browser->start(chromium(), all);
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Polls instead of blocking in waitForFinished(): the status server answers from this thread's
    // event loop, so the browser would wait for a page that never comes.
    while (browser->state() != QProcess::NotRunning && clock.elapsed() < BrowserMs) {
        out += browser->readAllStandardOutput();
        QTest::qWait(20);
    }
    // Picks up what was written between the last read in the loop and the end of the process.
    out += browser->readAllStandardOutput();
    if (browser->state() != QProcess::NotRunning) {
        endProcess(*browser);
        *problem = QStringLiteral("the browser did not end");
        return QByteArray();
    }
    // `problem` is written only when something went wrong, so callers pass an empty string and
    // check it before they look at the output.
    if (browser->exitCode() != 0)
        *problem = QStringLiteral("the browser ended with %1: %2")
                       .arg(browser->exitCode())
                       .arg(QString::fromUtf8(
                           fileText(profile.filePath(QStringLiteral("stderr.txt"))).right(2000)));
    return out;
}
} // namespace

// Two kinds of test: one runs the main window's Body against the rig's server and target, the
// others serve a snapshot made by hand from a StatusServer of their own.
class TestStatusBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageShowsTheRun_data();
    void pageShowsTheRun();
    void bannerStaysInViewWithPromptsPending_data();
    void bannerStaysInViewWithPromptsPending();
    void tokenInTheFragmentSurvivesAReload_data();
    void lastStateStaysWhenTheProgramHasGone_data();
    void lastStateStaysWhenTheProgramHasGone();
    void tokenInTheFragmentSurvivesAReload();

private:
    // installTranslator() does not take ownership, so the translator has to live for as long as it
    // is installed.
    std::unique_ptr<QTranslator> m_translator;
};

void TestStatusBrowser::initTestCase()
{
    // A failure here keeps Qt Test from running any of the tests, so the reason is given once.
    QVERIFY2(!chromium().isEmpty(), "chromium is not installed: run scripts/setup");
    QVERIFY(e2e::setUpWindowConfig());
    // Port 0 lets the system choose a free one; the tests read it back from the server's port().
    e2e::setConfig(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"));
    e2e::setConfig(QStringLiteral("STATUS_HTTP_TOKEN"), Token);
}

void TestStatusBrowser::pageShowsTheRun_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("English") << false;
    QTest::newRow("Japanese") << true;
}

void TestStatusBrowser::pageShowsTheRun()
{
    QFETCH(bool, japanese);
    // Installed before Body is built, so that texts made from then on are in Japanese.
    if (japanese) {
        m_translator = std::make_unique<QTranslator>();
        QVERIFY(m_translator->load(QStringLiteral(":Vimbrel_ja_JP")));
        QCoreApplication::installTranslator(m_translator.get());
    }
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(QDir::setCurrent(rig.path(QString())));
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    // The port and the folder are set before Body is built, once the rig's server has a port to
    // give.
    e2e::setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    e2e::setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    auto body = std::make_unique<Body>();
    StatusFeed *feed = body->findChild<StatusFeed *>();
    // Without a running status server the test stops here, since the address below needs its port.
    QVERIFY(feed && feed->server());
    QVERIFY(body->loadScheduleFile(rig.writeSchedule(threeEntries())));
    // The target counts as ready only after the exchange with the server, so the command is
    // awaited first and the state after it.
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    QTRY_VERIFY_WITH_TIMEOUT(body->execCtrl()->isOn(ExecCtrl::TargetReady), StartMs);

    // The first entry waits for the operator's three changes: the run stays there.
    body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(body->prompter()->prompts().size(), 3, StartMs);
    // Taken from the program instead of written out here, so the same check holds in both
    // languages.
    const QString promptText = body->prompter()->prompts().at(0)->message();
    // The board has its own copy of the prompts, which may follow a little later. The browser must
    // not load the page before they are in it.
    QTRY_COMPARE_WITH_TIMEOUT(feed->board()->snapshot().prompts.size(), 3, StartMs);

    const QString url =
        QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(feed->server()->port()).arg(Token);
    QString problem;
    const QString dom =
        QString::fromUtf8(runBrowser(url, {QStringLiteral("--dump-dom")}, &problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(dom.contains(QStringLiteral("CuO A")), qPrintable(dom.left(3000)));
    // The dump is HTML source, so the message has to be looked for in its escaped form.
    QVERIFY2(dom.contains(promptText.toHtmlEscaped()), qPrintable(dom.left(3000)));
    // The labels come in the language installed at this moment, the one the page is served in.
    const QJsonObject labels = StatusPage::labels();
    const QString waiting = labels.value(QStringLiteral("person")).toString();
    QVERIFY(dom.contains(waiting));
    // Every request of the page was answered, the token it came with included: the line
    // that says otherwise stays empty and hidden.
    QVERIFY2(dom.contains(QStringLiteral("<div class=\"offline\" id=\"offline\"></div>")),
             qPrintable(dom.mid(dom.indexOf(QStringLiteral("id=\"offline\"")) - 30, 300)));
    // The rendered table marks the entry being measured.
    QVERIFY(dom.contains(
        QStringLiteral("<tr class=\"measuring\"><td class=\"\">1</td><td class=\"\">CuO A</td>")));
    if (japanese) {
        QVERIFY(dom.contains(QStringLiteral("<html lang=\"ja\"")));
        // Shows that the translation was really found: an untranslated label would be equal to the
        // English text.
        QVERIFY(waiting != QLatin1String("WAITING FOR A PERSON"));
    } else {
        QVERIFY(dom.contains(QStringLiteral("<html lang=\"en\"")));
    }
    // The token the page came with is not part of what it shows.
    QVERIFY(!dom.contains(Token));

    // Without the variable no pictures are taken and the test ends with the checks above.
    const QString shots = qEnvironmentVariable("VIMBREL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        const QString suffix = japanese ? QStringLiteral("-ja") : QString();
        for (const auto &[name, size] :
             {std::pair{QStringLiteral("status-desktop"), QStringLiteral("1280,1100")},
              std::pair{QStringLiteral("status-phone"), QStringLiteral("390,1400")}}) {
            const QString file =
                QDir(shots).absoluteFilePath(name + suffix + QStringLiteral(".png"));
            // Every picture is a new load of the page in a new browser, so the run has to be still
            // waiting at its prompts.
            runBrowser(url,
                       {QStringLiteral("--screenshot=") + file,
                        QStringLiteral("--window-size=") + size,
                        QStringLiteral("--hide-scrollbars")},
                       &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
    // Taken out again so that the tests after this one start in English.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void TestStatusBrowser::bannerStaysInViewWithPromptsPending_data()
{
    // Width and height of the window, in the form the browser's option takes.
    QTest::addColumn<QString>("size");
    QTest::newRow("phone") << QStringLiteral("390,844");
    QTest::newRow("desktop") << QStringLiteral("1280,800");
}

void TestStatusBrowser::bannerStaysInViewWithPromptsPending()
{
    QFETCH(QString, size);
    // A long schedule measuring far down, three prompts pending.
    StatusSnapshot run;
    run.now = QDateTime::currentDateTime();
    run.run = WatchRunState::Running;
    // Numbers 1 to 59 have ended, 60 is being measured and 61 to 80 are still to come, which puts
    // the measured row far below a window of either size.
    for (int i = 1; i <= 80; ++i) {
        StatusEntry e;
        e.number = i;
        e.sample = QStringLiteral("Sample %1").arg(i);
        e.elementEdge = QStringLiteral("Cu-K");
        e.state = i < 60 ? WatchEntryState::EndedWell
                         : (i == 60 ? WatchEntryState::Measuring : WatchEntryState::NotYetRun);
        run.entries.append(e);
    }
    // Counted from 0, so 59 is the entry with number 60.
    run.current = 59;
    for (const char *what : {"IC gases", "mirror mode", "monochromator mode"})
        run.prompts.append({QString::fromLatin1(what),
                            QStringLiteral("Set the %1 now.").arg(QString::fromLatin1(what)),
                            run.now});
    StatusBoard board;
    board.update(run);
    // The page as served, with a probe that writes where things are once it has shown the run.
    const QByteArray probe = QByteArrayLiteral(
        "<script>setTimeout(function () {"
        " var b = document.getElementById('banner').getBoundingClientRect();"
        " var w = document.getElementById('tablewrap');"
        " var row = document.querySelector('tr.measuring').getBoundingClientRect();"
        " var box = w.getBoundingClientRect();"
        " document.body.setAttribute('data-probe', [window.scrollY, Math.round(b.top),"
        "  Math.round(b.bottom), window.innerHeight, w.scrollTop, Math.round(row.top - box.top),"
        "  Math.round(box.bottom - row.bottom)].join(' '));"
        "}, 3000);</script>");
    // The probe is added to the page on every request. The server holds a pointer to the board,
    // which is declared first and so outlives it.
    StatusServer server(&board, [probe] { return StatusPage::html() + probe; });
    // No token is set, so the address below goes without one.
    StatusServiceSettings settings;
    settings.enabled = true;
    settings.portText = QStringLiteral("0");
    QString why;
    QVERIFY2(server.start(settings, &why), qPrintable(why));
    QString problem;
    const QString dom = QString::fromUtf8(runBrowser(
        QStringLiteral("http://127.0.0.1:%1/").arg(server.port()),
        {QStringLiteral("--dump-dom"), QStringLiteral("--window-size=") + size}, &problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The probe leaves its numbers in an attribute of the body, where the dumped page shows them.
    // They are there only if its timer at 3000 ms fired within the 5000 ms of virtual time the
    // browser is given.
    const QRegularExpression probed(QStringLiteral("data-probe=\"([-0-9. ]+)\""));
    const QRegularExpressionMatch m = probed.match(dom);
    QVERIFY2(m.hasMatch(), qPrintable(dom.left(2000)));
    const QStringList f = m.captured(1).split(QLatin1Char(' '));
    // In order: the window's scroll position, the banner's top and bottom, the window's height,
    // the table box's scroll position, and the row's distance from the box's top and bottom.
    QCOMPARE(f.size(), 7);
    // The window is where it opened, the banner in view; the table's box shows the row.
    QCOMPARE(f.at(0).toDouble(), 0.0);
    // The whole banner has to lie between the window's top edge and its height, not just a part of
    // it.
    QVERIFY2(f.at(1).toInt() >= 0 && f.at(2).toInt() <= f.at(3).toInt(), qPrintable(m.captured(1)));
    // A scroll position above 0 means the box itself has moved down to the row. Neither distance
    // may be negative, or the row would stick out of the box.
    QVERIFY2(f.at(4).toDouble() > 0 && f.at(5).toInt() >= 0 && f.at(6).toInt() >= 0,
             qPrintable(m.captured(1)));
}

void TestStatusBrowser::tokenInTheFragmentSurvivesAReload_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::newRow("reload or bookmark with #token=") << true;
    QTest::newRow("opened without the token") << false;
}

void TestStatusBrowser::tokenInTheFragmentSurvivesAReload()
{
    QFETCH(bool, withToken);
    StatusSnapshot run;
    run.now = QDateTime::currentDateTime();
    run.run = WatchRunState::Running;
    StatusEntry e;
    e.number = 1;
    e.sample = QStringLiteral("Fragment Sample");
    e.state = WatchEntryState::Measuring;
    run.entries = {e};
    run.current = 0;
    StatusBoard board;
    board.update(run);
    // The plain page without a probe: the test looks only at what the page itself makes of the
    // address.
    StatusServer server(&board, [] { return StatusPage::html(); });
    StatusServiceSettings settings;
    settings.enabled = true;
    settings.portText = QStringLiteral("0");
    // With a token set the server asks for it, so both rows of the test meet the same protected
    // service.
    settings.token = Token.toUtf8();
    QString why;
    QVERIFY2(server.start(settings, &why), qPrintable(why));
    // What the address bar holds after the first visit: the token in the fragment only.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port()) +
                        (withToken ? QStringLiteral("#token=") + Token : QString());
    QString problem;
    const QString dom =
        QString::fromUtf8(runBrowser(url, {QStringLiteral("--dump-dom")}, &problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A piece of the page around the offline line, used only to explain a failure.
    const QString offline = dom.mid(dom.indexOf(QStringLiteral("id=\"offline\"")) - 30, 300);
    // A browser does not send the fragment to the server, so the sample can show up only if the
    // page's script reads the token there and passes it on.
    if (withToken) {
        QVERIFY2(dom.contains(QStringLiteral("Fragment Sample")), qPrintable(dom.left(3000)));
        QVERIFY2(dom.contains(QStringLiteral("<div class=\"offline\" id=\"offline\"></div>")),
                 qPrintable(offline));
    } else {
        // Nothing of the run; the page asks for the token.
        QVERIFY(!dom.contains(QStringLiteral("Fragment Sample")));
        // The same line that stays empty with the token is now shown.
        QVERIFY2(dom.contains(QStringLiteral("offline show")), qPrintable(offline));
        QVERIFY2(dom.contains(QStringLiteral("<div class=\"tokenform\" id=\"tokenform\">")),
                 qPrintable(dom.mid(dom.indexOf(QStringLiteral("tokenform")) - 30, 300)));
    }
}

void TestStatusBrowser::lastStateStaysWhenTheProgramHasGone_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("ended well") << false << false;
    QTest::newRow("stopped on an error") << true << false;
    QTest::newRow("ended well, Japanese") << false << true;
    QTest::newRow("stopped on an error, Japanese") << true << true;
}

void TestStatusBrowser::lastStateStaysWhenTheProgramHasGone()
{
    QFETCH(bool, stopped);
    QFETCH(bool, japanese);
    // Local to the test, unlike the member used above. On an early return its destructor takes it
    // out of the application.
    std::unique_ptr<QTranslator> translator;
    if (japanese) {
        translator = std::make_unique<QTranslator>();
        QVERIFY(translator->load(QStringLiteral(":Vimbrel_ja_JP")));
        QCoreApplication::installTranslator(translator.get());
    }
    // The last state an unattended run served before its program ended.
    const QDateTime now = QDateTime::currentDateTime();
    StatusSnapshot run;
    run.now = now;
    run.run = stopped ? WatchRunState::Stopped : WatchRunState::Ended;
    // An end time for the service marks the state as the last one before it goes away.
    run.serviceEnds = now.addSecs(10);
    const char *samples[] = {"CuO A", "CuO B", "ZnO"};
    for (int i = 0; i < 3; ++i) {
        StatusEntry e;
        e.number = i + 1;
        e.sample = QString::fromLatin1(samples[i]);
        e.elementEdge = i < 2 ? QStringLiteral("Cu-K") : QStringLiteral("Zn-K");
        e.dataFile = QString(e.sample).replace(u' ', u'_');
        e.estimateSec = 600;
        // The entries start 1800, 1200 and 600 s before now and take 590 s each, so the last ended
        // 10 s ago and none reaches into the future.
        e.start = now.addSecs(-1800 + i * 600);
        e.end = e.start.addSecs(590);
        e.state = WatchEntryState::EndedWell;
        run.entries.append(e);
    }
    // Turns the whole run into one that failed at its second entry: the third goes back to not yet
    // run and loses its times, and the run carries the second one's message.
    if (stopped) {
        run.entries[1].state = WatchEntryState::Error;
        run.entries[1].message = QStringLiteral("The measurement could not be started.");
        run.entries[2].state = WatchEntryState::NotYetRun;
        run.entries[2].start = run.entries[2].end = QDateTime();
        run.errorMessage = run.entries[1].message.text();
    }
    StatusBoard board;
    board.update(run);
    // Read after the translator is installed, so it is in the language of the page.
    const QString gone = StatusPage::labels().value(QStringLiteral("offline-ended")).toString();
    // The program goes away after the page's first answers: from then on nothing answers.
    const QByteArray away =
        QByteArrayLiteral("<script>setTimeout(function () { window.fetch = function () {"
                          " return Promise.reject(new TypeError('gone')); }; }, 1000);</script>");
    // The server itself goes on running. Only the page's own requests fail, because the added
    // script replaces fetch after 1000 ms, once the first answers are in.
    StatusServer server(&board, [away] { return StatusPage::html() + away; });
    StatusServiceSettings settings;
    settings.enabled = true;
    settings.portText = QStringLiteral("0");
    QString why;
    QVERIFY2(server.start(settings, &why), qPrintable(why));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    QString problem;
    const QString dom = QString::fromUtf8(runBrowser(
        url, {QStringLiteral("--dump-dom"), QStringLiteral("--window-size=390,844")}, &problem));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The name of the state is also a class of the banner: "banner stale stopped" or "banner stale
    // ended".
    const QString state = stopped ? QStringLiteral("stopped") : QStringLiteral("ended");
    const QString banner = dom.mid(dom.indexOf(QStringLiteral("id=\"banner\"")) - 40, 300);
    QVERIFY2(dom.contains(QStringLiteral("class=\"banner stale %1\"").arg(state)),
             qPrintable(banner));
    // The label has a place for the time, filled here from the same `now` as the snapshot. The
    // page must show when its state was taken, not when it was last drawn.
    const QString asOf = StatusPage::labels()
                             .value(QStringLiteral("asOf"))
                             .toString()
                             .arg(now.toString(QStringLiteral("hh:mm")));
    QVERIFY2(banner.contains(asOf), qPrintable(banner));
    QVERIFY2(dom.contains(gone.toHtmlEscaped()), qPrintable(dom.left(2000)));
    QVERIFY(dom.contains(QStringLiteral("CuO B")));

    const QString shots = qEnvironmentVariable("VIMBREL_SCREENSHOTS");
    if (!shots.isEmpty()) {
        // The name holds the state and the language, so the four rows write four files, such as
        // status-ended-phone-ja.png.
        const QString file = QDir(shots).absoluteFilePath(
            QStringLiteral("status-%1-phone%2.png").arg(state, japanese ? "-ja" : ""));
        runBrowser(url,
                   {QStringLiteral("--screenshot=") + file,
                    QStringLiteral("--window-size=390,1100"), QStringLiteral("--hide-scrollbars")},
                   &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
}

// Body is a window with buttons, so the tests need a full application and not the one without a
// GUI that the other tests use.
QTEST_MAIN(TestStatusBrowser)
#include "tst_statusbrowser.moc"
