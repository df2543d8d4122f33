// A child process for the "nothing lost" tests, killed by them with SIGKILL at random moments.
//   faults-child save FILE REFDIR   writes REFDIR/a.csv and REFDIR/b.csv, the schedule A to FILE,
//                                   prints "ready", then saves A and B to FILE in turn
//   faults-child log FILE COUNT     logs COUNT lines through the log window into FILE, printing
//                                   "logged K" after line K, then "done"
// Either ends by itself after 60 s, so a child whose test has gone does not stay behind.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "log/logarea.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace
{
constexpr int LifetimeMs = 60000;
constexpr int ScheduleLines = 2000;

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// One entry repeated for every line: the two versions differ in every line and in length.
QList<ScheduleEntry *> schedule(ScheduleEntry *entry)
{
    return QList<ScheduleEntry *>(ScheduleLines, entry);
}

ScheduleEntry *entryWithComment(const QString &comment)
{
    auto *e = new ScheduleEntry;
    e->fromRow(QStringList{"1", "Cu A", comment, "Cu foil", "faultA", "Cu", "K", "N", "N", "-",
                           "Quick", "Trans", "Standard", "XAFS", "", "40", "4", "eV"});
    return e;
}

int save(const QString &file, const QString &refDir)
{
    if (!ConfigStore::instance().readFile(
            QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")))
        return 1;
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(ConfigStore::instance()));
    if (!XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")))
        return 1;
    ScheduleEntry *a =
        entryWithComment(QStringLiteral("version A, \"quoted\", ") + QString(200, u'a'));
    ScheduleEntry *b = entryWithComment(QStringLiteral("version B ") + QString(300, u'b'));
    Csv csv;
    if (!csv.writeCsv(QDir(refDir).filePath(QStringLiteral("a.csv")), schedule(a)) ||
        !csv.writeCsv(QDir(refDir).filePath(QStringLiteral("b.csv")), schedule(b)) ||
        !csv.writeCsv(file, schedule(a)))
        return 1;
    say("ready");
    QElapsedTimer life;
    life.start();
    for (int k = 1; life.elapsed() < LifetimeMs; ++k) {
        if (!csv.writeCsv(file, schedule(k % 2 ? b : a)))
            return 1;
        say("saved " + QByteArray::number(k));
    }
    return 0;
}

int log(const QString &file, int count)
{
    LogArea area(nullptr, 2000);
    area.setLogFileName(file);
    area.setWriteTo(true);
    for (int k = 1; k <= count; ++k) {
        area.log(QStringLiteral("line %1 of the run").arg(k));
        say("logged " + QByteArray::number(k));
    }
    say("done");
    QTimer::singleShot(LifetimeMs, qApp, &QCoreApplication::quit);
    return qApp->exec();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("save"))
        return save(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("log"))
        return log(args[2], args[3].toInt());
    std::fputs("usage: faults-child save FILE REFDIR | log FILE COUNT\n", stderr);
    return 64;
}
