/*
 * Turns the command line into the settings of the simulated target. parseSimOptions() lets Qt
 * split the arguments, then checks the values in a fixed order and stops at the first bad one with
 * a message in `error`. One helper reads plain counts, another collects the commands to refuse
 * into a single list that two options share. Host, port, name, time scale and the counts keep the
 * value already in the options object when they are not given, so their defaults live in the
 * struct.
 */
#include "sim/dorvak-sim/simoptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

QString simUsage()
{
    return QStringLiteral(
        "usage: dorvak-sim [--host H] [--port P] [--name NAME] [--key FILE] [--time-scale F]\n"
        "                  [--transcript FILE] [--fail-start N] [--fail-holder N]\n"
        "                  [--disconnect-after N] [--require-remote] [--reconnect]\n"
        "                  [--refuse COMMAND[:N]]... [--refuse-event COMMAND[:N]]...\n"
        "                  [--block-count TEXT] [--late-end MS] [--lose-end N]\n"
        "  --refuse COMMAND[:N]        answer \"Er: ...\" to COMMAND (a name, optionally with its\n"
        "                              first parameters: \"SetBlock 1\") without carrying it out;\n"
        "                              only the Nth such command when N is given\n"
        "  --refuse-event COMMAND[:N]  the same by an EvErrRemote event (the answer is \"Ok:\"\n"
        "                              unless --refuse names the command too)\n"
        "  --block-count TEXT          answer GetBlockNum with TEXT instead of the true count\n"
        "  --late-end MS               a measurement ended by Stop sends its end event MS ms after\n"
        "                              the Stop\n"
        "  --lose-end N                the Nth measurement started never sends its end event\n"
        "  IsBusy, on any channel, is answered 1 while a measurement runs or a stopped one has\n"
        "  not sent its end yet, else 0.\n");
}

namespace
{
// Leaves `value` alone when the option is absent, so the default of 0 survives. Text, negative
// numbers and numbers too big for an int are refused.
bool countValue(const QCommandLineParser &p, const char *name, int &value, QString &error)
{
    if (!p.isSet(QLatin1String(name)))
        return true;
    bool ok = false;
    const int v = p.value(QLatin1String(name)).toInt(&ok);
    if (!ok || v < 0) {
        error = QStringLiteral("--%1 needs a count of 0 or more, not [%2]")
                    .arg(QLatin1String(name), p.value(QLatin1String(name)));
        return false;
    }
    value = v;
    return true;
}

// "COMMAND[ PARAM...][:N]" of --refuse and --refuse-event; merged into `refusals` so that a
// command named by both is refused by answer and event.
bool refusalValues(const QCommandLineParser &p, const char *name, bool byEvent,
                   QList<TargetRefusal> &refusals, QString &error)
{
    // The greedy first group splits at the last colon: "SetBlock 1:2" gives the head "SetBlock 1"
    // and N 2. Without a colon and digits at the end the whole value is the head and nth stays 0,
    // which refuses every match.
    static const QRegularExpression nth(QStringLiteral("^(.*):(\\d+)$"));
    for (const QString &value : p.values(QLatin1String(name))) {
        TargetRefusal r;
        QString head = value;
        const QRegularExpressionMatch m = nth.match(value);
        if (m.hasMatch()) {
            head = m.captured(1);
            r.nth = m.captured(2).toInt();
        }
        r.head = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // toInt() gives 0 for a number too large for an int, so such an N is refused just like
        // ":0". A value of blanks leaves an empty head and is refused too.
        if (r.head.isEmpty() || (m.hasMatch() && r.nth < 1)) {
            error = QStringLiteral("--%1 needs COMMAND[:N] with N of 1 or more, not [%2]")
                        .arg(QLatin1String(name), value);
            return false;
        }
        // Entries are the same only if head and N both agree. "--refuse Start:2 --refuse-event
        // Start:2" makes one entry with both flags set, while "Start" and "Start:2" stay two
        // entries with their own match counts.
        auto same = std::find_if(refusals.begin(), refusals.end(), [&r](const TargetRefusal &o) {
            return o.head == r.head && o.nth == r.nth;
        });
        if (same == refusals.end())
            same = refusals.insert(refusals.end(), r);
        (byEvent ? same->byEvent : same->byAnswer) = true;
    }
    return true;
}
} // namespace

// On false `o` may be partly filled, since values are stored as they are checked; use it only
// after true with `help` unset.
bool parseSimOptions(const QStringList &arguments, SimOptions &o, QString &error, bool &help)
{
    help = false;
    QCommandLineParser p;
    // Lets "-host H" work like "--host H"; by default Qt would read the single dash as a row of
    // one-letter options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions({
        {QStringLiteral("host"), QString(), QStringLiteral("H")},
        {QStringLiteral("port"), QString(), QStringLiteral("P")},
        {QStringLiteral("name"), QString(), QStringLiteral("NAME")},
        {QStringLiteral("key"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("time-scale"), QString(), QStringLiteral("F")},
        {QStringLiteral("transcript"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("fail-start"), QString(), QStringLiteral("N")},
        {QStringLiteral("fail-holder"), QString(), QStringLiteral("N")},
        {QStringLiteral("disconnect-after"), QString(), QStringLiteral("N")},
        {QStringLiteral("require-remote"), QString()},
        {QStringLiteral("reconnect"), QString()},
        {QStringLiteral("refuse"), QString(), QStringLiteral("COMMAND[:N]")},
        {QStringLiteral("refuse-event"), QString(), QStringLiteral("COMMAND[:N]")},
        {QStringLiteral("block-count"), QString(), QStringLiteral("TEXT")},
        {QStringLiteral("late-end"), QString(), QStringLiteral("MS")},
        {QStringLiteral("lose-end"), QString(), QStringLiteral("N")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
    });
    if (!p.parse(arguments)) {
        error = p.errorText();
        return false;
    }
    // Comes before the value checks, so "--help --port x" still gives the usage.
    if (p.isSet(QStringLiteral("help"))) {
        help = true;
        return true;
    }
    if (!p.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument [%1]").arg(p.positionalArguments().first());
        return false;
    }
    if (p.isSet(QStringLiteral("host")))
        o.host = p.value(QStringLiteral("host"));
    if (p.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const uint port = p.value(QStringLiteral("port")).toUInt(&ok);
        // The range must be checked before the cast: quint16(70000) would quietly become 4464.
        if (!ok || port < 1 || port > 65535) {
            error = QStringLiteral("--port needs a number from 1 to 65535, not [%1]")
                        .arg(p.value(QStringLiteral("port")));
            return false;
        }
        o.port = quint16(port);
    }
    if (p.isSet(QStringLiteral("name")))
        o.name = p.value(QStringLiteral("name"));
    // Runs for a default name as well, and before the key file name is built from it: "T1" leads
    // to "T1.key".
    if (o.name.isEmpty() || o.name.contains(QLatin1Char('.')) ||
        o.name.contains(QLatin1Char('>')) || o.name.contains(QLatin1Char(' '))) {
        error = QStringLiteral("--name needs a node name without blanks, \".\" or \">\", not [%1]")
                    .arg(o.name);
        return false;
    }
    o.keyFile = p.isSet(QStringLiteral("key")) ? p.value(QStringLiteral("key"))
                                               : QStringLiteral("%1.key").arg(o.name);
    if (p.isSet(QStringLiteral("time-scale"))) {
        bool ok = false;
        const double f = p.value(QStringLiteral("time-scale")).toDouble(&ok);
        if (!ok || !std::isfinite(f) || f < 0 || f > 1000) {
            error = QStringLiteral("--time-scale needs a number from 0 to 1000, not [%1]")
                        .arg(p.value(QStringLiteral("time-scale")));
            return false;
        }
        o.timeScale = f;
    }
    o.transcript = p.value(QStringLiteral("transcript"));
    o.faults.requireRemote = p.isSet(QStringLiteral("require-remote"));
    o.reconnect = p.isSet(QStringLiteral("reconnect"));
    o.faults.blockCountAnswer = p.value(QStringLiteral("block-count")).trimmed();
    // An empty answer means the true count to the model, so a blank text has to be an error or the
    // option would silently do nothing.
    if (p.isSet(QStringLiteral("block-count")) && o.faults.blockCountAnswer.isEmpty()) {
        error = QStringLiteral("--block-count needs a text to answer GetBlockNum with");
        return false;
    }
    // Both calls add to the same list, which lets the second find and extend entries of the first.
    if (!refusalValues(p, "refuse", false, o.faults.refusals, error) ||
        !refusalValues(p, "refuse-event", true, o.faults.refusals, error))
        return false;
    return countValue(p, "fail-start", o.faults.failStart, error) &&
           countValue(p, "fail-holder", o.faults.failHolder, error) &&
           countValue(p, "disconnect-after", o.disconnectAfter, error) &&
           countValue(p, "late-end", o.faults.lateEndMs, error) &&
           countValue(p, "lose-end", o.faults.loseEnd, error);
}
