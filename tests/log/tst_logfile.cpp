// The log file on a disk that fills up: every line is on disk whole or not at all, the lines
// that could not be written are written, in order, once space returns, and the log window
// says once that the file could not be written. On a small tmpfs (skipped where it cannot be
// mounted).
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include "log/logarea.h"
#include "log/logfile.h"
#include "tests/smalldisk.h"

namespace
{
QString lineText(int i)
{
    return QStringLiteral("line %1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(90, u'.');
}

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsLinesWhole_data();
    void fullDiskKeepsLinesWhole();
    void logWindowSaysOnceAndRecovers();
};

void TestLogFile::fullDiskKeepsLinesWhole_data()
{
    QTest::addColumn<bool>("fullAtStart");
    QTest::newRow("fills during the run") << false;
    QTest::newRow("full before the first line") << true;
}

void TestLogFile::fullDiskKeepsLinesWhole()
{
    QFETCH(bool, fullAtStart);
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(disk.whyNot())));
    const QString path = disk.filePath(QStringLiteral("log.dat"));
    LogFile file;
    int next = 0;
    if (!fullAtStart)
        QVERIFY(file.append(path, lineText(next++)));
    QVERIFY(disk.fill());
    // Lines go on until one does not fit (the file's last page may still take a few); the
    // one that does not says why, though part of it may have fit.
    QString why;
    while (next < 2000 && file.append(path, lineText(next), &why))
        ++next;
    QVERIFY2(next < 2000, "the disk never filled");
    QCOMPARE(why, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    const int firstHeld = next++;
    for (int i = 0; i < 5; ++i)
        QVERIFY(!file.append(path, lineText(next++)));
    QCOMPARE(file.heldCount(), qsizetype(6));
    // Only whole lines on disk: each one of those written, none torn, none glued.
    QList<QByteArray> onDisk = fileLines(path);
    QCOMPARE(onDisk.size(), firstHeld);
    for (int i = 0; i < firstHeld; ++i)
        QCOMPARE(QString::fromUtf8(onDisk.at(i)), lineText(i));
    QVERIFY(!file.retry());

    disk.empty();
    QVERIFY(file.retry());
    QCOMPARE(file.heldCount(), qsizetype(0));
    QVERIFY(file.append(path, lineText(next++)));
    onDisk = fileLines(path);
    QCOMPARE(onDisk.size(), next);
    for (int i = 0; i < next; ++i)
        QCOMPARE(QString::fromUtf8(onDisk.at(i)), lineText(i));
}

void TestLogFile::logWindowSaysOnceAndRecovers()
{
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(disk.whyNot())));
    LogArea a(nullptr, 2000);
    QSignalSpy failed(&a, &LogArea::logFileFailed);
    QSignalSpy restored(&a, &LogArea::logFileRestored);
    a.setLogFileName(disk.filePath(QStringLiteral("log.dat")));
    a.setWriteTo(true);
    QVERIFY(disk.fill());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("log file"));
    for (int i = 0; i < 200; ++i)
        a.log(lineText(i));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(a.displayedText().count(QStringLiteral("Cannot write to the log file")), 1);
    // Space returns and no line comes: the held lines are written by themselves.
    disk.empty();
    QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, 10000);
    QVERIFY(a.displayedText().contains(QStringLiteral("The log file is written again")));
    const QList<QByteArray> onDisk = fileLines(disk.filePath(QStringLiteral("log.dat")));
    QCOMPARE(onDisk.size(), 200);
    for (int i = 0; i < 200; ++i)
        QVERIFY(onDisk.at(i).endsWith(lineText(i).toUtf8()));
}

QTEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
