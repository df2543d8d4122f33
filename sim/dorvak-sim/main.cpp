// dorvak-sim: our stand-in for the measurement program, a node of the message server
// that takes the remote commands, answers them and reports moves and measurements.
#include "sim/dorvak-sim/simnode.h"
#include "sim/dorvak-sim/simoptions.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}
} // namespace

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

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &node, [&node, notifier] {
            notifier->setEnabled(false);
            node.shutdown();
        });
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);

    QObject::connect(&node, &SimNode::finished, &app, [](int code) { QCoreApplication::exit(code); });
    node.start();
    return app.exec();
}
