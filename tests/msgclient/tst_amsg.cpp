/*
 * Checks how one protocol line becomes an AMsg and how an AMsg line is built back into bytes.
 * Parsing rows feed a line to parse() and compare the split address, the kind, the name and the
 * parameters. Building rows go the other way, from node, channel, destination and body to a line,
 * and then to bytes with a line end. The table-driven tests take their rows from the function of
 * the same name ending in _data, so a new case is usually one more row and no new code.
 */
#include "msgclient/amsg.h"

#include <QMetaType>
#include <QTest>

// Qt Test finds the tests through the private slots, so a function moved out of that section stops
// running without an error. A slot X is run once per row that X_data adds.
class tst_AMsg : public QObject
{
    Q_OBJECT
private slots:
    void addressParts_data();
    void addressParts();
    void notValid_data();
    void notValid();
    void kinds_data();
    void kinds();
    void params_data();
    void params();
    void lineEndsRemovedEverywhere();
    void reparseForgetsPreviousLine();
    void building_data();
    void building();
    void encodingLatin1_data();
    void encodingLatin1();
    void decodingUtf8();
    void metaTypeByName();
};

void tst_AMsg::addressParts_data()
{
    // The eight expected strings are compared by position with the list built in addressParts(),
    // so their order must match there and here.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>(
        "expected"); // from, fromNode, fromCh, fromName, to, toNode, toCh, toName

    QTest::newRow("command to a channel")
        << "Pelmot>Dorvak.remote RemoteOn"
        << QStringList{"Pelmot",        "Pelmot", "",       "Pelmot",
                       "Dorvak.remote", "Dorvak", "remote", "Dorvak.remote"};
    QTest::newRow("channel with dots")
        << "a.x.y>b.c cmd" << QStringList{"a.x.y", "a", "x.y", "a.x.y", "b.c", "b", "c", "b.c"};
    // "a." is split at the first dot into node "a" and an empty channel. The address as written
    // keeps its dot, while the name is put together without one and becomes "a".
    QTest::newRow("trailing dot keeps from, drops it from name")
        << "a.>b. cmd" << QStringList{"a.", "a", "", "a", "b.", "b", "", "b"};
    QTest::newRow("header begins with >")
        << ">b cmd" << QStringList{"", "", "", "", "b", "b", "", "b"};
    // The header is split at the first > and the rest stays whole, so "a>b>c" gives from "a" and
    // to "b>c".
    QTest::newRow("second > belongs to destination")
        << "a>b>c cmd" << QStringList{"a", "a", "", "a", "b>c", "b>c", "", "b>c"};
    QTest::newRow("leading blanks before header")
        << "  a>b cmd" << QStringList{"a", "a", "", "a", "b", "b", "", "b"};
}

void tst_AMsg::addressParts()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    AMsg m;
    QVERIFY(m.parse(line));
    QVERIFY(m.valid);
    const QStringList got{m.from, m.fromNode, m.fromCh, m.fromName,
                          m.to,   m.toNode,   m.toCh,   m.toName};
    QCOMPARE(got, expected);
}

// A line is valid when its first item contains > and something follows that item, if just a blank.
// The header column shows what parse() still stores for a line it rejects.
void tst_AMsg::notValid_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("header");
    QTest::newRow("header only") << "a>b"
                                 << "a>b";
    QTest::newRow("header only with line end") << "a>b\r\n"
                                               << "a>b";
    QTest::newRow("no > in first item") << "ab cmd x"
                                        << "ab";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    // Quotes make an item even with nothing in it, so the header here is the empty string and
    // "cmd" is not moved up into its place.
    QTest::newRow("quoted empty header") << "\"\" cmd"
                                         << "";
}

// A failed parse still fills in the header, yet leaves the kind at None and the name and
// parameters empty.
void tst_AMsg::notValid()
{
    QFETCH(QString, line);
    QFETCH(QString, header);
    AMsg m;
    QVERIFY(!m.parse(line));
    QVERIFY(!m.valid);
    QCOMPARE(m.type, MsgType::None);
    QCOMPARE(m.header, header);
    QVERIFY(m.msgName.isEmpty());
    QVERIFY(m.params.isEmpty());
}

void tst_AMsg::kinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<MsgType>("type");
    QTest::addColumn<QString>("msgName");
    QTest::newRow("answer") << "Pelmot>Dorvak @IsBusy 0" << MsgType::Answer << "IsBusy";
    QTest::newRow("event") << "Pelmot>System _ChangedIsBusy 1" << MsgType::Event << "ChangedIsBusy";
    QTest::newRow("command") << "Pelmot>Dorvak.remote RemoteOn" << MsgType::Command << "RemoteOn";
    QTest::newRow("@ alone") << "a>b @" << MsgType::Answer << "";
    QTest::newRow("_ alone") << "a>b _" << MsgType::Event << "";
    // One prefix character is taken off, so "@_x" is an answer named "_x" and not an event.
    QTest::newRow("only the first prefix is dropped") << "a>b @_x" << MsgType::Answer << "_x";
    QTest::newRow("prefix inside is a command") << "a>b x@y" << MsgType::Command << "x@y";
    // The blank after the header starts a second item that is empty, which is enough for a valid
    // command without a name. Without that blank, "a>b" is rejected in notValid_data().
    QTest::newRow("header and one blank") << "a>b " << MsgType::Command << "";
}

void tst_AMsg::kinds()
{
    QFETCH(QString, line);
    QFETCH(MsgType, type);
    QFETCH(QString, msgName);
    AMsg m;
    QVERIFY(m.parse(line));
    QCOMPARE(m.type, type);
    QCOMPARE(m.msgName, msgName);
}

// paramText is the line after the message name and body is the line after the header. Both keep
// the leading separator and the inner blanks, while params holds the split items.
void tst_AMsg::params_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("paramText");
    QTest::addColumn<QString>("body");

    QTest::newRow("none") << "a>b cmd" << QStringList{} << ""
                          << " cmd";
    QTest::newRow("two") << "a>b cmd 1  two" << QStringList{"1", "two"} << " 1  two"
                         << " cmd 1  two";
    // The two blanks after x act as one separator with an empty item behind it, giving "x" and "".
    // Code that counts parameters sees two here.
    QTest::newRow("trailing blanks add an empty parameter")
        << "a>b cmd x  " << QStringList{"x", ""} << " x  "
        << " cmd x  ";
    // Blanks inside quotes do not separate and are not folded, and the quotes are dropped from the
    // item. paramText and body keep the quotes as they were written.
    QTest::newRow("quoted keeps blanks")
        << "a>b SetXafsMeasComment \"Cu foil  300K\" 2" << QStringList{"Cu foil  300K", "2"}
        << " \"Cu foil  300K\" 2"
        << " SetXafsMeasComment \"Cu foil  300K\" 2";
    QTest::newRow("quoted empty") << "a>b cmd \"\" z" << QStringList{"", "z"} << " \"\" z"
                                  << " cmd \"\" z";
    QTest::newRow("tabs separate") << "a>b\tcmd\tp" << QStringList{"p"} << "\tp"
                                   << "\tcmd\tp";
}

void tst_AMsg::params()
{
    QFETCH(QString, line);
    QFETCH(QStringList, params);
    QFETCH(QString, paramText);
    QFETCH(QString, body);
    AMsg m;
    QVERIFY(m.parse(line));
    QCOMPARE(m.params, params);
    // With no parameters firstParam must compare equal to an empty string, so it alone cannot tell
    // a missing parameter from a quoted empty one.
    QCOMPARE(m.firstParam, params.isEmpty() ? QString() : params.first());
    QCOMPARE(m.paramText, paramText);
    QCOMPARE(m.body, body);
}

// CR and LF are taken out wherever they stand, before the split. That is why "Pel\rmot" is read as
// the one name "Pelmot" and "_Ev\nEndMeas" is not cut in two.
void tst_AMsg::lineEndsRemovedEverywhere()
{
    AMsg a;
    QVERIFY(a.parse(QStringLiteral("Dorvak>Pelmot _EvEndMeas 1\r\n")));
    QCOMPARE(a.line, QStringLiteral("Dorvak>Pelmot _EvEndMeas 1"));
    QCOMPARE(a.params, QStringList{QStringLiteral("1")});

    AMsg b;
    QVERIFY(b.parse(QStringLiteral("Dorvak>Pel\rmot _Ev\nEndMeas 1")));
    QCOMPARE(b.line, QStringLiteral("Dorvak>Pelmot _EvEndMeas 1"));
    QCOMPARE(b.to, QStringLiteral("Pelmot"));
    QCOMPARE(b.msgName, QStringLiteral("EvEndMeas"));
}

// An AMsg can be used for several lines, so parse() has to reset what the line before left behind.
// The second line is rejected, which shows that the reset does not depend on success.
void tst_AMsg::reparseForgetsPreviousLine()
{
    AMsg m;
    QVERIFY(m.parse(QStringLiteral("a.c>b.d @GetBlockNum 5 6")));
    m.id = 17;
    QVERIFY(!m.parse(QStringLiteral("x>y")));
    QCOMPARE(m.type, MsgType::None);
    QVERIFY(m.params.isEmpty());
    QVERIFY(m.fromCh.isEmpty());
    // "x>y" does contain a sender, but a rejected line gets no address name from it, nor does
    // "a.c" from the first line remain.
    QVERIFY(m.fromName.isEmpty());
    QVERIFY(m.firstParam.isEmpty());
    // The id set by hand goes back to 19, the number the command table gives for a name it does
    // not know.
    QCOMPARE(m.id, 19);
}

void tst_AMsg::building_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("line");
    QTest::newRow("no channel, no dot") << "Pelmot"
                                        << ""
                                        << "Dorvak.remote"
                                        << "RemoteOn"
                                        << "Pelmot>Dorvak.remote RemoteOn";
    QTest::newRow("channel") << "Pelmot"
                             << "exec"
                             << "System"
                             << "listnodes"
                             << "Pelmot.exec>System listnodes";
    // answerBody() puts @ and eventBody() puts _ before the name. These are the prefixes that
    // parse() takes off again.
    QTest::newRow("answer body") << "Pelmot"
                                 << ""
                                 << "Dorvak" << AMsg::answerBody("IsBusy", "0")
                                 << "Pelmot>Dorvak @IsBusy 0";
    QTest::newRow("event body") << "Pelmot"
                                << ""
                                << "System" << AMsg::eventBody("ChangedIsBusy 1")
                                << "Pelmot>System _ChangedIsBusy 1";
    // An empty value adds no blank after the name. A blank left there would be read back as an
    // empty parameter.
    QTest::newRow("command without value") << "P"
                                           << ""
                                           << "D" << AMsg::commandBody("Start", "") << "P>D Start";
    QTest::newRow("command with value")
        << "P"
        << ""
        << "D" << AMsg::commandBody("SelectAtom", "29") << "P>D SelectAtom 29";
}

void tst_AMsg::building()
{
    QFETCH(QString, node);
    QFETCH(QString, channel);
    QFETCH(QString, to);
    QFETCH(QString, body);
    QFETCH(QString, line);
    QCOMPARE(AMsg::buildLine(node, channel, to, body), line);
}

// Outgoing text is Latin-1 with one \n added. A character that Latin-1 lacks becomes a single ?,
// so the line stays readable but the character is lost.
void tst_AMsg::encodingLatin1_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "a>b x" << QByteArray("a>b x\n");
    QTest::newRow("latin-1 kept") << QString::fromUtf8("a>b \xc3\xa9\xc3\xbf")
                                  << QByteArray("a>b \xe9\xff\n");
    QTest::newRow("outside latin-1")
        << QString::fromUtf8("a>b \xe8\xa9\xa6\xe6\x96\x99") << QByteArray("a>b ??\n");
    QTest::newRow("one ? for a character beyond 16 bits")
        << QString::fromUtf8("a>b \xf0\x9f\x98\x80!") << QByteArray("a>b ?!\n");
}

void tst_AMsg::encodingLatin1()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AMsg::encodeLine(line), bytes);
}

// Incoming bytes are read as UTF-8 although outgoing ones are Latin-1, so the two directions are
// not mirror images for text beyond ASCII.
void tst_AMsg::decodingUtf8()
{
    AMsg m;
    QVERIFY(m.parse(
        AMsg::decodeLine(QByteArray("Dorvak>Pelmot _EvErrRemote \xe8\xa9\xa6\xe6\x96\x99\n"))));
    QCOMPARE(m.firstParam, QString::fromUtf8("\xe8\xa9\xa6\xe6\x96\x99"));
}

void tst_AMsg::metaTypeByName()
{
    // A lookup by name finds a type once it is registered, so this call has to come before
    // fromName().
    AMsg::registerMetaType();
    const QMetaType t = QMetaType::fromName("AMsg");
    QVERIFY(t.isValid());
    QCOMPARE(t, QMetaType::fromType<AMsg>());
    AMsg m;
    m.parse(QStringLiteral("a>b @x 1"));
    const QVariant v = QVariant::fromValue(m);
    QCOMPARE(v.value<AMsg>().params, QStringList{QStringLiteral("1")});
}

QTEST_GUILESS_MAIN(tst_AMsg)
#include "tst_amsg.moc"
