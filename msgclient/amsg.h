#pragma once
// One message line of the Tarvo protocol, taken apart, and the building of the lines
// this program sends. A plain copyable value; parsing needs no lock.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Scoped so that the short names cannot clash with platform macros (X11 defines None).
enum class MsgType : int {
    Answer = 0,  // message name begins with "@"
    Event = 1,   // message name begins with "_"
    Command = 2, // any other message name
    None = 3     // not (yet) parsed as a message
};

struct AMsg {
    bool valid = false;
    QString line;     // the received line without any "\r" or "\n"
    QString header;   // first item of line: from>to
    QString body;     // everything after the header, leading white space included
    QString from;     // header before its first ">"
    QString to;       // header after its first ">"
    QString fromNode; // from up to its first "."
    QString fromCh;   // from after its first "."
    QString fromName; // fromNode[.fromCh]
    QString toNode;
    QString toCh;
    QString toName;
    QString msgName;    // without "@" or "_"
    QString firstParam; // "" when there is no parameter
    QStringList params;
    QString paramText; // the text after the message name, as received
    MsgType type = MsgType::None;
    int id = 19; // number in the receiving client's command table; 19 = not in it

    // Fills every field from one received line and returns `valid`.
    bool parse(const QString &line);
    // An answer whose text begins with "Er:": the command it answers was refused.
    bool isRefusal() const;
    // The answer's text without the blanks around it ("Er: ...", "Ok:", a block count).
    QString answerText() const { return paramText.trimmed(); }

    // "%1>%2 %3": node[.channel]>to body.
    static QString buildLine(const QString &node, const QString &channel, const QString &to,
                             const QString &body);
    static QString answerBody(const QString &msgName, const QString &answer); // "@name answer"
    static QString eventBody(const QString &event);                           // "_event"
    static QString commandBody(const QString &cmd, const QString &value);     // "cmd[ value]"

    // A line as written to the server: Latin-1, one "?" per character outside it, then "\n".
    static QByteArray encodeLine(const QString &line);
    // A received line as text (UTF-8).
    static QString decodeLine(const QByteArray &bytes);

    // Registers the meta-type under the name "AMsg" for queued connections (idempotent).
    static void registerMetaType();

private:
    void parsePlain();
    void parseQuoted();
};

Q_DECLARE_METATYPE(AMsg)
