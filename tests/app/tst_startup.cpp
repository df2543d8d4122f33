// Runs the real vimbrel executable offscreen and lets it close its windows by itself
// (VIMBREL_QUIT_AFTER_MS), then checks what start-up did from its output and exit code.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The initial values describe a program that did not start: not finished, exit code -1 and no
// output.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Run runVimbrel(const QStringList &args, const QString &workDir)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the language settings of the machine do not
    // reach the program, and its UTF-8 matches the decoding of the output below.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("VIMBREL_QUIT_AFTER_MS", "300");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(VIMBREL_BINARY_DIR "/vimbrel"), args);
    Run run;
    if (!p.waitForStarted(10000))
        return run;
    run.finished = p.waitForFinished(30000);
    // A program that hangs is killed and waited for, so that its output up to then can still be
    // read for the failure message; finished stays false.
    if (!run.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    // After a crash exitCode() means nothing, so -1 is reported, which no test here accepts.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config; // the example configuration, without connecting to a server

private slots:
    void initTestCase();
    void runsAndEndsWell_data();
    void runsAndEndsWell();
    void readsConfigCfgOfWorkingDirectory();
};

void TestStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_config = m_dir.filePath("test.cfg");
    QFile f(m_config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The included example comes first because the last entry of a key wins: the lines below
    // replace its settings. The quotes keep paths with blanks in one piece.
    f.write("INCLUDE \"" VIMBREL_SOURCE_DIR "/examples/config.cfg\"\n");
    f.write("CONNECT_TO_TARVO 0\n");
    f.write(("CSV_FILE_LOCATION \"" + m_dir.path() + "\"\n").toUtf8());
    f.write("ROOT_DIR \"" VIMBREL_SOURCE_DIR "/examples\"\n");
}

void TestStartup::runsAndEndsWell_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("diagnostic"); // "" when none is expected

    const QString cfg = m_config;
    QTest::newRow("Japanese by default")
        << QStringList{"-c", cfg} << QString::fromUtf8("日本語") << "";
    QTest::newRow("-e keeps source texts") << QStringList{"-c", cfg, "-e"} << "English"
                                           << "";
    QTest::newRow("-e before -c") << QStringList{"-e", "-c", cfg} << "English"
                                  << "";
    // No diagnostic is expected although the file after -c does not exist, which shows that it is
    // not even tried.
    QTest::newRow("-config wins over -c") << QStringList{"-c", "/nonexistent/a.cfg", "-config", cfg}
                                          << QString::fromUtf8("日本語") << "";
    // A missing configuration does not stop the program: the row still expects the window and exit
    // code 0.
    QTest::newRow("missing configuration only diagnosed")
        << QStringList{"-c", m_dir.filePath("missing.cfg")} << QString::fromUtf8("日本語")
        << "Can't open config file : " + m_dir.filePath("missing.cfg");
    // The line end belongs to the expected text; without it the diagnostic for any file name would
    // match as well.
    QTest::newRow("-c without a name")
        << QStringList{"-c"} << QString::fromUtf8("日本語") << "Can't open config file : \n";
    QTest::newRow("toolkit options are not ours")
        << QStringList{"-platform", "offscreen", "-c", cfg} << QString::fromUtf8("日本語") << "";
}

void TestStartup::runsAndEndsWell()
{
    QFETCH(QStringList, args);
    QFETCH(QString, language);
    QFETCH(QString, diagnostic);
    // The log file and the notification file are written where it runs: not in the source tree.
    const Run run = runVimbrel(args, m_dir.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Shown: Vimbrel\n"), qPrintable(run.out));
    QVERIFY2(run.err.contains("Interface language : " + language + "\n"), qPrintable(run.err));
    // Every string contains the empty one, so a row without a diagnostic has to test that the
    // message is absent.
    if (diagnostic.isEmpty())
        QVERIFY2(!run.err.contains("Can't open config file"), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(diagnostic), qPrintable(run.err));
}

void TestStartup::readsConfigCfgOfWorkingDirectory()
{
    QTemporaryDir empty;
    // Without options the name falls back to config.cfg, looked up in the working directory. The
    // first run finds none there and must still end well; the second finds the copy.
    Run run = runVimbrel({}, empty.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("Can't open config file : config.cfg\n"), qPrintable(run.err));

    QVERIFY(QFile::copy(m_config, empty.filePath("config.cfg")));
    run = runVimbrel({}, empty.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.err.contains("Can't open config file"), qPrintable(run.err));
}

// No GUI application is needed here, since the windows belong to the child process.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
