// Configuration reading: a 10,000-line configuration (a main file and five included files)
// read into a fresh store, then looked up as start-up does.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "config/configstore.h"

namespace
{
constexpr int IncludedFiles = 5;
constexpr int LinesPerInclude = 1000;
// INCLUDE lines count here too: 10000 - 5 * 1000 = 5000, so the six files together hold 10,000
// lines.
constexpr int MainLines = 10000 - IncludedFiles * LinesPerInclude;

// Settings, table rows, comments, quoted items and a comment block, as a real file has.
void writeLines(QTextStream &out, int count, int seed)
{
    for (int i = 0; i < count; ++i) {
        // The seed shifts where the ten-line cycle starts. A count that ends on case 6 or 7 would
        // leave the comment block open at the INCLUDE line that follows; seeds 0 to 4 with 999 or
        // 1000 lines end outside it.
        switch ((i + seed) % 10) {
        case 0:
            out << "# --- section " << i << " ----------------------------------------\n";
            break;
        case 1:
            out << "TARVO_PORT " << 6000 + i % 1000 << "\n";
            break;
        case 2:
            out << "Crystal Si(111) 3.13553 4000 22000 Si111 111   # row " << i << "\n";
            break;
        case 3:
            out << "CSV_FILE_LOCATION \"/data/beamline user " << i << "/schedules\"\n";
            break;
        case 4:
            out << "DARK Y YES ANY 1\n";
            break;
        case 5:
            out << "\n";
            break;
        case 6:
            out << "%COMMENT 1\n";
            break;
        case 7:
            out << "  text of a comment block that is skipped " << i << "\n";
            break;
        case 8:
            out << "%COMMENT 0\n";
            break;
        default:
            // Keys repeat within a file: with seed 0, i = 9 and i = 209 both write Key9, with
            // different values.
            out << "Key" << i % 200 << " value" << i << " \"quoted rest " << i << "\" tail\n";
            break;
        }
    }
}

// The folder is removed with dir, so this object must live as long as its files are read.
struct ConfigFiles {
    QTemporaryDir dir;
    QString mainFile;

    ConfigFiles()
    {
        mainFile = dir.filePath(QStringLiteral("config.cfg"));
        QFile main(mainFile);
        main.open(QIODevice::WriteOnly);
        QTextStream out(&main);
        for (int f = 0; f < IncludedFiles; ++f) {
            const QString name = dir.filePath(QStringLiteral("part%1.cfg").arg(f));
            QFile part(name);
            part.open(QIODevice::WriteOnly);
            // Destroyed before part at the end of each pass, which flushes the text while the file
            // is still open.
            QTextStream partOut(&part);
            writeLines(partOut, LinesPerInclude, f);
            // One line short of a fifth, since the INCLUDE line completes the share: 999 + 1 =
            // 1000.
            writeLines(out, MainLines / IncludedFiles - 1, f);
            out << "INCLUDE \"" << name << "\"\n";
        }
        // The remainder of the division, 5000 % 5 = 0 lines with these constants.
        writeLines(out, MainLines % IncludedFiles, 0);
    }
};

void BM_ReadConfig10000Lines(benchmark::State &state)
{
    ConfigFiles files;
    qsizetype entries = 0;
    for (auto _ : state) {
        // A new store per pass keeps entries from piling up; its destruction is timed as well.
        ConfigStore store;
        if (!store.readFile(files.mainFile))
            state.SkipWithError("configuration not read");
        entries = store.history().size();
        benchmark::DoNotOptimize(store.value(QStringLiteral("tarvo_port")));
        benchmark::DoNotOptimize(store.rests(QStringLiteral("Crystal")));
    }
    state.counters["entries"] = double(entries);
    // Counts lines of text, comments and blank ones included, unlike the entries counter.
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel("lines");
}
BENCHMARK(BM_ReadConfig10000Lines)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
