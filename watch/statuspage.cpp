/*
 * Builds the status page as one HTML text: a template read from the program's resources, with the
 * translated words written into its script as a JSON object. html() does the joining and calls
 * labels() for the words, so they follow the translation in force at the moment of the call;
 * nothing is kept between calls. Several keys in labels() are built from the state names that the
 * status replies carry, so renaming a state there means renaming its key here.
 */
#include "watch/statuspage.h"

#include <QFile>
#include <QJsonDocument>

// Makes a new object on each call, so tr() looks the texts up again after a change of translator.
// A QJsonObject holds one value per key and sorts its keys, so the order below is for the reader,
// and a key written twice would lose one of its texts.
QJsonObject StatusPage::labels()
{
    // After state-, held- and entry- comes the name given by watchRunStateName(), watchHoldName()
    // or watchEntryStateName(): "ended-well" is found under entry-ended-well. Texts with %1 or %2
    // leave here with those places still open.
    return QJsonObject{
        // The language of the page itself, as its html element names it.
        {QStringLiteral("lang"), tr("en")},
        {QStringLiteral("title"), tr("Vimbrel run status")},
        {QStringLiteral("state-idle"), tr("Idle")},
        {QStringLiteral("state-running"), tr("Running")},
        {QStringLiteral("state-held"), tr("HELD")},
        {QStringLiteral("state-stopped"), tr("Stopped")},
        {QStringLiteral("state-ended"), tr("Ended")},
        {QStringLiteral("held-server"),
         tr("The message server is away; the run goes on when it is back.")},
        {QStringLiteral("held-target"),
         tr("The measurement program is away; the run goes on when it is back.")},
        {QStringLiteral("person"), tr("WAITING FOR A PERSON")},
        {QStringLiteral("since"), tr("since")},
        // What a prompt asks for, by the name the status carries.
        {QStringLiteral("what-IC gases"), tr("IC gases")},
        {QStringLiteral("what-mirror mode"), tr("mirror mode")},
        {QStringLiteral("what-monochromator mode"), tr("monochromator mode")},
        {QStringLiteral("h-current"), tr("Current entry")},
        {QStringLiteral("h-progress"), tr("Progress")},
        {QStringLiteral("h-connection"), tr("Connection")},
        {QStringLiteral("h-lamps"), tr("Lamps")},
        {QStringLiteral("h-log"), tr("Log")},
        {QStringLiteral("h-timeline"), tr("The night along time")},
        {QStringLiteral("entry"), tr("Entry")},
        {QStringLiteral("sample"), tr("Sample")},
        {QStringLiteral("holder"), tr("Holder")},
        {QStringLiteral("elementEdge"), tr("Edge")},
        {QStringLiteral("dataFile"), tr("Data file")},
        {QStringLiteral("stage"), tr("Stage")},
        {QStringLiteral("waitsFor"), tr("Waits for")},
        {QStringLiteral("estimate"), tr("Estimate")},
        {QStringLiteral("state"), tr("State")},
        {QStringLiteral("start"), tr("Start")},
        {QStringLiteral("end"), tr("End")},
        {QStringLiteral("none"), tr("none")},
        {QStringLiteral("cut"), tr("cut", "the entry is in the cut buffer")},
        {QStringLiteral("done"), tr("ended well")},
        {QStringLiteral("errors"), tr("errors")},
        {QStringLiteral("stopped"), tr("stopped")},
        {QStringLiteral("toGo"), tr("to go")},
        {QStringLiteral("remaining"), tr("Remaining")},
        {QStringLiteral("dur-min"), tr("%1 min")},
        {QStringLiteral("dur-h"), tr("%1 h %2 min")},
        {QStringLiteral("estimatedEnd"), tr("Expected end")},
        {QStringLiteral("beamtimeEnd"), tr("Beamtime ends")},
        {QStringLiteral("firstLate"), tr("First entry that will not finish")},
        {QStringLiteral("nextAction"), tr("Next operator action")},
        {QStringLiteral("server"), tr("Message server")},
        {QStringLiteral("target"), tr("Measurement program")},
        {QStringLiteral("connected"), tr("connected")},
        {QStringLiteral("notConnected"), tr("not connected")},
        {QStringLiteral("entry-not-run"), tr("not yet run")},
        {QStringLiteral("entry-measuring"), tr("measuring")},
        {QStringLiteral("entry-ended-well"), tr("ended well")},
        {QStringLiteral("entry-error"), tr("error")},
        {QStringLiteral("entry-stopped"), tr("stopped")},
        {QStringLiteral("entry-skipped"), tr("not run (unchecked)")},
        {QStringLiteral("updated"), tr("Updated")},
        {QStringLiteral("offline"), tr("Vimbrel does not answer; trying again.")},
        {QStringLiteral("offline-ended"),
         tr("Vimbrel has ended; this is the last state it served.")},
        {QStringLiteral("offline-401"),
         tr("A token is needed, or the one given is not accepted: give it below.")},
        {QStringLiteral("offline-421"),
         tr("This address is not served: open the page at an address Vimbrel printed.")},
        {QStringLiteral("offline-503"),
         tr("The status service is busy with other viewers; trying again.")},
        {QStringLiteral("offline-http"), tr("The status service answered HTTP %1; trying again.")},
        // The last state shown once the program answers no more, and when it was so.
        {QStringLiteral("asOf"), tr("as of %1")},
        {QStringLiteral("token-ask"), tr("The token for this page:")},
        {QStringLiteral("token-button"), tr("Show the run")},
        {QStringLiteral("lastKnown"), tr("Last known: %1")},
    };
}

QByteArray StatusPage::html()
{
    // The leading colon names a Qt resource, not a file on disk.
    QFile f(QStringLiteral(":/watch/status.html"));
    // Without the resource a short fixed page goes out, untranslated, so the caller still has HTML
    // to send.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral(
            "<!DOCTYPE html><title>Vimbrel</title><p>The page is missing from this build.</p>");
    QByteArray page = f.readAll();
    // Inside a script element "</" would end it early.
    QByteArray json = QJsonDocument(labels()).toJson(QJsonDocument::Compact);
    // JSON lets a slash carry a backslash before it, so the script reads back the same text. This
    // has to be done before the labels go into the page: afterwards it would change the page's own
    // closing tags as well.
    json.replace("</", "<\\/");
    // The marker is a script comment followed by an empty object, so the template is valid script
    // at that place before the swap too. A template without the marker goes out as it was read.
    page.replace("/*LABELS*/{}", json);
    return page;
}
