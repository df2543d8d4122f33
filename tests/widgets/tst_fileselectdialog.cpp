/*
 * Tests how a typed path becomes the start directory of a file dialog, and how that dialog is set
 * up. initTestCase() first points HOME at a temporary directory, on which the later tests rely for
 * the home path and its subfolders.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/fileselectdialog.h"

class TestFileSelectDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A home of our own, so the rule is checked against a directory that exists.
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath("blocks/sub"));
        // On Unix QDir::homePath() reads HOME, so it must be set before a test asks for the home
        // directory.
        qputenv("HOME", QFile::encodeName(home.path()));
        QCOMPARE(QDir::homePath(), QDir(home.path()).absolutePath());
    }

    void startDirectoryRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "@" stands for the home directory
        QTest::newRow("empty") << ""
                               << "@";
        QTest::newRow("tilde") << "~"
                               << "@";
        QTest::newRow("tilde folder") << "~/blocks"
                                      << "@/blocks";
        QTest::newRow("absolute") << "/tmp"
                                  << "/tmp";
        QTest::newRow("relative") << "data"
                                  << "data";
        // A tilde inside the path is replaced as well: "~/a~b" becomes home, "/a", home again and
        // "b".
        QTest::newRow("every tilde") << "~/a~b"
                                     << "@/a@b";
    }
    void startDirectoryRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FileSelectDialog::startDirectory(text), expected.replace('@', QDir::homePath()));
    }

    void setUpForOpeningOneExistingFile()
    {
        QWidget parent;
        FileSelectDialog dialog(&parent);
        QCOMPARE(dialog.parentWidget(), &parent);
        QCOMPARE(dialog.nameFilters(), QStringList({"any (*, *.*)"}));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir::homePath());
    }

    void startDirectoryBecomesDialogDirectory()
    {
        FileSelectDialog dialog(nullptr);
        // This folder exists because initTestCase() made it.
        dialog.setStartDirectory("~/blocks/sub");
        QCOMPARE(dialog.directory().absolutePath(), QDir::homePath() + "/blocks/sub");
    }

private:
    // A member, so the directory lasts for all tests and is removed with the test object.
    QTemporaryDir home;
};

QTEST_MAIN(TestFileSelectDialog)
#include "tst_fileselectdialog.moc"
