// Our catalog and the toolkit's own are installed together; "-e" installs neither, and a
// toolkit catalog that is not there only leaves the toolkit's texts in English.
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "app/translations.h"

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void installsBothCatalogs_data();
    void installsBothCatalogs();
};

void TestTranslations::installsBothCatalogs_data()
{
    QTest::addColumn<bool>("sourceTexts");
    QTest::addColumn<bool>("toolkitDirThere");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("toolkit");

    const QString japanese = QString::fromUtf8("日本語");
    const QString cancel = QString::fromUtf8("キャンセル");
    QTest::newRow("both") << false << true << japanese << cancel;
    QTest::newRow("-e: neither") << true << true << "English"
                                 << "Cancel";
    QTest::newRow("no toolkit catalog") << false << false << japanese << "Cancel";
}

void TestTranslations::installsBothCatalogs()
{
    QFETCH(bool, sourceTexts);
    QFETCH(bool, toolkitDirThere);
    QFETCH(QString, ours);
    QFETCH(QString, toolkit);

    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (toolkitDirThere && !QFile::exists(qtDir + QStringLiteral("/qtbase_ja.qm")))
        QSKIP("the toolkit's Japanese catalog is not installed (scripts/setup installs it)");
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    {
        Translations translations;
        translations.install(*QCoreApplication::instance(), sourceTexts,
                             toolkitDirThere ? qtDir : empty.path());
        QCOMPARE(translations.oursInstalled(), !sourceTexts);
        QCOMPARE(translations.toolkitInstalled(), !sourceTexts && toolkitDirThere);
        QCOMPARE(QCoreApplication::translate("Startup", "English"), ours);
        // The standard "Cancel" button of message boxes and file dialogs.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), toolkit);
    }
    // Gone with the object: the next row starts from source texts.
    QCOMPARE(QCoreApplication::translate("Startup", "English"), QStringLiteral("English"));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
