/*
 * Builds benchmark schedules from real ScheduleEntry objects and writes them through Csv. Each
 * entry is filled and checked before the file is written, so an entry with errors leaves no new
 * file. The tables and the X-ray database are set up once in process-wide instances.
 */
#include "bench/schedulemaker.h"

#include <QDir>
#include <QList>
#include <cstdio>
#include <memory>
#include <vector>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

void setUpScheduleTables(const QString &configFile)
{
    // The first call decides for the whole process: a later one returns at once, even with another
    // file or after a failed read.
    static bool done = false;
    if (done)
        return;
    done = true;
    // A local store, so the file's keys reach the tables but not ConfigStore::instance().
    ConfigStore config;
    if (!config.readFile(configFile))
        std::fprintf(stderr, "cannot read %s\n", qPrintable(configFile));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
}

void fillBenchEntry(ScheduleEntry &entry, int i)
{
    entry.setText(EntryField::HolderNo, QString::number(1 + i % 2));
    entry.setText(EntryField::SampleId, QStringLiteral("sample %1").arg(i + 1));
    entry.setText(EntryField::TargetElm, QStringLiteral("Cu"));
    entry.finishText(EntryField::TargetElm);
    // Three digits is a minimum width: i = 0 gives bench001.dat, i = 999 gives bench1000.dat.
    entry.setText(EntryField::DataFile,
                  QStringLiteral("bench%1.dat").arg(i + 1, 3, 10, QLatin1Char('0')));
    entry.setText(EntryField::Comment, QStringLiteral("benchmark entry %1").arg(i + 1));
    entry.validate();
}

bool writeBenchSchedule(const QString &path, int count)
{
    // Owns the entries while the list holds plain pointers; when the vector grows, the unique_ptrs
    // move but the entries stay put.
    std::vector<std::unique_ptr<ScheduleEntry>> owned;
    QList<ScheduleEntry *> entries;
    for (int i = 0; i < count; ++i) {
        owned.push_back(std::make_unique<ScheduleEntry>());
        fillBenchEntry(*owned.back(), i);
        if (owned.back()->hasErrors()) {
            std::fprintf(stderr, "entry %d has errors: %s\n", i + 1,
                         qPrintable(owned.back()->errors().join(QStringLiteral("; "))));
            return false;
        }
        entries.append(owned.back().get());
    }
    Csv csv;
    QString error;
    if (!csv.writeCsv(path, entries, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

QString setUpWindowBench(const QString &configFile, const QString &folder, const QString &name,
                         int count)
{
    setUpScheduleTables(configFile);
    ConfigStore &config = ConfigStore::instance();
    // The rest repeats the value because a line read from a file keeps everything after its key as
    // the rest.
    config.set(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("0"), QStringLiteral(" 0"));
    config.set(QStringLiteral("CSV_FILE_LOCATION"), folder, QLatin1Char(' ') + folder);
    const QString path = QDir(folder).filePath(name);
    return writeBenchSchedule(path, count) ? path : QString();
}
