/*
 * Answers -check and -rehearse on the console and turns the outcome into an exit status.
 * checkMain() settles the file name first, then fills the shared configuration, the X-ray database
 * and the configured tables, and then lets a ScheduleCheck load and report the schedule. When a
 * rehearsal is asked for and the schedule can run, the same ScheduleCheck goes on to Rehearsal,
 * whose status is returned.
 */
#include "app/checkmain.h"

#include <QCoreApplication>

#include <cstdio>

#include "app/rehearsal.h"
#include "app/schedulecheck.h"
#include "app/translations.h"
#include "config/configstore.h"
#include "config/tables.h"
#include "xray/xraydatabase.h"

namespace
{
// Gives the free functions here a tr() in the translation context of ScheduleCheck.
struct CheckTexts {
    Q_DECLARE_TR_FUNCTIONS(ScheduleCheck)
};

void printLine(const QString &line)
{
    // Flushed line by line, so that a reader behind a pipe sees progress while a rehearsal is
    // still waiting.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

QString checkHelpText()
{
    return CheckTexts::tr(
        "  -check FILE             check a schedule without a window or a connection: its\n"
        "                          errors and warnings by line, the estimated run and the\n"
        "                          operator actions ahead; exit status 0 it can run (with\n"
        "                          warnings -autorun needs -accept-warnings), 1 it cannot\n"
        "  -rehearse               with -check FILE or -load FILE: run it against the\n"
        "                          stand-in server and target at high speed and print the\n"
        "                          night's timeline; exit status as with -autorun\n");
}

bool checkRequested(const ConfigStore &args)
{
    return args.contains(QStringLiteral("-check")) || args.contains(QStringLiteral("-rehearse"));
}

int checkMain(int argc, char **argv, const ConfigStore &args)
{
    QCoreApplication app(argc, argv);
    Translations translations;
    translations.install(app, args.contains(QStringLiteral("-e")));

    // -check names the file; a rehearsal alone takes the one -load names.
    const bool rehearse = args.contains(QStringLiteral("-rehearse"));
    QString file;
    // -check wins when both are given, and a -check without a name does not fall back on -load.
    if (args.contains(QStringLiteral("-check")))
        file = args.exactValue(QStringLiteral("-check"));
    else if (args.contains(QStringLiteral("-load")))
        file = args.exactValue(QStringLiteral("-load"));
    if (file.isEmpty()) {
        printLine(rehearse
                      ? CheckTexts::tr("-rehearse needs a schedule: -check FILE or -load FILE.")
                      : CheckTexts::tr("-check needs the name of a schedule file."));
        return 1;
    }

    ConfigStore &config = ConfigStore::instance();
    // The command line is read before configFileName() is asked for, because -c can name the file.
    config.parseArgs(argc, argv);
    if (!config.readFile(config.configFileName()))
        printLine(CheckTexts::tr("Note: the configuration file [%1] could not be read; every "
                                 "setting takes its default.")
                      .arg(config.configFileName()));
    loadXrayDataBaseOrExit();
    // Has to precede check.load(), which plans the run with ConfiguredTables::instance().
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));

    ScheduleCheck check(config);
    check.load(file);
    for (const QString &line : check.reportLines(file))
        printLine(line);
    // With -rehearse this branch is reached only when the schedule cannot run, so the status is
    // then 1.
    if (!check.canRun() || !rehearse) {
        const int status = check.canRun() ? 0 : 1;
        // What would stop the run before its first entry: the rehearsal would show no more.
        if (rehearse)
            printLine(check.errorCount() > 0
                          ? CheckTexts::tr("Rehearsal: not run: Start would be refused: %1")
                                .arg(check.refusal())
                          : CheckTexts::tr("Rehearsal: not run: there is nothing to measure."));
        printLine(CheckTexts::tr("Check: exit status %1.").arg(status));
        return status;
    }
    return Rehearsal(config, check, printLine).run(file);
}
