// tarvo-server [--host 127.0.0.1] [--port 6057] --keys DIR [--challenge TEXT] [--auth-timeout MS]
//                [--lapse-login NODE]
// Prints "listening on PORT" as its first line on standard output; stops on SIGTERM/SIGINT.
#include "sim/tarvo-server/tarvoserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "sim/common/stopsignals.h"

namespace
{
// Returns the exit status so that main can end with return usage(...). Bad arguments and failed
// signal setup share this status, while a failed listen ends with 1.
int usage(const QString &why)
{
    std::fprintf(stderr,
                 "tarvo-server: %s\nusage: tarvo-server [--host ADDRESS] [--port N] --keys DIR "
                 "[--challenge TEXT] [--auth-timeout MS] [--lapse-login NODE]\n",
                 why.toLocal8Bit().constData());
    return 64;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Address to listen on."), QStringLiteral("ADDRESS"),
         QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
         QStringLiteral("N"), QStringLiteral("6057")},
        {QStringLiteral("keys"), QStringLiteral("Folder of NODE.key files."),
         QStringLiteral("DIR")},
        {QStringLiteral("challenge"),
         QStringLiteral("Send this challenge instead of a random one."), QStringLiteral("TEXT")},
        {QStringLiteral("auth-timeout"),
         QStringLiteral("Close a connection that sends no key within MS milliseconds."),
         QStringLiteral("MS"), QStringLiteral("30000")},
        {QStringLiteral("lapse-login"),
         QStringLiteral("Take NODE's first key as come too late: close that connection."),
         QStringLiteral("NODE")},
    });
    // parse() only reports an error and leaves the message and exit status to usage(); process()
    // would print and exit by itself.
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    TarvoServer::Options options;
    options.keysDir = parser.value(QStringLiteral("keys"));
    // The empty name needs its own test: --keys has no default, and QDir takes an empty path as
    // the current directory, which exists.
    if (options.keysDir.isEmpty() || !QDir(options.keysDir).exists())
        return usage(QStringLiteral("--keys must name an existing folder"));
    options.challenge = parser.value(QStringLiteral("challenge"));
    bool ok = false;
    options.authTimeoutMs = parser.value(QStringLiteral("auth-timeout")).toInt(&ok);
    // toInt clears ok for text such as "5s" and for numbers beyond the int range; 0 and negative
    // values parse well and are refused by the second test.
    if (!ok || options.authTimeoutMs <= 0)
        return usage(QStringLiteral("--auth-timeout must be a positive number of milliseconds"));
    options.lapseNode = parser.value(QStringLiteral("lapse-login"));
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    // The range is tested before the cast to quint16 below, which would turn 65536 into 0 and so
    // ask for any free port.
    if (!ok || port > 65535)
        return usage(QStringLiteral("--port must be 0 to 65535"));
    const QString hostText = parser.value(QStringLiteral("host"));
    QHostAddress host;
    // setAddress reads numeric addresses and looks up no names, so localhost is mapped here by
    // hand to the IPv4 loopback address.
    if (hostText == QLatin1String("localhost"))
        host = QHostAddress(QHostAddress::LocalHost);
    else if (!host.setAddress(hostText))
        return usage(QStringLiteral("--host must be an IP address or localhost"));

    // The callback only ends the event loop; the connections are closed by stop() after exec() has
    // returned.
    if (!stopOnSignals(&app, [&app] { app.quit(); }))
        return usage(QStringLiteral("cannot set up signal handling"));

    TarvoServer server(options);
    if (!server.listen(host, quint16(port))) {
        std::fprintf(stderr, "tarvo-server: cannot listen on %s:%u: %s\n",
                     hostText.toLocal8Bit().constData(), port,
                     server.errorString().toLocal8Bit().constData());
        return 1;
    }
    // Prints the port really bound, which differs from the option when that is 0. Standard output
    // into a pipe is buffered in blocks, so without the flush a parent process waiting for this
    // line would not get it while the event loop runs.
    std::printf("listening on %u\n", unsigned(server.port()));
    std::fflush(stdout);
    const int status = app.exec();
    server.stop();
    return status;
}
