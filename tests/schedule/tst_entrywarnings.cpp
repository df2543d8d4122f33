// Each warning of an entry names the field it is about, whatever order the checks found them
// in: what a run nobody watches logs at Start.
#include <QTest>

#include "schedule/scheduleentry.h"

#include "entryfixture.h"

// Lists of fields are used as test columns below, which needs their type known to QVariant.
Q_DECLARE_METATYPE(QList<EntryField>)

class TestEntryWarnings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpEntryTables(); }
    void eachWarningNamesItsField_data();
    void eachWarningNamesItsField();
};

void TestEntryWarnings::eachWarningNamesItsField_data()
{
    // Field texts set before validating ("" clears one); a clash warning the list gives.
    QTest::addColumn<QList<EntryField>>("setFields");
    // Runs parallel to setFields: text i goes into field i, so both lists of a row need the same
    // length.
    QTest::addColumn<QStringList>("setTexts");
    QTest::addColumn<QString>("clash");
    QTest::addColumn<QList<EntryField>>("expected");
    // U+2603 lies beyond U+00FF, the last character of Latin-1, so one such character is enough
    // for the warning.
    QTest::newRow("no edge, comment outside Latin-1")
        << QList<EntryField>{EntryField::TargetCore, EntryField::Comment}
        << QStringList{"", "Cu \u2603"} << QString()
        << QList<EntryField>{EntryField::TargetCore, EntryField::Comment};
    // The clash comes from outside the entry and must be put down to the data file, although the
    // text set here is the sample ID.
    QTest::newRow("sample ID outside Latin-1, a clash")
        << QList<EntryField>{EntryField::SampleId} << QStringList{"Zn \u2603"}
        << "Entry 2 writes the same data file \"Cu-0001.dat\"."
        << QList<EntryField>{EntryField::DataFile, EntryField::SampleId};
    QTest::newRow("no sample ID, no data file")
        << QList<EntryField>{EntryField::SampleId, EntryField::DataFile} << QStringList{"", ""}
        << QString() << QList<EntryField>{EntryField::SampleId, EntryField::DataFile};
    QTest::newRow("sample ID and comment outside Latin-1")
        << QList<EntryField>{EntryField::SampleId, EntryField::Comment}
        << QStringList{"\u9285", "\u2603"} << QString()
        << QList<EntryField>{EntryField::SampleId, EntryField::Comment};
}

void TestEntryWarnings::eachWarningNamesItsField()
{
    QFETCH(QList<EntryField>, setFields);
    QFETCH(QStringList, setTexts);
    QFETCH(QString, clash);
    QFETCH(QList<EntryField>, expected);
    ScheduleEntry entry;
    // Each row gets a holder number, because the test goes on to the warnings only if validate()
    // finds no errors.
    entry.setText(EntryField::HolderNo, QStringLiteral("1"));
    for (qsizetype i = 0; i < setFields.size(); ++i)
        entry.setText(setFields[i], setTexts[i]);
    // The list's warnings are handed over before validate(), so that they are among the warnings
    // compared below.
    if (!clash.isEmpty())
        entry.setListWarnings({clash});
    entry.validate();
    QVERIFY2(!entry.hasErrors(), qPrintable(entry.errors().join('\n')));
    const QList<EntryField> fields = entry.warningFields();
    // The two lists are parallel, field i belonging to warning i. The loop below indexes one by
    // the other and depends on equal lengths.
    QCOMPARE(fields.size(), entry.warnings().size());
    // In the order the warnings have; compared as sets of (field, warning) pairs.
    QCOMPARE(fields.size(), expected.size());
    // Only a copy is sorted, since the original order is still needed to pair each field with its
    // warning. Sorting both sides makes the order written in a row irrelevant, yet a field named
    // twice still counts twice.
    QList<EntryField> sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    QVERIFY2(sorted == expected, qPrintable(entry.warnings().join('\n')));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString caption = ScheduleEntry::fieldCaption(fields[i]);
        QVERIFY(!caption.isEmpty());
        if (fields[i] == EntryField::Comment)
            QVERIFY2(entry.warnings()[i].startsWith(QStringLiteral("The comment")),
                     qPrintable(entry.warnings()[i]));
        if (fields[i] == EntryField::TargetCore)
            QCOMPARE(entry.warnings()[i], QStringLiteral("Target Edge is not specified."));
        // The first letter is left off so that the words match both at the start of a sentence and
        // inside one.
        if (fields[i] == EntryField::SampleId)
            QVERIFY2(entry.warnings()[i].contains(QStringLiteral("ample ID")),
                     qPrintable(entry.warnings()[i]));
        // A data file can be warned about in its own right or for a clash with another entry, so
        // either wording will do.
        if (fields[i] == EntryField::DataFile)
            QVERIFY2(entry.warnings()[i].contains(QStringLiteral("ata ")) ||
                         entry.warnings()[i].contains(QStringLiteral("writes the same")),
                     qPrintable(entry.warnings()[i]));
    }
}

QTEST_MAIN(TestEntryWarnings)
#include "tst_entrywarnings.moc"
