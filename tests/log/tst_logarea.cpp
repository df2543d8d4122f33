/*
 * Drives a real LogArea window and checks that each message reaches both the display and the log
 * file as it should. Most tests point the window at a file in a temporary folder, switch writing
 * on, log some lines, then compare displayedText() with the file read back. The time stamps differ
 * from run to run, so messagesOf() cuts them off before the comparison. Tests with a "_data" twin
 * run once for each row it supplies. Child widgets are found by object name, which ties the tests
 * to those names.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include "log/logarea.h"

#include <sys/stat.h>

class TestLogArea : public QObject
{
    Q_OBJECT
private slots:
    void initialSettings();
    void lineIsStampedAndColoured();
    void linesKeepOrderAcrossTurns();
    void vlogSilentUnlessVerbose();
    void lineLimitDropsDisplayNotFile_data();
    void lineLimitDropsDisplayNotFile();
    void eachLineOnDiskAtOnce();
    void writeToCheckedLaterWritesOnlyLaterLines();
    void changingFileNameSwitchesFiles();
    void nameBeingTypedNotUsedUntilDone();
    void unopenableFileReportedOnce();
    void namedPipeIsNoLogFile();
    void removedFileIsCreatedAgain();
    void keepAtEndMovesCursorBack_data();
    void keepAtEndMovesCursorBack();
    void lineFromAnotherThreadArrives();
    void selectionKeptWhileLinesArrive_data();
    void selectionKeptWhileLinesArrive();
    void longMessageIsCut_data();
    void longMessageIsCut();

private:
    static QStringList fileLines(const QString &path);
    static QStringList messagesOf(const QStringList &lines);
    static QTextEdit *display(LogArea &a) { return a.findChild<QTextEdit *>("LogDisp"); }
};

// A file that cannot be opened gives an empty list, just as an empty file does, so callers that
// care must check for existence themselves.
QStringList TestLogArea::fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Text ending in a newline splits into one item too many: "a\nb\n" gives "a", "b" and "". Only
    // that last one is dropped, so blank lines within the file still count.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The message part of stamped lines ("yy/MM/dd hh:mm:ss.zzz: " is 23 characters).
QStringList TestLogArea::messagesOf(const QStringList &lines)
{
    QStringList out;
    // A line shorter than the stamp gives an empty string.
    for (const QString &l : lines)
        out << l.mid(23);
    return out;
}

void TestLogArea::initialSettings()
{
    LogArea a(nullptr, 2000);
    QCOMPARE(a.objectName(), QStringLiteral("LogArea"));
    QCOMPARE(a.lineLimit(), 2000u);
    QVERIFY(!a.isWriteTo());
    QVERIFY(a.isKeepAtEnd());
    QVERIFY(!a.isVerbose());
    QVERIFY(!display(a)->isReadOnly());
    const QString name = a.findChild<QLineEdit *>("LogFileName")->text();
    QCOMPARE(a.logFileName(), name);
    QVERIFY(QFileInfo(name).isAbsolute());
    QCOMPARE(QFileInfo(name).absolutePath(), QDir::current().absolutePath());
    // The window's own name depends on when it was made, so only its pattern can be checked; the
    // fixed time further down checks the digits exactly.
    QVERIFY2(QRegularExpression("^log-\\d{6}-\\d{6}\\.dat$")
                 .match(QFileInfo(name).fileName())
                 .hasMatch(),
             qPrintable(name));
    QCOMPARE(LogArea::defaultLogFileName(QDateTime(QDate(2025, 3, 2), QTime(14, 3, 7))),
             QDir::current().absoluteFilePath("log-250302-140307.dat"));
}

void TestLogArea::lineIsStampedAndColoured()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setLogFileName(dir.filePath("x.log"));
    a.setWriteTo(true);
    a.log("to server", QColor(0, 200, 120));
    a.log("plain");
    a.log("invalid colour", QColor());

    const QStringList shown = a.displayedText().split('\n');
    QCOMPARE(shown.size(), 4); // three lines and the empty one after the last "\n"
    const QRegularExpression stamp(
        "^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: to server$");
    QVERIFY2(stamp.match(shown[0]).hasMatch(), qPrintable(shown[0]));
    // Whole lines are compared, stamps included, so display and file must carry the same time down
    // to the millisecond.
    QCOMPARE(QStringList(shown.mid(0, 3)), fileLines(dir.filePath("x.log")));

    QTextDocument *doc = display(a)->document();
    // Each logged line is a text block of its own, and the colour of its first fragment stands for
    // the line.
    auto colourOf = [&](int block) {
        QTextBlock b = doc->findBlockByNumber(block);
        return b.begin().fragment().charFormat().foreground().color();
    };
    // A light green is shown darker, to be read on the white page.
    QCOMPARE(colourOf(0), LogArea::inkFor(QColor(0, 200, 120)));
    // Only the lightness may change: the hue still has to tell the operator which colour was asked
    // for.
    QCOMPARE(colourOf(0).hue(), QColor(0, 200, 120).hue());
    // Both a message without a colour and one with an invalid colour come out black.
    QCOMPARE(colourOf(1), QColor(Qt::black));
    QCOMPARE(colourOf(2), QColor(Qt::black));
}

// Lines reach the display in batches; order must survive that.
void TestLogArea::linesKeepOrderAcrossTurns()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 2000);
    a.setLogFileName(dir.filePath("order.log"));
    a.setWriteTo(true);
    QStringList expected;
    for (int i = 0; i < 30; ++i) {
        const QString msg = QString::number(i);
        expected << msg;
        a.log(msg, i % 2 ? QColor(Qt::red) : QColor(Qt::black));
        if (i % 7 == 0)
            a.flushDisplay();
    }
    // The rest comes by itself once the event loop runs.
    QTRY_VERIFY(display(a)->toPlainText().contains(QStringLiteral(": 29\n")));
    // Read from the widget itself, because displayedText() is expected elsewhere to include lines
    // logged just before the call, with no event loop turn in between.
    QStringList shown = display(a)->toPlainText().split('\n');
    shown.removeLast();
    QCOMPARE(messagesOf(shown), expected);
    QCOMPARE(messagesOf(fileLines(dir.filePath("order.log"))), expected);
}

void TestLogArea::vlogSilentUnlessVerbose()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setLogFileName(dir.filePath("v.log"));
    a.setWriteTo(true);
    a.vlog("hidden");
    a.vlog("hidden red", Qt::red);
    QVERIFY(a.displayedText().isEmpty());
    // Either is accepted: no file yet, or one that was created but holds no lines.
    QVERIFY(!QFile::exists(dir.filePath("v.log")) || fileLines(dir.filePath("v.log")).isEmpty());

    a.findChild<QCheckBox *>("Verbose")->setChecked(true);
    a.vlog("shown");
    a.vlog("shown red", Qt::red);
    QCOMPARE(messagesOf(fileLines(dir.filePath("v.log"))), QStringList({"shown", "shown red"}));
    QVERIFY(a.displayedText().contains("shown red"));
    // Messages refused while the box was off are gone; switching it on does not bring them back.
    QVERIFY(!a.displayedText().contains("hidden"));
}

void TestLogArea::lineLimitDropsDisplayNotFile_data()
{
    // With false, all 2000 lines wait for a single flush; with true, each is flushed alone. The
    // limit has to hold for both ways of inserting.
    QTest::addColumn<bool>("turnPerLine");
    QTest::newRow("all lines in one turn") << false;
    QTest::newRow("one turn per line") << true;
}

void TestLogArea::lineLimitDropsDisplayNotFile()
{
    QFETCH(bool, turnPerLine);
    QTemporaryDir dir;
    LogArea a(nullptr, 2000);
    a.setLogFileName(dir.filePath("limit.log"));
    a.setWriteTo(true);
    for (int i = 1; i <= 2000; ++i) {
        a.log(QStringLiteral("line %1").arg(i));
        if (turnPerLine)
            a.flushDisplay();
    }
    QStringList shown = a.displayedText().split('\n');
    shown.removeLast();
    QCOMPARE(shown.size(), 2000);
    QCOMPARE(shown.first().mid(23), QStringLiteral("line 1"));

    a.log("line 2001");
    shown = a.displayedText().split('\n');
    shown.removeLast();
    QCOMPARE(shown.size(), 2000);
    QCOMPARE(shown.first().mid(23), QStringLiteral("line 2"));
    QCOMPARE(shown.last().mid(23), QStringLiteral("line 2001"));

    const QStringList onDisk = fileLines(dir.filePath("limit.log"));
    QCOMPARE(onDisk.size(), 2001);
    QCOMPARE(onDisk.first().mid(23), QStringLiteral("line 1"));
    QCOMPARE(onDisk.last().mid(23), QStringLiteral("line 2001"));
}

// Read back while the window is alive and before any event-loop turn: nothing waits in a buffer.
void TestLogArea::eachLineOnDiskAtOnce()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setLogFileName(dir.filePath("now.log"));
    a.setWriteTo(true);
    a.log("first");
    QCOMPARE(messagesOf(fileLines(dir.filePath("now.log"))), QStringList({"first"}));
    a.log("second");
    QCOMPARE(messagesOf(fileLines(dir.filePath("now.log"))), QStringList({"first", "second"}));
}

void TestLogArea::writeToCheckedLaterWritesOnlyLaterLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("later.log");
    { // an existing file is appended to, not replaced
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    LogArea a(nullptr, 100);
    a.setLogFileName(path);
    a.log("before");
    // Switched on through the check box and off through the setter, so both ways are covered.
    a.findChild<QCheckBox *>("IsWriteTo")->setChecked(true);
    a.log("after");
    a.setWriteTo(false);
    a.log("unchecked again");
    QCOMPARE(fileLines(path).first(), QStringLiteral("old"));
    // The first line was written without a stamp, so it is left out before stamps are cut off.
    QCOMPARE(messagesOf(fileLines(path).mid(1)), QStringList({"after"}));
    QVERIFY(a.displayedText().contains("before"));
}

void TestLogArea::changingFileNameSwitchesFiles()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setWriteTo(true);
    // A name set from code counts for the very next line, with no Return key needed, unlike a name
    // being typed.
    a.findChild<QLineEdit *>("LogFileName")->setText(dir.filePath("a.log"));
    a.log("one");
    a.findChild<QLineEdit *>("LogFileName")->setText(dir.filePath("b.log"));
    a.log("two");
    a.setLogFileName(dir.filePath("a.log"));
    a.log("three");
    QCOMPARE(a.logFileName(), dir.filePath("a.log"));
    // Going back to the first file appends to it, so "one" is still there before "three".
    QCOMPARE(messagesOf(fileLines(dir.filePath("a.log"))), QStringList({"one", "three"}));
    QCOMPARE(messagesOf(fileLines(dir.filePath("b.log"))), QStringList({"two"}));
}

// A line logged while the operator types the name must not create a file of the half-typed name.
void TestLogArea::nameBeingTypedNotUsedUntilDone()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setLogFileName(dir.filePath("old.log"));
    a.setWriteTo(true);
    a.show();
    QApplication::setActiveWindow(&a);
    // The field must really have the keyboard focus, or the name would not count as being typed;
    // hence the active window and the wait for focus.
    QVERIFY(QTest::qWaitForWindowActive(&a));
    auto *edit = a.findChild<QLineEdit *>("LogFileName");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    QTest::keyClicks(edit, dir.filePath("new"));
    // The field now holds a complete, usable path ending in "new", but the line must still go to
    // the old file.
    a.log("while typing");
    QTest::keyClicks(edit, ".log");
    QTest::keyClick(edit, Qt::Key_Return);
    a.log("after return");
    QCOMPARE(a.logFileName(), dir.filePath("new.log"));
    QVERIFY(!QFile::exists(dir.filePath("new")));
    QCOMPARE(messagesOf(fileLines(dir.filePath("old.log"))), QStringList({"while typing"}));
    QCOMPARE(messagesOf(fileLines(dir.filePath("new.log"))), QStringList({"after return"}));
}

void TestLogArea::unopenableFileReportedOnce()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    QSignalSpy failed(&a, &LogArea::logFileFailed);
    const QString bad = dir.filePath("no-such-dir/x.log");
    a.setLogFileName(bad);
    a.setWriteTo(true);
    // Has to be announced before the call that causes the warning, and covers one message. The
    // test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    a.log("lost one");
    a.log("lost two");
    // The second lost line must not report the same file again.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), bad);
    QVERIFY(!failed.at(0).at(1).toString().isEmpty());
    const QString shown = a.displayedText();
    QVERIFY(shown.contains("lost one") && shown.contains("lost two"));
    // The failure is shown in the log display too, with the path, so the operator sees it there.
    QVERIFY(shown.contains(bad));

    // A new name gives the file another chance, and a later failure is reported anew: the count
    // goes to 2 for the directory and to 3 for the empty name.
    a.setLogFileName(dir.filePath("good.log"));
    a.log("kept");
    QCOMPARE(messagesOf(fileLines(dir.filePath("good.log"))), QStringList({"kept"}));

    a.setLogFileName(dir.path()); // a directory
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    a.log("lost three");
    QCOMPARE(failed.count(), 2);
    a.setLogFileName(QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    a.log("lost four");
    QCOMPARE(failed.count(), 3);
}

void TestLogArea::namedPipeIsNoLogFile()
{
    // Opened for writing, a pipe without a reader would hold the GUI thread for good.
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.log");
    // Returns 0 on success; without the pipe in place the test would prove nothing.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    LogArea a(nullptr, 100);
    QSignalSpy failed(&a, &LogArea::logFileFailed);
    a.setLogFileName(pipe);
    a.setWriteTo(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    a.log("shown only");
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), pipe);
    QVERIFY(a.displayedText().contains("shown only"));

    // Being refused the pipe must not stop writing for good: the next usable name works at once.
    a.setLogFileName(dir.filePath("plain.log"));
    a.log("written");
    QCOMPARE(messagesOf(fileLines(dir.filePath("plain.log"))), QStringList({"written"}));
}

void TestLogArea::removedFileIsCreatedAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone.log");
    LogArea a(nullptr, 100);
    a.setLogFileName(path);
    a.setWriteTo(true);
    a.log("one");
    // On Unix an open file can be removed and still be written to, but such lines are lost with
    // it. "two" is therefore found only if the missing name is noticed and the file made again;
    // "one" went with the old file.
    QVERIFY(QFile::remove(path));
    a.log("two");
    QCOMPARE(messagesOf(fileLines(path)), QStringList({"two"}));
}

void TestLogArea::keepAtEndMovesCursorBack_data()
{
    QTest::addColumn<bool>("keepAtEnd");
    QTest::addColumn<QStringList>("expected");
    // Putting "x" at the start of "b" gives a, x, b in both rows. Kept at the end, the cursor then
    // moves behind "b" and "y" follows it; otherwise it stays behind "x" and "y" lands before "b".
    QTest::newRow("kept at end") << true << QStringList({"a", "x", "b", "y"});
    QTest::newRow("left where placed") << false << QStringList({"a", "x", "y", "b"});
}

// The operator placed the cursor at the start of line "b": the next line lands there; with
// "Keep at End" the one after goes to the end again.
void TestLogArea::keepAtEndMovesCursorBack()
{
    QFETCH(bool, keepAtEnd);
    QFETCH(QStringList, expected);
    LogArea a(nullptr, 100);
    a.log("a");
    a.log("b");
    // The lines must be in the document before the cursor can be placed in one of them.
    a.flushDisplay();
    a.setKeepAtEnd(keepAtEnd);
    QTextEdit *disp = display(a);
    // Blocks count from 0, so block 1 is the line "b".
    QTextCursor c(disp->document()->findBlockByNumber(1));
    disp->setTextCursor(c);
    a.log("x");
    a.log("y");
    QStringList shown = a.displayedText().split('\n');
    shown.removeLast();
    QCOMPARE(messagesOf(shown), expected);
}

void TestLogArea::lineFromAnotherThreadArrives()
{
    QTemporaryDir dir;
    LogArea a(nullptr, 100);
    a.setLogFileName(dir.filePath("t.log"));
    a.setWriteTo(true);
    // The lambda holds a reference to the window, so the thread must end before the window goes
    // out of scope; the wait below sees to that.
    QThread *t = QThread::create([&a] {
        for (int i = 0; i < 5; ++i)
            a.log(QStringLiteral("worker %1").arg(i), Qt::red);
    });
    t->start();
    // Blocks the GUI thread, so no event loop runs meanwhile. If log() waited for the GUI thread,
    // this would time out.
    QVERIFY(t->wait(10000));
    delete t;
    // Lines from the worker may need an event loop turn to arrive, so this check is repeated until
    // they do.
    QTRY_COMPARE(fileLines(dir.filePath("t.log")).size(), 5);
    QCOMPARE(messagesOf(fileLines(dir.filePath("t.log"))),
             QStringList({"worker 0", "worker 1", "worker 2", "worker 3", "worker 4"}));
}

// The tests defined below this point still run: their slots are declared in the class, which is
// all that moc needs, and they belong to the same translation unit.
QTEST_MAIN(TestLogArea)
#include "tst_logarea.moc"

void TestLogArea::longMessageIsCut_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("shown");
    const QString bound(LogArea::MaxMessageLength, u'a');
    // A message of exactly the maximum length stays whole. In the next row the prefix takes 9
    // characters, so the maximum less 9 of the "x" fit, and the rest counted is 900 * 1024 + 9
    // less the maximum.
    QTest::newRow("at the bound") << bound << bound;
    QTest::newRow("900 kB") << QStringLiteral("**** Er: ") + QString(900 * 1024, u'x')
                            << QStringLiteral("**** Er: ") +
                                   QString(LogArea::MaxMessageLength - 9, u'x') +
                                   QStringLiteral("... [%1 more bytes]")
                                       .arg(900 * 1024 - LogArea::MaxMessageLength + 9);
    // The rest is counted in bytes of the file's encoding; a character is never split.
    QTest::newRow("wide characters")
        << QString(LogArea::MaxMessageLength - 1, u'a') +
               QString::fromUtf8("\xf0\x9f\x98\x80\xc3\xa9")
        << QString(LogArea::MaxMessageLength - 1, u'a') + QStringLiteral("... [6 more bytes]");
}

// In the wide row the bound falls between the two UTF-16 halves of a four-byte character, so the
// cut moves one unit back and the rest is 4 + 2 = 6 bytes.
void TestLogArea::longMessageIsCut()
{
    QFETCH(QString, msg);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    LogArea a(nullptr, 2000);
    a.setLogFileName(dir.filePath("cut.dat"));
    a.setWriteTo(true);
    a.log(msg);
    // Shows that the cut line still ends properly and the following one starts on its own line.
    a.log("next");
    QCOMPARE(messagesOf(fileLines(dir.filePath("cut.dat"))), (QStringList{shown, "next"}));
    QCOMPARE(messagesOf(a.displayedText().split('\n', Qt::SkipEmptyParts)),
             (QStringList{shown, "next"}));
}

void TestLogArea::selectionKeptWhileLinesArrive_data()
{
    // The rows name the first and last selected line, counted from 0, among the five old ones.
    // They cover the line due to be dropped first, a stretch in the middle, and the newest line,
    // next to which new text arrives.
    QTest::addColumn<bool>("keepAtEnd");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastLine");
    QTest::newRow("oldest line, kept at end") << true << 0 << 0;
    QTest::newRow("oldest line, left where placed") << false << 0 << 0;
    QTest::newRow("middle lines") << true << 1 << 3;
    QTest::newRow("up to the newest line") << true << 2 << 4;
}

// The operator selected text to copy it while the run goes on: new lines (more than the line
// limit) leave the selected text and the selection as they were, and still all arrive.
void TestLogArea::selectionKeptWhileLinesArrive()
{
    QFETCH(bool, keepAtEnd);
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);
    LogArea a(nullptr, 5);
    a.setKeepAtEnd(keepAtEnd);
    // Fills the display to its limit of 5, so each further line would normally push out an old
    // one.
    for (int i = 0; i < 5; ++i)
        a.log(QStringLiteral("old %1").arg(i));
    a.flushDisplay();
    QTextEdit *disp = display(a);
    QTextCursor c(disp->document()->findBlockByNumber(firstLine));
    c.movePosition(QTextCursor::StartOfBlock);
    const QTextBlock last = disp->document()->findBlockByNumber(lastLine);
    // A block's length includes its separator, so taking 1 off ends the selection right after the
    // last visible character.
    c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    disp->setTextCursor(c);
    // selectedText() parts lines with U+2029 and not "\n", so it is compared only with a later
    // result of the same call.
    const QString selected = disp->textCursor().selectedText();
    QVERIFY(selected.contains(QStringLiteral("old %1").arg(lastLine)));
    for (int i = 0; i < 8; ++i)
        a.log(QStringLiteral("new %1").arg(i));
    const QStringList shown = messagesOf(a.displayedText().split('\n', Qt::SkipEmptyParts));
    QCOMPARE(disp->textCursor().selectedText(), selected);
    QVERIFY(shown.contains(QStringLiteral("old %1").arg(firstLine)));
    // Eight lines are more than the limit allows, but while the selection stands none of them may
    // be dropped.
    QCOMPARE(shown.mid(shown.size() - 8),
             (QStringList{"new 0", "new 1", "new 2", "new 3", "new 4", "new 5", "new 6", "new 7"}));
    // Once the selection is let go, the line limit holds again.
    disp->setTextCursor(QTextCursor(disp->document()));
    // With the selection gone the surplus is trimmed: of the eight new lines the last five stay,
    // "new 3" to "new 7".
    QCOMPARE(messagesOf(a.displayedText().split('\n', Qt::SkipEmptyParts)),
             (QStringList{"new 3", "new 4", "new 5", "new 6", "new 7"}));
}
