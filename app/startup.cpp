#include "app/startup.h"

#include "app/checkmain.h"
#include "app/translations.h"
#include "config/configstore.h"
#include "config/tables.h"
#include "mainframe/autorun.h"
#include "mainframe/body.h"
#include "xray/xraydatabase.h"

#include <QApplication>
#include <QDebug>
#include <QPixmapCache>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace
{
// Enough for the pixmaps of the forms in view, painted again when the style asks for them.
constexpr int PixmapCacheKiB = 512;

void readConfiguration(ConfigStore &config, int argc, char **argv)
{
    config.parseArgs(argc, argv);
    config.readFile(config.configFileName()); // a missing file leaves every default
}

void installTranslation(QApplication &app, Translations &translations, const ConfigStore &config)
{
    translations.install(app, config.contains(QStringLiteral("-e")));
    //: Name of the language the interface is shown in
    qDebug().noquote() << QStringLiteral("Interface language : ") +
                              QCoreApplication::translate("Startup", "English");
}

void closeWindowsLaterForTests(QApplication &app, const QWidget &mainWindow)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VIMBREL_QUIT_AFTER_MS", &ok);
    if (!ok || ms < 0)
        return;
    QTimer::singleShot(ms, &app, [&app, &mainWindow] {
        std::printf("Shown: %s\n", qPrintable(mainWindow.isVisible() ? mainWindow.windowTitle()
                                                                     : QStringLiteral("<hidden>")));
        std::fflush(stdout);
        app.closeAllWindows();
    });
}

// "-help" is answered before any window exists, so that it works without a display.
int printHelp(int argc, char **argv, const ConfigStore &args)
{
    QCoreApplication app(argc, argv);
    Translations translations;
    translations.install(app, args.contains(QStringLiteral("-e")));
    std::fputs((AutoRun::helpText() + checkHelpText()).toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 0;
}
// "-version" needs no display either.
int printVersion()
{
    std::printf("Vimbrel %s\n", VIMBREL_VERSION);
    std::fflush(stdout);
    return 0;
}
} // namespace

int vimbrelMain(int argc, char **argv)
{
    ConfigStore args;
    args.parseArgs(argc, argv);
    if (args.contains(QStringLiteral("-version")))
        return printVersion();
    if (AutoRun::optionsFrom(args).help)
        return printHelp(argc, argv, args);
    if (checkRequested(args))
        return checkMain(argc, argv, args);
    QApplication app(argc, argv); // takes its own options out of argc/argv
    limitPixmapCache();
    Translations translations;

    ConfigStore &config = ConfigStore::instance();
    readConfiguration(config, argc, argv);
    installTranslation(app, translations, config);
    loadXrayDataBaseOrExit();
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));

    auto body = std::make_unique<Body>();
    body->show();
    QObject::connect(body.get(), &Body::closed, &app, &QApplication::closeAllWindows);
    closeWindowsLaterForTests(app, *body);

    const int code = app.exec();
    // The files are written as the window goes; the entries are left to the end of the
    // process, which frees their memory at once instead of one entry after another.
    static QObject *entriesLeftToTheEnd = nullptr;
    entriesLeftToTheEnd = body->releaseEntriesForExit();
    body.reset();
    return code;
}

void limitPixmapCache()
{
    QPixmapCache::setCacheLimit(PixmapCacheKiB);
}
