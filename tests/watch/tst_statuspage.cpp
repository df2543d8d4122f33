// The status page's own script, run under node on a small stand-in of the document with a
// scripted server and clock (tests/watch/page/pagelogic.js): the last state kept and marked
// when the program has gone, the live banner dropped, refusals said in words, one poll at a
// time, only the table's box scrolled to the entry being measured, and the timeline's marks
// where the planner puts them.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "watch/statuspage.h"

namespace
{
QString node()
{
    for (const char *name : {"node", "nodejs"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
} // namespace

class TestStatusPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageScript_data();
    void pageScript();

private:
    QTemporaryDir m_dir;
};

void TestStatusPage::initTestCase()
{
    QVERIFY2(!node().isEmpty(), "node is not installed: run scripts/setup");
    QVERIFY(m_dir.isValid());
    QFile page(m_dir.filePath(QStringLiteral("status.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(StatusPage::html());
}

void TestStatusPage::pageScript_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"finalStateStaysWhenTheProgramHasEnded", "liveBannerDroppedWhenTheProgramIsSilent",
          "refusalsSaidInWords", "pollsDoNotOverlap", "onlyTheTableBoxScrolls",
          "entriesComeInPages", "timelineMarksAtThePlannersTimes", "tokenFromTheFragment",
          "tokenFromTheQueryMovedToTheFragment", "tokenAskedFor"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestStatusPage::pageScript()
{
    QFETCH(QString, name);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(node(), {QStringLiteral(VIMBREL_SOURCE_DIR "/tests/watch/page/pagelogic.js"),
                       m_dir.filePath(QStringLiteral("status.html")), name});
    QVERIFY2(run.waitForFinished(60000), "node did not end");
    const QByteArray out = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, out.constData());
}

QTEST_GUILESS_MAIN(TestStatusPage)
#include "tst_statuspage.moc"
