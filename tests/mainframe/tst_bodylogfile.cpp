// The main window's log file: written from start-up unless the configuration switches it off,
// into the configured folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "bodyfixture.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "tests/smalldisk.h"

#include <QMessageBox>
#include <QRegularExpression>

// Each test makes its own window instead of using a common fixture, because the log settings have
// to stand in the configuration before the window is built.
class TestBodyLogFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void logFileFromStart_data();
    void logFileFromStart();
    void fullDiskSaidOnceInTheWindow();
};

void TestBodyLogFile::initTestCase()
{
    // A failure here keeps Qt Test from running the tests of this class, which need the tables.
    QVERIFY(setUpBodyTables());
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
}

void TestBodyLogFile::logFileFromStart_data()
{
    QTest::addColumn<QString>("folder"); // LOG_FILE_DIR, relative to the working directory
    QTest::addColumn<QString>("toFile"); // LOG_TO_FILE
    QTest::addColumn<bool>("written");
    QTest::newRow("working directory by default") << ""
                                                  << "1" << true;
    // Neither of the two levels exists in the fresh temporary folder, so the window has to create
    // both.
    QTest::newRow("a folder not there yet") << "logs/night"
                                            << "1" << true;
    QTest::newRow("switched off") << "logs/night"
                                  << "0" << false;
}

void TestBodyLogFile::logFileFromStart()
{
    QFETCH(QString, folder);
    QFETCH(QString, toFile);
    QFETCH(bool, written);
    QTemporaryDir dir;
    // A relative log folder is resolved against the working directory, so the test moves into a
    // temporary one and leaves no logs elsewhere.
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    setConfigLine(QStringLiteral("LOG_FILE_DIR"), QLatin1Char(' ') + folder);
    setConfigLine(QStringLiteral("LOG_TO_FILE"), QLatin1Char(' ') + toFile);
    auto body = std::make_unique<Body>();
    body->logArea()->log(QStringLiteral("first line of the night"));
    // The window is destroyed while the temporary folder is still the working directory, and
    // before the file is read, so its last writes are in the right place and included.
    body.reset();
    QDir::setCurrent(oldCwd);

    const QDir logDir(dir.filePath(folder));
    const QStringList files = logDir.entryList({QStringLiteral("log-*.dat")}, QDir::Files);
    // When logging is off the folder may not exist at all; listing it then gives an empty list,
    // which is the expected 0.
    QCOMPARE(files.size(), written ? 1 : 0);
    if (!written)
        return;
    QFile f(logDir.filePath(files.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("first line of the night"));
}

// On a small tmpfs (skipped where it cannot be mounted): the window says once that the log
// cannot be written, and the note goes when space returns.
void TestBodyLogFile::fullDiskSaidOnceInTheWindow()
{
    // Declared before the window and therefore destroyed after it: the log file is no longer in
    // use when the disk goes.
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(disk.whyNot())));
    setConfigLine(QStringLiteral("LOG_FILE_DIR"), QLatin1Char(' ') + disk.filePath(QString()));
    setConfigLine(QStringLiteral("LOG_TO_FILE"), QStringLiteral(" 1"));
    auto body = std::make_unique<Body>();
    body->show();
    QVERIFY(disk.fill());
    // Has to stand before the warning comes. It also demands it: Qt Test fails the test if no
    // matching message appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    // About 26.6 kB in all: 10 lines of 87 characters, 90 of 88 and 200 of 89. Many writes meet
    // the full disk, yet one box is allowed.
    for (int i = 0; i < 300; ++i)
        body->logArea()->log(QStringLiteral("line %1 ").arg(i) + QString(80, u'.'));
    const QList<QMessageBox *> boxes =
        body->findChildren<QMessageBox *>(QStringLiteral("RecordAlarm"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    QVERIFY(boxes.first()->text().contains(body->logArea()->logFileName()));
    QVERIFY(boxes.first()->text().contains(QStringLiteral("The run goes on")));
    disk.empty();
    // Nobody clicks the box away; it has to go by itself once writing works again, which may take
    // longer than the usual five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.first()->isVisible(), 10000);
    QFile f(body->logArea()->logFileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The last line was logged while the disk was full. Finding it shows that lines are kept and
    // written later, not dropped.
    QVERIFY(f.readAll().contains("line 299 "));
}

QTEST_MAIN(TestBodyLogFile)
#include "tst_bodylogfile.moc"
