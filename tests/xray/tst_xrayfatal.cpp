#include <QProcess>
#include <QtTest>

// The table that start-up cannot open ends the process with status 1 and names the file.
class TestXrayFatal : public QObject
{
    Q_OBJECT

    static QProcess *run(const QStringList &args)
    {
        auto *p = new QProcess;
        p->start(QStringLiteral(XRAY_FATAL_LOADER), args);
        if (!p->waitForFinished(30000))
            p->kill();
        return p;
    }

private slots:
    void missingTableEndsWithStatusOne()
    {
        QScopedPointer<QProcess> p(run({"/nonexistent/XrayDataBase2.txt"}));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 1);
        QVERIFY2(p->readAllStandardError().contains("Cannot open [/nonexistent/XrayDataBase2.txt]"),
                 "diagnostic missing");
        QVERIFY(p->readAllStandardOutput().isEmpty());
    }

    void builtInTableLoads()
    {
        QScopedPointer<QProcess> p(run({}));
        QCOMPARE(p->exitCode(), 0);
        // 98 elements and the blank element under 0.
        QCOMPARE(p->readAllStandardOutput().trimmed(), QByteArray("99"));
    }
};

QTEST_GUILESS_MAIN(TestXrayFatal)
#include "tst_xrayfatal.moc"
