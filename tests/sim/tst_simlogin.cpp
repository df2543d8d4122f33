/*
 * Checks the two login helpers: choosing a key's index from the challenge text, and reading a key
 * file into a list.
 */
#include "sim/dorvak-sim/login.h"

#include <QTemporaryDir>
#include <QTest>

class TstSimLogin : public QObject
{
    Q_OBJECT
private slots:
    void keyIndex_data();
    void keyIndex();
    void readKeys();
};

void TstSimLogin::keyIndex_data()
{
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("7 of 3") << "7" << 3 << 1;
    QTest::newRow("line end and blanks") << " 8 \r\n" << 3 << 2;
    // The index is never negative: -7 % 3 is -1 in C++, and adding 3 gives 2.
    QTest::newRow("negative") << "-7" << 3 << 2;
    QTest::newRow("negative multiple") << "-6" << 3 << 0;
    // The remainder is -2, so the index is 5.
    QTest::newRow("most negative") << "-2147483648" << 7 << 5;
    QTest::newRow("not a number") << "abc" << 3 << 0;
    QTest::newRow("beyond 32 bits") << "99999999999" << 3 << 0;
    QTest::newRow("one key") << "123" << 1 << 0;
}

void TstSimLogin::keyIndex()
{
    QFETCH(QString, challenge);
    QFETCH(int, count);
    QFETCH(int, index);
    // The leading :: reaches the free function, which the slot of the same name hides.
    QCOMPARE(::keyIndex(challenge, count), index);
}

void TstSimLogin::readKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dorvak.key");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("  first   key\n\nthird\r\n");
    f.close();
    QStringList keys;
    QVERIFY(::readKeys(path, keys));
    // The blank line stays as an empty key, so later keys keep their index.
    QCOMPARE(keys, (QStringList{"first key", "", "third"}));
    QVERIFY(!::readKeys(dir.filePath("missing.key"), keys));
    // A failed read also empties the list filled before.
    QVERIFY(keys.isEmpty());
}

QTEST_GUILESS_MAIN(TstSimLogin)
#include "tst_simlogin.moc"
