// The warnings of entries that write one data file, kept up to date as names, Exec boxes and the
// list change: after every step each entry of the list has exactly the warnings a fresh check of
// the whole list gives it.
#include <QTest>

#include <memory>
#include <vector>

#include "bodyfixture.h"
#include "mainframe/datafileclashes.h"
#include "schedule/scheduleentry.h"

namespace
{
// A list and entries out of it (as the cut buffer holds them), the check watching them all.
struct Fixture {
    std::vector<std::unique_ptr<ScheduleEntry>> owned;
    QList<ScheduleEntry *> list;
    DataFileClashes clashes{[this] { return list; }};

    ScheduleEntry *make(const QString &name)
    {
        owned.push_back(std::make_unique<ScheduleEntry>());
        ScheduleEntry *entry = owned.back().get();
        entry->setText(EntryField::DataFile, name);
        clashes.watch(entry);
        return entry;
    }
    ScheduleEntry *at(int id) const { return owned.at(size_t(id)).get(); }
};

// Steps, one a string: "name ID FILE", "off ID", "on ID", "cut PLACE" (out of the list),
// "back ID" (appended to the list), "delete ID" (an entry out of the list), "add ID"
// (a new entry, out of the list), "many COUNT FILE" (new entries appended to the list), "warn
// ID" (a warning from elsewhere that is no longer true, then the list changes).
void step(Fixture &f, const QString &text)
{
    const QStringList w = text.split(u' ');
    const QString &op = w.at(0);
    const int n = w.value(1).toInt();
    if (op == u"name") {
        f.at(n)->setText(EntryField::DataFile, w.at(2));
    } else if (op == u"off" || op == u"on") {
        f.at(n)->setExec(op == u"on");
    } else if (op == u"cut") {
        f.list.removeAt(n);
        f.clashes.recheck();
    } else if (op == u"back") {
        f.list.append(f.at(n));
        f.clashes.recheck();
    } else if (op == u"delete") {
        QVERIFY(!f.list.contains(f.at(n)));
        f.owned.at(size_t(n)).reset();
    } else if (op == u"add") {
        f.make(w.at(1));
    } else if (op == u"warn") {
        f.at(n)->setListWarnings({QStringLiteral("Entry 9 writes the same data file \"a\".")});
        f.clashes.recheck();
    } else if (op == u"many") {
        for (int i = 0; i < n; ++i)
            f.list.append(f.make(w.at(2)));
        f.clashes.recheck();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(text)));
    }
}
} // namespace

class TestDataFileClashes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(setUpBodyTables()); }
    void warningsFollowEveryChange_data();
    void warningsFollowEveryChange();
};

void TestDataFileClashes::warningsFollowEveryChange_data()
{
    QTest::addColumn<QStringList>("names"); // the list at first, entry i named names[i]
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("warnedAtEnd"); // entries of the list with a warning in the end
    QTest::newRow("a partner renamed away and back")
        << QStringList{"a.dat", "a.dat", "b.dat"} << QStringList{"name 1 c.dat", "name 1 a.dat"}
        << 2;
    QTest::newRow("a name written another way")
        << QStringList{"a.dat", "b.dat"} << QStringList{"name 1 ./A.DAT"} << 2;
    QTest::newRow("an unchecked partner")
        << QStringList{"a.dat", "a.dat"} << QStringList{"off 0", "on 0", "off 1"} << 0;
    // The copy waits out of the list, then comes in: both are warned; the original goes.
    QTest::newRow("a copy comes into the list")
        << QStringList{"a.dat", "b.dat"} << QStringList{"add a.dat", "back 2", "cut 0"} << 0;
    QTest::newRow("the places shift")
        << QStringList{"a.dat", "x.dat", "a.dat", "a.dat"} << QStringList{"cut 1", "cut 0"} << 2;
    QTest::newRow("a partner out of the list is deleted")
        << QStringList{"a.dat", "b.dat"}
        << QStringList{"add a.dat", "back 2", "cut 2", "delete 2", "name 1 a.dat"} << 2;
    QTest::newRow("a name emptied, then shared")
        << QStringList{"a.dat", "a.dat"} << QStringList{"name 0 ", "name 1 ", "name 1 a.dat"} << 0;
    QTest::newRow("a warning no longer true, named")
        << QStringList{"a.dat", "b.dat"} << QStringList{"warn 0"} << 0;
    QTest::newRow("a warning no longer true, unchecked")
        << QStringList{"a.dat", "b.dat"} << QStringList{"off 1", "warn 1"} << 0;
    // More than are looked up one by one: the whole list is gone through.
    QTest::newRow("hundreds share a name")
        << QStringList{"a.dat"}
        << QStringList{"many 300 s.dat", "name 0 s.dat", "cut 5", "name 1 t.dat", "name 2 t.dat"}
        << 300;
    QTest::newRow("hundreds stop sharing")
        << QStringList{"a.dat"} << QStringList{"many 300 s.dat", "cut 1", "name 2 u.dat"} << 298;
}

void TestDataFileClashes::warningsFollowEveryChange()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, steps);
    QFETCH(int, warnedAtEnd);
    Fixture f;
    for (const QString &name : names)
        f.list.append(f.make(name));
    f.clashes.recheck();
    for (const QString &s : QStringList{QString()} + steps) {
        if (!s.isEmpty())
            step(f, s);
        const QHash<ScheduleEntry *, QStringList> expected = DataFileClashes::clashes(f.list);
        for (qsizetype i = 0; i < f.list.size(); ++i)
            QVERIFY2(f.list[i]->listWarnings() == expected.value(f.list[i]),
                     qPrintable(QStringLiteral("after \"%1\", entry %2: \"%3\", not \"%4\"")
                                    .arg(s)
                                    .arg(i + 1)
                                    .arg(f.list[i]->listWarnings().join(u'|'),
                                         expected.value(f.list[i]).join(u'|'))));
    }
    int warned = 0;
    for (const ScheduleEntry *entry : std::as_const(f.list))
        warned += int(!entry->listWarnings().isEmpty());
    QCOMPARE(warned, warnedAtEnd);
}

QTEST_MAIN(TestDataFileClashes)
#include "tst_datafileclashes.moc"
