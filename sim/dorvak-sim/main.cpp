// dorvak-sim: our stand-in for the measurement program, a node of the message server
// that takes the remote commands, answers them and reports moves and measurements.
//
//   dorvak-sim [--host 127.0.0.1] [--port 6057] [--name Dorvak] [--key NAME.key]
//              [--time-scale 1] [--transcript FILE] [--fail-start N] [--fail-holder N]
//              [--disconnect-after N] [--require-remote] [--reconnect]
//              [--refuse COMMAND[:N]]... [--refuse-event COMMAND[:N]]... [--block-count TEXT]
//              [--late-end MS] [--lose-end N]
//
// Prints "logged in as NAME" once the server has taken its key. Commands to NAME.remote
// are answered "NAME.remote>SENDER @CMD Ok:" ("Er: ..." when refused; "GetBlockNum" with
// the block count); events go out as "NAME>System _EVENT ...". Durations (seconds, times
// the time scale): monochromator move 2, holder move 3, dark measurement its set time,
// step measurement the sum of points x time over the blocks, quick the sum of the times.
// Exit status: 0 stopped by SIGTERM/SIGINT, 1 bad options, key file or transcript,
// 2 server unreachable, login refused or connection lost, 3 dropped by --disconnect-after.
#include "sim/dorvak-sim/simnode.h"
#include "sim/dorvak-sim/simoptions.h"

#include "sim/common/stopsignals.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimOptions options;
    QString error;
    bool help = false;
    if (!parseSimOptions(app.arguments(), options, error, help)) {
        std::fprintf(stderr, "dorvak-sim: %s\n%s", qPrintable(error), qPrintable(simUsage()));
        return SimNode::ExitBadSetup;
    }
    if (help) {
        std::fputs(qPrintable(simUsage()), stdout);
        return 0;
    }

    SimNode node(options);
    if (!node.init(error)) {
        std::fprintf(stderr, "dorvak-sim: %s\n", qPrintable(error));
        return SimNode::ExitBadSetup;
    }

    stopOnSignals(&app, [&node] { node.shutdown(); });

    QObject::connect(&node, &SimNode::finished, &app,
                     [](int code) { QCoreApplication::exit(code); });
    node.start();
    return app.exec();
}
