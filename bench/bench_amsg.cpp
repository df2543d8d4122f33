// Message lines: parsing received lines into AMsg values and joining received bytes into
// lines, as the client does for every packet. Figures are lines per second on one core
// (goal: at least 1,000,000 lines/s for parsing).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "msgclient/amsg.h"
#include "msgclient/lineassembler.h"

namespace
{
// The mix a run sees: answers to the engine's commands, the target's events, server answers.
const std::vector<QString> &sampleLines()
{
    static const std::vector<QString> lines = {
        QStringLiteral("Dorvak.remote>Pelmot @SelectAtom Ok:\n"),
        QStringLiteral("Dorvak.remote>Pelmot @SetCurrentEnergy Ok:\n"),
        QStringLiteral("Dorvak>System _EvChangerMoving 0\n"),
        QStringLiteral("Dorvak>System _EvMovingCurTh 0\n"),
        QStringLiteral("Dorvak.remote>Pelmot @GetBlockNum Ok: 4\n"),
        QStringLiteral("Dorvak.remote>Pelmot @SetBlock Er: \"block 3 out of range\"\n"),
        QStringLiteral("Dorvak>System _EvStartQMeas\n"),
        QStringLiteral("Dorvak>System _EvEndQMeas\n"),
        QStringLiteral("System>Pelmot @listnodes Ok: System Pelmot Dorvak\n"),
        QStringLiteral("Dorvak.remote>Pelmot @SetXafsFileName Ok: \"sample 12 Cu-K.dat\"\n"),
    };
    return lines;
}

QByteArray sampleStream(int copies)
{
    QByteArray stream;
    for (int i = 0; i < copies; ++i)
        for (const QString &line : sampleLines())
            stream += line.toUtf8();
    return stream;
}

void BM_AMsgParse(benchmark::State &state)
{
    const auto &lines = sampleLines();
    AMsg msg;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(msg.parse(lines[i]));
        if (++i == lines.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("lines");
}
BENCHMARK(BM_AMsgParse);

// Bytes arriving in packets of the given size, cut at any place, joined into lines.
void BM_LineAssembly(benchmark::State &state)
{
    const QByteArray stream = sampleStream(100);
    const qsizetype packet = state.range(0);
    const int linesPerStream = 100 * int(sampleLines().size());
    LineAssembler assembler;
    QByteArray line;
    for (auto _ : state) {
        int taken = 0;
        for (qsizetype pos = 0; pos < stream.size(); pos += packet) {
            assembler.append(stream.constData() + pos, std::min(packet, stream.size() - pos));
            while (assembler.takeLine(line))
                ++taken;
        }
        if (taken != linesPerStream)
            state.SkipWithError("lines lost in assembly");
    }
    state.SetItemsProcessed(state.iterations() * linesPerStream);
}
BENCHMARK(BM_LineAssembly)->Arg(17)->Arg(1460)->Arg(65536);

// What the client does per received line: assemble, decode from UTF-8, parse.
void BM_ReceivePath(benchmark::State &state)
{
    const QByteArray stream = sampleStream(100);
    const int linesPerStream = 100 * int(sampleLines().size());
    LineAssembler assembler;
    QByteArray raw;
    AMsg msg;
    for (auto _ : state) {
        for (qsizetype pos = 0; pos < stream.size(); pos += 1460) {
            assembler.append(stream.constData() + pos,
                             std::min<qsizetype>(1460, stream.size() - pos));
            while (assembler.takeLine(raw))
                benchmark::DoNotOptimize(msg.parse(AMsg::decodeLine(raw)));
        }
    }
    state.SetItemsProcessed(state.iterations() * linesPerStream);
}
BENCHMARK(BM_ReceivePath);

// The sending side: one command line built and encoded to Latin-1.
void BM_BuildAndEncode(benchmark::State &state)
{
    const QString node = QStringLiteral("Pelmot");
    const QString to = QStringLiteral("Dorvak.remote");
    const QString body = AMsg::commandBody(QStringLiteral("SetXafsFileName"),
                                           QStringLiteral("\"sample 12 Cu-K.dat\""));
    for (auto _ : state)
        benchmark::DoNotOptimize(AMsg::encodeLine(AMsg::buildLine(node, QString(), to, body)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildAndEncode);
} // namespace

BENCHMARK_MAIN();
