// Schedule recovery: a schedule is saved for recovery as it changes; after the vimbrel
// process is killed, the next start offers it and restores it unchanged; after a clean exit,
// or while the other Vimbrel still runs, nothing is offered.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "config/configstore.h"
#include "config/tables.h"
#include "entryform.h"
#include "files/csv.h"
#include "mainframe/body.h"
#include "mainframe/recoverykeeper.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace
{
constexpr int WaitMs = 30000; // generous: the machine may be loaded
// Its four entries are the count that answers_data() expects after a restore.
const QString Example = QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv");

// Polls until `done` holds and returns false after WaitMs. The condition is tested before the
// time, so one that already holds succeeds at once.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > WaitMs)
            return false;
        // qWait() runs the event loop, so timers and queued calls of a Body in this process go on;
        // a plain sleep would hold up the very save being waited for.
        QTest::qWait(20);
    }
    return true;
}

// The rows as text, for comparing a schedule with a file. The exec state is in no column, so a
// difference there doesn't show; uncheckedExecIsKeptForRecovery() reads it from the entries
// instead.
QList<QStringList> rowsOf(const QList<ScheduleEntry *> &entries)
{
    QList<QStringList> rows;
    for (ScheduleEntry *e : entries)
        rows << e->toRow();
    return rows;
}

// The rows of a schedule file as read back into entries.
QList<QStringList> rowsInFile(const QString &path)
{
    Csv csv;
    QList<ScheduleEntry *> entries;
    csv.readCsv(path, entries);
    QList<QStringList> rows;
    for (ScheduleEntry *e : entries)
        rows << e->toRow();
    // The entries read belong to the caller; the rows hold their own strings and outlive them.
    qDeleteAll(entries);
    return rows;
}
} // namespace

// Plays both sides of a crash. A session is either the real executable in a QProcess, which can be
// killed, or a Body in this process, whose offer can be inspected and answered. Both use one
// recovery folder inside m_dir, because initTestCase() gives this process the executable's
// application name and data location. init() and cleanup() empty that folder, so a file offered in
// one test can't come from another.
class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killedSessionIsOfferedAndRestoredUnchanged();
    void cleanExitLeavesNothingToOffer();
    void answers_data();
    void answers();
    void severalFilesAreOfferedOneAfterTheOther();
    void unattendedRunKeepsTheFileWithoutAsking();
    void everyChangeOfTheScheduleIsSaved();
    void uncheckedExecIsKeptForRecovery();
    void unwritableFolderIsReportedOnce();

private:
    // The vimbrel executable with the test configuration; `extra` after it.
    void startVimbrel(QProcess &p, const QStringList &extra,
                      const QByteArray &quitAfterMs = QByteArray());
    QStringList sessionFiles(const QString &pattern = QStringLiteral("session-*.csv")) const;
    // Puts a schedule into the folder as a session whose lock is gone.
    QString plantAbandoned(const QString &name = QStringLiteral("session-250101-000000-1.csv"));
    std::unique_ptr<Body> newBody();

    // Holds the data folder, the configuration and the test files; all of it is removed with this
    // object.
    QTemporaryDir m_dir;
    // Read by this process and passed to the executable with -c, so both run with the same
    // settings.
    QString m_config;
    QString m_folder;
};

void TestRecovery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before defaultFolder() is asked, as QStandardPaths takes the data location from
    // this variable.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    // The same application-data folder as the vimbrel executable's.
    QCoreApplication::setApplicationName(QStringLiteral("vimbrel"));
    m_folder = RecoveryKeeper::defaultFolder();
    // Guards the user's own recovery files: init() and cleanup() delete this folder with
    // everything in it.
    QVERIFY(m_folder.startsWith(m_dir.path()));

    m_config = m_dir.filePath(QStringLiteral("test.cfg"));
    QFile cfg(m_config);
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // The test's own values come after the INCLUDE. The short save delay keeps the waits for a
    // saved file short.
    cfg.write("INCLUDE \"" VIMBREL_SOURCE_DIR "/examples/config.cfg\"\n"
              "CONNECT_TO_TARVO 0\n"
              "TARVO_PORT 1\n"
              "RECOVERY_SAVE_DELAY_MS 100\n");
    cfg.write("CSV_FILE_LOCATION \"" + m_dir.path().toUtf8() + "\"\n");
    // Closed before readFile(), so that no line is still in the buffer.
    cfg.close();
    ConfigStore &config = ConfigStore::instance();
    QVERIFY(config.readFile(m_config));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
}

void TestRecovery::init()
{
    // A folder that doesn't exist yet is no error here.
    QDir(m_folder).removeRecursively();
}

void TestRecovery::cleanup()
{
    // Runs after a failed test too, when a killed session may have left its file.
    QDir(m_folder).removeRecursively();
}

// The caller owns `p`. If a check fails while the program still runs, the destructor of QProcess
// kills it. A failed start ends this function only, and the caller notices by its own checks.
void TestRecovery::startVimbrel(QProcess &p, const QStringList &extra,
                                const QByteArray &quitAfterMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Needs no display, so the program's windows don't appear on the desktop.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    // Without a time the variable isn't added, and the program runs until it is killed or ends by
    // itself.
    if (!quitAfterMs.isEmpty())
        env.insert(QStringLiteral("VIMBREL_QUIT_AFTER_MS"), QString::fromLatin1(quitAfterMs));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    // "-e": English texts, which the checks below read.
    p.start(QStringLiteral(VIMBREL_EXECUTABLE),
            QStringList{QStringLiteral("-e"), QStringLiteral("-c"), m_config} + extra);
    QVERIFY(p.waitForStarted(10000));
}

QStringList TestRecovery::sessionFiles(const QString &pattern) const
{
    // Gives bare names, sorted, and an empty list if there is no folder. The default pattern
    // leaves out lock files; "session-*" includes them, which is how tests check that nothing at
    // all is left.
    return QDir(m_folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// Returns the path, or an empty string if the copy failed, which callers must check. No lock is
// put beside the file, and that is what makes it look abandoned.
QString TestRecovery::plantAbandoned(const QString &name)
{
    QDir().mkpath(m_folder);
    const QString path = QDir(m_folder).filePath(name);
    // QFile::copy() doesn't overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(Example, path))
        return QString();
    return path;
}

std::unique_ptr<Body> TestRecovery::newBody()
{
    // Callers look at recoveryBox() straight away, so calls queued during construction must have
    // run. The second turn takes up what the first one posted.
    auto body = std::make_unique<Body>();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return body;
}

void TestRecovery::killedSessionIsOfferedAndRestoredUnchanged()
{
    QProcess first;
    startVimbrel(first, {QStringLiteral("-load"), Example});
    QVERIFY2(waitFor([this] { return !sessionFiles().isEmpty(); }), "no recovery file was written");
    const QString saved = QDir(m_folder).filePath(sessionFiles().first());
    // The file can be seen before its content, so its name alone doesn't show that a save took
    // place.
    QVERIFY(waitFor([&saved] { return QFileInfo(saved).size() > 0; }));

    {
        // While that Vimbrel runs, a second one leaves its file alone.
        std::unique_ptr<Body> second = newBody();
        QVERIFY(!second->recoveryBox());
    }
    // The second Body has ended by now, and its own clean-up must not have taken the first one's
    // file.
    QVERIFY(QFile::exists(saved));

    first.kill(); // SIGKILL: no clean-up of any kind
    // Waited for, so that the process is really gone when the next Body judges whether the file is
    // still in use.
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(QFile::exists(saved));

    std::unique_ptr<Body> body = newBody();
    QVERIFY2(body->recoveryBox(), "no restore was offered");
    QVERIFY(body->recoveryBox()->isVisible());
    QVERIFY(body->recoveryBox()->informativeText().contains(QFileInfo(saved).fileName()));
    QVERIFY(QFile::exists(saved)); // not touched before the answer
    // Found by object name, which doesn't depend on the language of the button's text.
    auto *restore =
        body->recoveryBox()->findChild<QPushButton *>(QStringLiteral("RecoveryRestore"));
    QVERIFY(restore);
    restore->click();
    QCoreApplication::processEvents();

    QCOMPARE(rowsOf(body->schedule()), rowsInFile(Example));
    QVERIFY(!QFile::exists(saved));
    QVERIFY(QFile::exists(body->recoveryKeeper()->sessionFile())); // now this session keeps it
    // Destroying the Body is this process's clean exit: its session file and any lock must go with
    // it.
    body.reset();
    QCOMPARE(sessionFiles(QStringLiteral("session-*")), QStringList());

    std::unique_ptr<Body> after = newBody();
    QVERIFY(!after->recoveryBox());
}

void TestRecovery::cleanExitLeavesNothingToOffer()
{
    QProcess p;
    startVimbrel(p, {QStringLiteral("-load"), Example}, "4000");
    // Shows that there was a file for the exit to remove; an empty folder at the end would
    // otherwise prove nothing.
    QVERIFY2(waitFor([this] { return !sessionFiles().isEmpty(); }), "no recovery file was written");
    QVERIFY(p.waitForFinished(WaitMs));
    // A crash would count as finished too, so the kind of exit is checked as well as the code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(sessionFiles(QStringLiteral("session-*")), QStringList());

    std::unique_ptr<Body> body = newBody();
    QVERIFY(!body->recoveryBox());
    // Nothing may be restored silently either.
    QVERIFY(body->schedule().isEmpty());
}

void TestRecovery::answers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fileKept");
    QTest::addColumn<int>("entries");
    QTest::newRow("restore") << "RecoveryRestore" << false << 4;
    QTest::newRow("discard") << "RecoveryDiscard" << false << 0;
    QTest::newRow("decide later") << "RecoveryLater" << true << 0;
}

// Plants one abandoned file, gives one answer and starts again. For "decide later" the file stays,
// no entry is loaded and the next Body must ask; for the other two the file is gone and it must
// not.
void TestRecovery::answers()
{
    QFETCH(QString, button);
    QFETCH(bool, fileKept);
    QFETCH(int, entries);
    const QString abandoned = plantAbandoned();
    QVERIFY(!abandoned.isEmpty());
    {
        // In a scope of its own, so that this session has ended before the next one looks at the
        // folder.
        std::unique_ptr<Body> body = newBody();
        QVERIFY(body->recoveryBox());
        auto *b = body->recoveryBox()->findChild<QPushButton *>(button);
        QVERIFY(b);
        b->click();
        QCoreApplication::processEvents();
        QCOMPARE(body->schedule().size(), entries);
        QCOMPARE(QFile::exists(abandoned), fileKept);
    }
    // Asked again at the next start only when the operator put it off.
    std::unique_ptr<Body> next = newBody();
    QCOMPARE(next->recoveryBox() != nullptr, fileKept);
}

void TestRecovery::severalFilesAreOfferedOneAfterTheOther()
{
    const QString older = plantAbandoned(QStringLiteral("session-250101-000000-1.csv"));
    const QString newer = plantAbandoned(QStringLiteral("session-250102-000000-2.csv"));
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    // Both copies were made just now; setting one back an hour makes the order independent of how
    // fast they were written. setFileTime() needs the file open, and Append keeps its content.
    QFile aged(older);
    QVERIFY(aged.open(QIODevice::ReadWrite | QIODevice::Append));
    QVERIFY(aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    aged.close();
    std::unique_ptr<Body> body = newBody();
    QMessageBox *box = body->recoveryBox();
    QVERIFY(box);
    QVERIFY(box->informativeText().contains(QFileInfo(older).fileName())); // oldest first
    box->findChild<QPushButton *>(QStringLiteral("RecoveryLater"))->click();
    // The same box goes on to the next file, but only once the event loop has run, hence the
    // retry.
    QTRY_VERIFY(box->informativeText().contains(QFileInfo(newer).fileName()));
    // Waits until only one restore button is left, since findChild() could otherwise return the
    // one from the first question.
    QTRY_COMPARE(box->findChildren<QPushButton *>(QStringLiteral("RecoveryRestore")).size(), 1);
    box->findChild<QPushButton *>(QStringLiteral("RecoveryRestore"))->click();
    QCoreApplication::processEvents();
    QCOMPARE(rowsOf(body->schedule()), rowsInFile(Example));
    QVERIFY(QFile::exists(older));
    QVERIFY(!QFile::exists(newer));
}

void TestRecovery::unattendedRunKeepsTheFileWithoutAsking()
{
    const QString abandoned = plantAbandoned();
    QVERIFY(!abandoned.isEmpty());
    QProcess p;
    startVimbrel(
        p, {QStringLiteral("-autorun"), QStringLiteral("-autorun-timeout"), QStringLiteral("1")});
    QVERIFY(p.waitForFinished(WaitMs)); // nobody answers: it must not wait for one
    // Read after the end of the process, so the output is complete. The text checked is English
    // because startVimbrel() passes -e.
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("kept for a later start")), qPrintable(out));
    QVERIFY(out.contains(QFileInfo(abandoned).fileName()));
    QVERIFY(QFile::exists(abandoned));
    // The file was looked at but not taken over, so no lock may stay beside it.
    QCOMPARE(sessionFiles(QStringLiteral("*.lock")), QStringList());

    std::unique_ptr<Body> body = newBody();
    QVERIFY(body->recoveryBox()); // offered at the next attended start
}

void TestRecovery::everyChangeOfTheScheduleIsSaved()
{
    std::unique_ptr<Body> body = newBody();
    RecoveryKeeper *keeper = body->recoveryKeeper();
    const QString file = keeper->sessionFile();
    auto saved = [&file] { return rowsInFile(file); };
    // Compares with the schedule as it is at each poll, not as it was when the lambda was made.
    // The existence test comes first, because there is no file before the first save.
    auto savedMatches = [&] { return QFile::exists(file) && saved() == rowsOf(body->schedule()); };

    QVERIFY(body->findChild<QPushButton *>("NewAtBottom"));
    body->findChild<QPushButton *>("NewAtBottom")->click();
    body->findChild<QPushButton *>("NewAtBottom")->click();
    QVERIFY2(waitFor(savedMatches), "added entries were not saved");

    // A comma and quotes, so the text survives only if it is quoted on writing and unquoted on
    // reading.
    formOf(body->schedule().at(1))->SampleId->setText(QStringLiteral("edited, \"quoted\""));
    QVERIFY2(waitFor(savedMatches), "an edited field was not saved");
    QCOMPARE(saved().at(1).at(1), QStringLiteral("edited, \"quoted\""));

    // A field that appears only with a larger block count is watched as well.
    ScheduleEdit *second = formOf(body->schedule().at(1));
    // With n blocks before, there are now n + 2, and node n + 2 edited below is one of the new
    // ones. The save in between is awaited so that the next one must come from that field.
    second->Blocks->setValue(second->Blocks->value() + 2);
    QVERIFY(waitFor(savedMatches));
    const int last = second->Blocks->value();
    second->selectedBlocks()->node(last)->StartPos->setText(QStringLiteral("12345"));
    QVERIFY2(waitFor(savedMatches), "a field of a new node was not saved");
    QVERIFY(saved().at(1).contains(QStringLiteral("12345")));

    // Names the entry, so that it can be recognised after the move: cut leaves only the other one,
    // and insertDown puts "top" below it, in row 1.
    formOf(body->schedule().at(0))->SampleId->setText(QStringLiteral("top"));
    QVERIFY(waitFor(savedMatches));
    QMetaObject::invokeMethod(formOf(body->schedule().at(0)),
                              "cut"); // top entry into the cut buffer
    // The schedule is waited for first; until it changes, the old file still matches and
    // savedMatches would pass too early.
    QVERIFY(waitFor([&] { return body->schedule().size() == 1; }));
    QVERIFY2(waitFor(savedMatches), "a removed entry was not saved");
    QMetaObject::invokeMethod(formOf(body->schedule().at(0)),
                              "insertDown"); // back, below the other
    QVERIFY(waitFor([&] { return body->schedule().size() == 2; }));
    QVERIFY2(waitFor(savedMatches), "a moved entry was not saved");
    QCOMPARE(saved().at(1).at(1), QStringLiteral("top"));

    // An empty schedule has nothing to recover, so the file has to disappear rather than stay
    // without entries.
    body->findChild<QPushButton *>("Clear")->click();
    QVERIFY2(waitFor([&file] { return !QFile::exists(file); }),
             "an emptied schedule left its file");
}

void TestRecovery::uncheckedExecIsKeptForRecovery()
{
    std::unique_ptr<Body> body = newBody();
    const QString file = body->recoveryKeeper()->sessionFile();
    body->findChild<QPushButton *>("NewAtBottom")->click();
    body->findChild<QPushButton *>("NewAtBottom")->click();
    // Both entries must be on disk first, so that the change seen later is that of the check box.
    QVERIFY(waitFor([&file] { return rowsInFile(file).size() == 2; }));
    // Reads the exec states from the entries, because comparing rows, as savedMatches does above,
    // would not see the difference.
    auto execInFile = [&file] {
        Csv csv;
        QList<ScheduleEntry *> entries;
        csv.readCsv(file, entries);
        QList<bool> states;
        for (ScheduleEntry *e : entries)
            states << e->exec();
        qDeleteAll(entries);
        return states;
    };
    // Unchecking changes no column of the row, and is saved all the same.
    formOf(body->schedule().at(1))->Exec->click();
    QVERIFY2(waitFor([&] {
                 return execInFile() == QList<bool>{true, false};
             }),
             "unchecking was not saved");
    formOf(body->schedule().at(1))->Exec->click();
    QVERIFY2(waitFor([&] {
                 return execInFile() == QList<bool>{true, true};
             }),
             "checking again was not saved");
}

void TestRecovery::unwritableFolderIsReportedOnce()
{
    // An ordinary file stands where the parent folder should be, so creating the folder fails for
    // any user, even one whom permissions would not stop.
    const QString plain = m_dir.filePath(QStringLiteral("plain-file"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Declared before the keeper, whose lambda refers to it, so it is destroyed after the keeper.
    ScheduleEntry entry;
    RecoveryKeeper keeper(plain + QStringLiteral("/recovery"),
                          [&entry] { return QList<ScheduleEntry *>{&entry}; });
    QSignalSpy failed(&keeper, &RecoveryKeeper::saveFailed);
    QVERIFY(!keeper.saveNow());
    // A real change, so that the second save has something new to write and fails again; the
    // signal must still have come once only.
    entry.setText(EntryField::SampleId, QStringLiteral("changed"));
    QVERIFY(!keeper.saveNow());
    QCOMPARE(failed.size(), 1);
    // The signal's second argument carries the reason, which must not be empty.
    QVERIFY(!failed.at(0).at(1).toString().isEmpty());
    keeper.endCleanly(); // nothing to remove: no crash
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
