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

class TestBodyLogFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void logFileFromStart_data();
    void logFileFromStart();
};

void TestBodyLogFile::initTestCase()
{
    QVERIFY(setUpBodyTables());
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
}

void TestBodyLogFile::logFileFromStart_data()
{
    QTest::addColumn<QString>("folder");   // LOG_FILE_DIR, relative to the working directory
    QTest::addColumn<QString>("toFile");   // LOG_TO_FILE
    QTest::addColumn<bool>("written");
    QTest::newRow("working directory by default") << "" << "1" << true;
    QTest::newRow("a folder not there yet") << "logs/night" << "1" << true;
    QTest::newRow("switched off") << "logs/night" << "0" << false;
}

void TestBodyLogFile::logFileFromStart()
{
    QFETCH(QString, folder);
    QFETCH(QString, toFile);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    setConfigLine(QStringLiteral("LOG_FILE_DIR"), QLatin1Char(' ') + folder);
    setConfigLine(QStringLiteral("LOG_TO_FILE"), QLatin1Char(' ') + toFile);
    auto body = std::make_unique<Body>();
    body->logArea()->log(QStringLiteral("first line of the night"));
    body.reset();
    QDir::setCurrent(oldCwd);

    const QDir logDir(dir.filePath(folder));
    const QStringList files = logDir.entryList({QStringLiteral("log-*.dat")}, QDir::Files);
    QCOMPARE(files.size(), written ? 1 : 0);
    if (!written)
        return;
    QFile f(logDir.filePath(files.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("first line of the night"));
}

QTEST_MAIN(TestBodyLogFile)
#include "tst_bodylogfile.moc"
