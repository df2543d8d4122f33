/*
 * Checks how configuration entries are collected from command-line arguments and files and how
 * they are looked up again. Most tests write small files into a shared temporary folder, read them
 * into a fresh ConfigStore and compare its values, rests or whole history. Tables of rows cover
 * the line syntax and the option rules, while single tests cover includes, unreadable files and
 * precedence. Diagnostics are announced with ignoreMessage before the call that causes them, and a
 * test fails when an announced message does not come.
 */
#include "config/configstore.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace
{
// "key|value|rest" of every entry, in history order.
QStringList historyOf(const ConfigStore &store)
{
    QStringList lines;
    for (const ConfigStore::Entry &e : store.history())
        lines << e.key + u'|' + e.value + u'|' + e.rest;
    return lines;
}

// Passed as the default to value(), so that a missing key can be told from a key whose value is
// empty.
const QString kAbsent = QStringLiteral("<absent>");
} // namespace

class TestConfigStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Replaces a file of the same name, so rows of one test can reuse a name. It ends the whole
    // run on failure, because QVERIFY returns without a value and cannot be used in a function
    // that returns a string.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture %s", qPrintable(path));
        f.write(content);
        return path;
    }

private slots:
    void parseArgs_data();
    void parseArgs();
    void configFileName_data();
    void configFileName();
    void rootDirPrefersOption();

    void readLine_data();
    void readLine();
    void caseRulesOfLookups();
    void restsInFileOrderWithIncludesInPlace();
    void commentBlockBelongsToOneFile();
    void includeNameIsRelativeToWorkingDirectory();
    void missingFileMakesNoEntries();
    void missingIncludeIsSkipped();
    void onlyPlainFilesAreRead_data();
    void onlyPlainFilesAreRead();
    void includeCycleIsCut_data();
    void includeCycleIsCut();
    void sameFileIncludedTwiceIsReadTwice();
    void veryLongLine();
    void fileEntryReplacesOptionOfSameKey();
    void unclosedQuoteRunsToLineEnd();
};

void TestConfigStore::parseArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("file option") << QStringList{"vimbrel", "-c", "my.cfg"}
                                 << QStringList{"-c|my.cfg|my.cfg"};
    // An option without a value still makes an entry, with value and rest both empty.
    QTest::newRow("option last gets empty value")
        << QStringList{"vimbrel", "-c"} << QStringList{"-c||"};
    QTest::newRow("option followed by option")
        << QStringList{"vimbrel", "-c", "-e"} << QStringList{"-c||", "-e||"};
    // The rest runs up to the next option and joins the arguments with single blanks, while blanks
    // inside one argument stay: "/data", "x  y" and "z" give "/data x  y z".
    QTest::newRow("rest joins following arguments")
        << QStringList{"vimbrel", "-root", "/data", "x  y", "z", "-e"}
        << QStringList{"-root|/data|/data x  y z", "-e||"};
    // -5 looks like a number, so -x takes it as its value. It also starts with a dash, so it ends
    // the rest of -x, which stays empty, and opens an entry of its own with the value a.
    QTest::newRow("negative number is value and option of its own")
        << QStringList{"vimbrel", "-x", "-5", "a"} << QStringList{"-x|-5|", "-5|a|a"};
    QTest::newRow("negative fraction")
        << QStringList{"vimbrel", "-x", "-.5"} << QStringList{"-x|-.5|", "-.5||"};
    // Unlike -5 and -.5, --y is not taken as a value, so -x stays empty.
    QTest::newRow("double dash is no number")
        << QStringList{"vimbrel", "-x", "--y"} << QStringList{"-x||", "--y||"};
    // Arguments before the first option belong to no entry.
    QTest::newRow("stray arguments mean nothing")
        << QStringList{"vimbrel", "stray", "-e"} << QStringList{"-e||"};
    // The first argument is not skipped for its position: "vimbrel" leaves no entry in the other
    // rows only because it has no dash.
    QTest::newRow("program name taken when it is an option")
        << QStringList{"-odd", "v"} << QStringList{"-odd|v|v"};
    QTest::newRow("lone dash") << QStringList{"vimbrel", "-", "v"} << QStringList{"-|v|v"};
    QTest::newRow("no arguments") << QStringList{} << QStringList{};
}

void TestConfigStore::parseArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, entries);
    ConfigStore store;
    store.parseArgs(args);
    QCOMPARE(historyOf(store), entries);

    // The 8-bit argument vector is taken as UTF-8 and gives the same entries.
    QList<QByteArray> utf8;
    // The list is filled completely before any pointer is taken, and it has to outlive argv, which
    // merely points into its byte arrays.
    for (const QString &a : args)
        utf8 << a.toUtf8();
    std::vector<const char *> argv;
    for (const QByteArray &a : utf8)
        argv.push_back(a.constData());
    // Ends the vector as in main(); the terminator is not part of the count passed below.
    argv.push_back(nullptr);
    ConfigStore fromArgv;
    fromArgv.parseArgs(int(args.size()), argv.data());
    QCOMPARE(historyOf(fromArgv), entries);
}

void TestConfigStore::configFileName_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("default") << QStringList{"vimbrel"} << "config.cfg";
    QTest::newRow("-c") << QStringList{"vimbrel", "-c", "a.cfg"} << "a.cfg";
    QTest::newRow("-config") << QStringList{"vimbrel", "-config", "b.cfg"} << "b.cfg";
    // This row and the next swap the order of the two options: -config wins by its name, not by
    // coming last.
    QTest::newRow("-config wins after")
        << QStringList{"vimbrel", "-c", "a.cfg", "-config", "b.cfg"} << "b.cfg";
    QTest::newRow("-config wins before")
        << QStringList{"vimbrel", "-config", "b.cfg", "-c", "a.cfg"} << "b.cfg";
    // A -c without a name gives an empty file name and not the default; the default holds only
    // when neither option is there.
    QTest::newRow("-c last") << QStringList{"vimbrel", "-c"} << "";
    QTest::newRow("-c before option") << QStringList{"vimbrel", "-c", "-e"} << "";
    QTest::newRow("upper case is another option")
        << QStringList{"vimbrel", "-C", "a.cfg"} << "config.cfg";
    QTest::newRow("non-ASCII name") << QStringList{"vimbrel", "-c", "設定.cfg"} << "設定.cfg";
}

void TestConfigStore::configFileName()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fileName);
    ConfigStore store;
    store.parseArgs(args);
    QCOMPARE(store.configFileName(), fileName);
}

void TestConfigStore::rootDirPrefersOption()
{
    ConfigStore store;
    // With neither option nor entry the root is the home folder.
    QCOMPARE(store.rootDir(), QDir::homePath());
    // The lower-case key shows that the lookup ignores case. The third argument is the rest, which
    // starts with the blank after the key, as it does when read from a file.
    store.set("root_dir", "/from/file", " /from/file");
    QCOMPARE(store.rootDir(), QStringLiteral("/from/file"));
    // -root and root_dir are different keys, so the option wins by a rule of its own and not
    // because the last entry of a key counts.
    store.parseArgs(QStringList{"vimbrel", "-root", "/from/option"});
    QCOMPARE(store.rootDir(), QStringLiteral("/from/option"));
}

// Each row gives a whole file, the key to look up, the value expected for it and the rests of all
// its entries in file order. A rest is the text after the key, with its leading white space.
void TestConfigStore::readLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // kAbsent: no entry with that key
    QTest::addColumn<QStringList>("rests");

    QTest::newRow("key and value") << QByteArray("TARVO_PORT 6057\n") << "TARVO_PORT"
                                   << "6057" << QStringList{" 6057"};
    QTest::newRow("rest keeps white space between items")
        << QByteArray("Crystal\tSi(111)  3.13553 4000 30000 Si111\n") << "Crystal"
        << "Si(111)" << QStringList{"\tSi(111)  3.13553 4000 30000 Si111"};
    QTest::newRow("key without value is empty, not default")
        << QByteArray("NAME_ON_TARVO\n") << "NAME_ON_TARVO"
        << "" << QStringList{""};
    // The value is empty because only blanks follow the key, yet the rest keeps all three of them.
    QTest::newRow("trailing blanks stay in rest") << QByteArray("DARK   \n") << "DARK"
                                                  << "" << QStringList{"   "};
    // The line is cut at the hash sign, and the blank in front of it remains at the end of the
    // rest.
    QTest::newRow("comment dropped, blank before it kept")
        << QByteArray("TUNE No # no tuning\n") << "TUNE"
        << "No" << QStringList{" No "};
    // The later value replaces the earlier one, but both rests are kept, so a key can also serve
    // as a list.
    QTest::newRow("last line wins") << QByteArray("A 1\nA 2\n") << "A"
                                    << "2" << QStringList{" 1", " 2"};
    QTest::newRow("quoted key") << QByteArray("\"MY KEY\" v\n") << "MY KEY"
                                << "v" << QStringList{" v"};
    // The value loses its double quotes, while the rest keeps them as written.
    QTest::newRow("quoted value with blanks") << QByteArray("NAME \"a b\" c\n") << "NAME"
                                              << "a b" << QStringList{" \"a b\" c"};
    QTest::newRow("hash in double quotes") << QByteArray("NAME \"a#b\" c # gone\n") << "NAME"
                                           << "a#b" << QStringList{" \"a#b\" c "};
    // Apostrophes protect a hash sign as double quotes do, but they stay part of the value.
    QTest::newRow("hash in apostrophes") << QByteArray("NAME 'a#b' c # gone\n") << "NAME"
                                         << "'a#b'" << QStringList{" 'a#b' c "};
    // The apostrophe in "it's" has no partner, so everything up to the line end counts as quoted
    // and the hash sign starts no comment.
    QTest::newRow("odd quote hides later hash") << QByteArray("NAME it's # kept\n") << "NAME"
                                                << "it's" << QStringList{" it's # kept"};
    QTest::newRow("comment-only line")
        << QByteArray("# A 1\n   # B\n\n\t\n") << "A" << kAbsent << QStringList{};
    // The carriage return belongs to the line end; otherwise it would show up at the end of the
    // rest.
    QTest::newRow("CRLF line ends") << QByteArray("A 1\r\nB 2\r\n") << "B"
                                    << "2" << QStringList{" 2"};
    QTest::newRow("last line without line end") << QByteArray("A 1\nB 2") << "B"
                                                << "2" << QStringList{" 2"};
    // Were the mark not skipped, it would become part of the first key and TARVO_IP would not be
    // found.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFTARVO_IP host\n") << "TARVO_IP"
                                     << "host" << QStringList{" host"};
    QTest::newRow("comment block hides lines")
        << QByteArray("%COMMENT 1\nA 1\n%COMMENT 0\nB 2\n") << "A" << kAbsent << QStringList{};
    // Only " 2" is expected, as the line inside the block leaves no entry at all.
    QTest::newRow("line after comment block is read")
        << QByteArray("%COMMENT 1\nA 1\n%COMMENT 0\nA 2\n") << "A"
        << "2" << QStringList{" 2"};
    // Looking up %COMMENT finds the closing line alone: the line that opens a block makes no
    // entry, though the one that ends it does. The lower-case spelling closes the block as well.
    QTest::newRow("closing line is an entry")
        << QByteArray("%COMMENT 1\nA 1\n%comment 0\n") << "%COMMENT"
        << "0" << QStringList{" 0"};
    QTest::newRow("closing with empty value")
        << QByteArray("%COMMENT 1\nA 1\n%COMMENT\nB 2\n") << "B"
        << "2" << QStringList{" 2"};
    // Together with the row before, this shows that a block closes without a 0: an empty value or
    // other text does it too.
    QTest::newRow("closing with text") << QByteArray("%COMMENT 1\nA 1\n%COMMENT end\nB 2\n") << "B"
                                       << "2" << QStringList{" 2"};
    // The value 1 opens a block; 2 does not, so the next line is read as usual.
    QTest::newRow("value 2 starts no block") << QByteArray("%COMMENT 2\nA 1\n") << "A"
                                             << "1" << QStringList{" 1"};
    QTest::newRow("lower-case block start")
        << QByteArray("%comment 1\nA 1\n") << "A" << kAbsent << QStringList{};
    QTest::newRow("unclosed block ends with the file")
        << QByteArray("A 1\n%COMMENT 1\nA 2\n") << "A"
        << "1" << QStringList{" 1"};
    QTest::newRow("includes inside a block are skipped")
        << QByteArray("%COMMENT 1\nINCLUDE /nonexistent/x.cfg\n") << "INCLUDE" << kAbsent
        << QStringList{};
    // The last bad byte, C3, announces a second byte that never comes. Decoding must not swallow
    // what follows it or upset the next line.
    QTest::newRow("invalid UTF-8 does not disturb the next line")
        << QByteArray("NAME \xff\xfe\xc3 ok\nNEXT 1\n") << "NEXT"
        << "1" << QStringList{" 1"};
    // One bad byte becomes one replacement character, in the value and in the rest alike.
    QTest::newRow("invalid UTF-8 is replaced")
        << QByteArray("NAME a\xff\n") << "NAME" << QString("a") + QChar(0xFFFD)
        << QStringList{QString(" a") + QChar(0xFFFD)};
    QTest::newRow("UTF-8 text") << QByteArray("NAME \xe8\xa9\xa6\xe6\x96\x99\n") << "NAME"
                                << QString::fromUtf8("試料")
                                << QStringList{QString::fromUtf8(" 試料")};
}

void TestConfigStore::readLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QStringList, rests);
    ConfigStore store;
    // Every row writes line.cfg anew, so nothing of the previous row is left in it.
    QVERIFY(store.readFile(writeFile("line.cfg", content)));
    QCOMPARE(store.value(key, kAbsent), value);
    QCOMPARE(store.rests(key), rests);
}

// Three spellings of one name tell the lookups apart: value() and rests() ignore case, while
// exactValue() and contains() compare the key as written.
void TestConfigStore::caseRulesOfLookups()
{
    ConfigStore store;
    QVERIFY(store.readFile(
        writeFile("case.cfg", "TARVO_PORT 1\ntarvo_Port 2\nTARVO_PORT 3\nTarvo_IP h\n")));
    // All three port lines match, and the last of them holds 3.
    QCOMPARE(store.value("tarvo_port"), QStringLiteral("3"));
    QCOMPARE(store.exactValue("TARVO_PORT"), QStringLiteral("3"));
    // Only the second line has exactly this spelling, so its 2 is found although a 3 comes later
    // in the file.
    QCOMPARE(store.exactValue("tarvo_Port"), QStringLiteral("2"));
    // No line spells the key like this, so the default comes back.
    QCOMPARE(store.exactValue("tarvo_port", "d"), QStringLiteral("d"));
    QVERIFY(store.contains("tarvo_Port"));
    QVERIFY(!store.contains("tarvo_port"));
    QCOMPARE(store.rests("Tarvo_Port"), (QStringList{" 1", " 2", " 3"}));
    QCOMPARE(store.value("TARVO_IP", "localhost"), QStringLiteral("h"));
    QCOMPARE(store.value("NAME_ON_TARVO", "Pelmot"), QStringLiteral("Pelmot"));
    // Lines whose value was replaced later still count: the history has one entry for each of the
    // four lines.
    QCOMPARE(store.history().size(), 4);
    QCOMPARE(store.history().at(1).upperKey, QStringLiteral("TARVO_PORT"));
}

void TestConfigStore::restsInFileOrderWithIncludesInPlace()
{
    // The innermost file is written first because its path goes into the text of the next one.
    const QString deeper = writeFile("deeper.cfg", "ROW b2\n");
    const QString inc = writeFile("inc.cfg", ("row b1\nINCLUDE " + deeper + "\nRow b3\n").toUtf8());
    const QString main = writeFile("main.cfg", ("ROW a\nInclude " + inc + "\nROW c\n").toUtf8());
    ConfigStore store;
    QVERIFY(store.readFile(main));
    // The rows of an included file stand where its INCLUDE line was, over two levels: a, then b1,
    // b2 and b3, then c. Callers that read a list through rests() depend on this order.
    QCOMPARE(store.rests("ROW"), (QStringList{" a", " b1", " b2", " b3", " c"}));
    QCOMPARE(store.value("ROW"), QStringLiteral("c"));
    // An INCLUDE line is carried out and not stored, in either spelling.
    QVERIFY(!store.contains("INCLUDE"));
    QVERIFY(!store.contains("Include"));
}

void TestConfigStore::commentBlockBelongsToOneFile()
{
    // The included file starts outside a block, and its open block ends with it.
    const QString inc = writeFile("block-inc.cfg", "IN 1\n%COMMENT 1\nHIDDEN 1\n");
    const QString main = writeFile("block-main.cfg", ("INCLUDE " + inc + "\nAFTER 1\n").toUtf8());
    ConfigStore store;
    QVERIFY(store.readFile(main));
    QVERIFY(store.contains("IN"));
    QVERIFY(!store.contains("HIDDEN"));
    QVERIFY(store.contains("AFTER"));

    // An include within an open block leaves the including file's block open.
    const QString closer = writeFile("closer.cfg", "%COMMENT 0\nSEEN 1\n");
    const QString outer = writeFile(
        "block-outer.cfg", ("%COMMENT 1\nINCLUDE " + closer + "\nSTILL_HIDDEN 1\n").toUtf8());
    ConfigStore second;
    QVERIFY(second.readFile(outer));
    // Were the include carried out inside the block, SEEN would show up; were its %COMMENT 0 to
    // close the outer block, STILL_HIDDEN would.
    QVERIFY(!second.contains("SEEN"));
    QVERIFY(!second.contains("STILL_HIDDEN"));
}

void TestConfigStore::includeNameIsRelativeToWorkingDirectory()
{
    QVERIFY(QDir(m_dir.path()).mkpath("sub"));
    // Two files of the same name with different content show which folder the relative name was
    // resolved against.
    writeFile("sub/inc.cfg", "WHERE sub\n");
    writeFile("inc.cfg", "WHERE top\n");
    const QString main = writeFile("sub/main.cfg", "INCLUDE inc.cfg\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    ConfigStore store;
    const bool read = store.readFile(main);
    // The folder is restored before anything is checked, since a failing QVERIFY leaves the
    // function at once and the later tests would run in the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(read);
    QCOMPARE(store.value("WHERE"), QStringLiteral("top"));
}

void TestConfigStore::missingFileMakesNoEntries()
{
    const QString name = m_dir.filePath("missing.cfg");
    ConfigStore store;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Can't open config file : " + name));
    QVERIFY(!store.readFile(name));
    QVERIFY(store.history().isEmpty());

    // An empty name fails in the same way as a missing file; the message then ends after the
    // colon.
    QTest::ignoreMessage(QtDebugMsg, "Can't open config file : ");
    QVERIFY(!store.readFile(QString()));
    QVERIFY(store.history().isEmpty());
}

void TestConfigStore::missingIncludeIsSkipped()
{
    const QString missing = m_dir.filePath("nothere.cfg");
    const QString main =
        writeFile("withmissing.cfg", ("A 1\nINCLUDE " + missing + "\nB 2\n").toUtf8());
    ConfigStore store;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Can't open config file : " + missing));
    // The result speaks for the named file alone: a missing include is reported, yet the read
    // succeeds and goes on with the next line.
    QVERIFY(store.readFile(main));
    QCOMPARE(historyOf(store), (QStringList{"A|1| 1", "B|2| 2"}));
}

// Reading /dev/zero would never end, and opening a pipe for reading normally blocks until a writer
// comes. Such names have to be refused before any read, or the test hangs instead of failing.
void TestConfigStore::onlyPlainFilesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("directory") << m_dir.path();
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("named pipe without writer") << m_dir.filePath("pipe.cfg");
}

void TestConfigStore::onlyPlainFilesAreRead()
{
    QFETCH(QString, name);
    // Creates the pipe for its row and leaves an existing one alone, as mkfifo fails when the name
    // is taken.
    if (name.endsWith("pipe.cfg") && !QFileInfo::exists(name))
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    if (!QFileInfo::exists(name))
        QSKIP("not on this machine");
    ConfigStore store;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Can't open config file : " + name));
    QVERIFY(!store.readFile(name));
    QVERIFY(store.history().isEmpty());
}

void TestConfigStore::includeCycleIsCut_data()
{
    QTest::addColumn<bool>("indirect");
    QTest::newRow("file includes itself") << false;
    QTest::newRow("through another file") << true;
}

void TestConfigStore::includeCycleIsCut()
{
    QFETCH(bool, indirect);
    const QString a = m_dir.filePath("cycle-a.cfg");
    const QString b = m_dir.filePath("cycle-b.cfg");
    // The same two files serve both rows. In the direct case cycle-b is written but never read.
    writeFile("cycle-a.cfg", ("ROW a1\nINCLUDE " + (indirect ? b : a) + "\nROW a2\n").toUtf8());
    writeFile("cycle-b.cfg", ("ROW b\nINCLUDE " + a + "\n").toUtf8());
    ConfigStore store;
    // Both loops come back to cycle-a, so it is the file named in the message in either case.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("included within itself.*cycle-a\\.cfg"));
    QVERIFY(store.readFile(a));
    // The repeated include is left out, and the files that are open are read to their end: a1, b
    // and then a2, or without b when the file includes itself.
    QCOMPARE(store.rests("ROW"),
             indirect ? (QStringList{" a1", " b", " a2"}) : (QStringList{" a1", " a2"}));
}

// Guards against cutting too much: including a file again is no cycle once its first reading has
// ended.
void TestConfigStore::sameFileIncludedTwiceIsReadTwice()
{
    const QString inc = writeFile("twice.cfg", "ROW x\n");
    const QString main =
        writeFile("twice-main.cfg", ("INCLUDE " + inc + "\nINCLUDE " + inc + "\n").toUtf8());
    ConfigStore store;
    QVERIFY(store.readFile(main));
    QCOMPARE(store.rests("ROW"), (QStringList{" x", " x"}));
}

void TestConfigStore::veryLongLine()
{
    // A line of 4 MiB must come through whole, and the line after it must still be read as a line
    // of its own.
    const QByteArray longValue(4 * 1024 * 1024, 'x');
    ConfigStore store;
    QVERIFY(store.readFile(writeFile("long.cfg", "LONG " + longValue + "\nNEXT 1\n")));
    QCOMPARE(store.value("LONG").size(), longValue.size());
    QCOMPARE(store.value("NEXT"), QStringLiteral("1"));
}

void TestConfigStore::fileEntryReplacesOptionOfSameKey()
{
    ConfigStore store;
    store.parseArgs(QStringList{"vimbrel", "-c", "x.cfg", "-e"});
    // The file can hold keys that look like options. It is read after the arguments, so by the
    // rule that the last entry wins its -c replaces the one from the command line.
    QVERIFY(store.readFile(writeFile("opts.cfg", "-c from-file\nE 1\n")));
    QCOMPARE(store.value("-c"), QStringLiteral("from-file"));
    // -e was given without a value, so the empty text comes back and not the default "d". The key
    // E of the file is a different one, since the dash belongs to the name.
    QCOMPARE(store.exactValue("-e", "d"), QString());
    QCOMPARE(store.value("E"), QStringLiteral("1"));
}

void TestConfigStore::unclosedQuoteRunsToLineEnd()
{
    ConfigStore store;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("started from quote but not ended"));
    QVERIFY(store.readFile(writeFile("quote.cfg", "NAME \"abc def\nNEXT 1\n")));
    // The value takes everything after the opening quote up to the line end, blank included,
    // without the quote itself. The missing quote is reported and does not reach into the next
    // line.
    QCOMPARE(store.value("NAME"), QStringLiteral("abc def"));
    QCOMPARE(store.value("NEXT"), QStringLiteral("1"));
}

// Runs without any application object, so ConfigStore has to work without one here.
QTEST_APPLESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
