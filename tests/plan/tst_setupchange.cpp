/*
 * Checks what has to be prompted between two entries: a change of IC gases, of mirror mode or of
 * monochromator mode. Each test builds atoms and mode tables in memory, turns an atom and an edge
 * slot into a set-up with its energy in eV, and hands the next and the previous set-up to
 * compareSetups(). The result tells which prompts are raised and carries the old and new mode
 * indexes, which the text functions take to word the prompt. The tests share only constant atoms,
 * so they can run in any order.
 */
#include <QtTest>

#include "plan/setupchange.h"

namespace
{

// Builds an atom from edge energies in keV, in the slot order K, L1, L2, L3. Slots without a given
// energy keep a default aEdge, which is how the tests get an unfilled slot.
aAtom element(const QString &symbol, int z, QVector<double> edgesKeV)
{
    aAtom a;
    a.symbol = symbol;
    a.Z = z;
    // The edge number used everywhere is the position in this list, so it must start empty for K
    // to be 0 and L3 to be 3.
    a.edges.clear();
    static const char *const names[] = {"K", "L1", "L2", "L3", ""};
    for (int i = 0; i < aAtom::EdgeSlots; ++i) {
        aEdge e;
        if (i < edgesKeV.size()) {
            e.name = QString::fromLatin1(names[i]);
            e.energy = edgesKeV[i];
        }
        a.edges.append(e);
    }
    return a;
}

const aAtom Cu = element("Cu", 29, {8.97900, 1.0961, 0.9510, 0.9311});
const aAtom Zn = element("Zn", 30, {9.65860, 1.1936, 1.0428, 1.0197});

// Energies change unit here: 8.979 keV in the atom becomes 8979 eV in the set-up, the unit of the
// mode limits.
SetupOfEntry setupOf(const aAtom &a, int edge)
{
    return SetupOfEntry{a.Z, edge, edgeEnergyEV(a, edge)};
}

// Rows are numbered from 0 in the order given, and that position is the mode number in results and
// prompts. The default is the mode for an energy that no row covers.
ModeTable table(const QStringList &rests, int defaultIndex = 0)
{
    ModeTable t;
    for (const QString &r : rests)
        t.add(r);
    t.setDefaultIndex(defaultIndex);
    return t;
}

} // namespace

class TestSetupChange : public QObject
{
    Q_OBJECT
private slots:
    void firstEntryRaisesEveryPrompt();
    void gasesFollowElementAndEdge_data();
    void gasesFollowElementAndEdge();
    void modeOfAnEnergy_data();
    void modeOfAnEnergy();
    void sameMirrorModeDifferentMonoModeRaisesOnlyMono();
    void modeWithoutRowRaisesNoPrompt_data();
    void modeWithoutRowRaisesNoPrompt();
    void promptTexts();
    void unfilledEdgeSlotIsMinus1000eV();
};

void TestSetupChange::firstEntryRaisesEveryPrompt()
{
    const ModeTable hocm = table({" 1 5000 20000"});
    const ModeTable mono = table({" 1 5000 20000"});
    // The first argument marks the first entry of a run. Both set-ups are the same, so that flag
    // alone raises the three prompts.
    const SetupChanges c = compareSetups(true, setupOf(Cu, 0), setupOf(Cu, 0), hocm, mono);
    QVERIFY(c.gases);
    QVERIFY(c.hocm);
    QVERIFY(c.mono);
    QCOMPARE(c.newHocm, 0);
    QCOMPARE(c.oldHocm, 0);
    // Nothing changes: the prompts ask for a check of the set-up for the entry.
    QCOMPARE(icGasesPromptText(Cu.symbol, 0, Cu.symbol, 0),
             QStringLiteral("ICGases Check.\nCheck that the IC gases are set for Cu-K.\n"
                            "Do any action for that.\nThen Click Ok."));
    QCOMPARE(hocmModePromptText(hocm, 0, 0),
             QStringLiteral("Higher Order Cut Mirror Mode Check\n"
                            "Check that the mirror is in Mode 0(5000[eV]-20000[eV]).\n"
                            "Do any action for that.\nThen Click Ok."));
    QCOMPARE(monoModePromptText(mono, 0, 0),
             QStringLiteral("Monochromator Mode Check\n"
                            "Check that the monochromator is in Mode 0(5000[eV]-20000[eV]).\n"
                            "Do any action for that.\nThen Click Ok."));
}

void TestSetupChange::gasesFollowElementAndEdge_data()
{
    QTest::addColumn<aAtom>("next");
    QTest::addColumn<int>("nextEdge");
    QTest::addColumn<bool>("gases");
    QTest::newRow("Cu K to Cu K") << Cu << 0 << false;
    // The element stays the same, so this row shows that a new edge alone is enough to ask for
    // other gases.
    QTest::newRow("Cu K to Cu L3") << Cu << 3 << true;
    QTest::newRow("Cu K to Zn K") << Zn << 0 << true;
}

void TestSetupChange::gasesFollowElementAndEdge()
{
    QFETCH(aAtom, next);
    QFETCH(int, nextEdge);
    QFETCH(bool, gases);
    // One row from 0 to 100000 eV holds all the energies used, down to Cu L3 at 931.1 eV, so
    // neither mode can change and only the gases are tested.
    const ModeTable wide = table({" 1 0 100000"});
    const SetupChanges c =
        compareSetups(false, setupOf(next, nextEdge), setupOf(Cu, 0), wide, wide);
    QCOMPARE(c.gases, gases);
    QCOMPARE(c.hocm, false);
    QCOMPARE(c.mono, false);
}

void TestSetupChange::modeOfAnEnergy_data()
{
    QTest::addColumn<double>("eV");
    QTest::addColumn<int>("mode");
    // Modes: 0 [5000, 8979], 1 [8979, 12000], 2 [9000, 30000] overlapping 1; default 2.
    QTest::newRow("lower limit of mode 0") << 5000.0 << 0;
    // Both limits belong to a mode, so 8979 eV lies in modes 0 and 1, and the row listed first is
    // taken.
    QTest::newRow("upper limit shared, first wins") << 8979.0 << 0;
    QTest::newRow("just above") << 8979.5 << 1;
    QTest::newRow("overlap, first listed wins") << 10000.0 << 1;
    QTest::newRow("upper limit of mode 2") << 30000.0 << 2;
    // 100 eV lies in no row, so the default is used. It is 2 here, which keeps it apart from a
    // plain fallback to the first row.
    QTest::newRow("below every mode: default") << 100.0 << 2;
}

void TestSetupChange::modeOfAnEnergy()
{
    QFETCH(double, eV);
    QFETCH(int, mode);
    // The second row has its upper limit first. It must still cover 8979 to 12000 eV, as the row
    // at 8979.5 eV expects, so the limits may come in either order.
    const ModeTable modes = table({" 1 5000 8979", " 2 12000 8979", " 3 9000 30000"}, 2);
    const SetupOfEntry before{29, 0, -1e9}; // far from every mode: the default
    const SetupOfEntry now{29, 0, eV};
    const SetupChanges c = compareSetups(false, now, before, modes, modes);
    QCOMPARE(c.newHocm, mode);
    QCOMPARE(c.newMono, mode);
    // The entry before is in mode 2 by default, so a prompt is due unless the new energy also
    // gives 2, as 30000 eV and 100 eV do.
    QCOMPARE(c.hocm, mode != 2);
}

void TestSetupChange::sameMirrorModeDifferentMonoModeRaisesOnlyMono()
{
    const ModeTable hocm = table({" 1 5000 20000"});
    // The limit between the two rows lies between copper at 8979 eV and zinc at 9658.6 eV, while
    // the mirror's single row holds both. Each device must be judged by its own table.
    const ModeTable mono = table({" 1 5000 9000", " 2 9000.01 20000"});
    const SetupChanges c = compareSetups(false, setupOf(Zn, 0), setupOf(Cu, 0), hocm, mono);
    QVERIFY(c.gases);
    QVERIFY(!c.hocm);
    QVERIFY(c.mono);
    QCOMPARE(c.oldMono, 0);
    QCOMPARE(c.newMono, 1);
}

void TestSetupChange::modeWithoutRowRaisesNoPrompt_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<bool>("first");
    // Even the first entry of a run, which otherwise raises every prompt, raises none for a mode
    // that has no row to describe.
    QTest::newRow("empty table, first entry") << QStringList() << 0 << true;
    // Copper at 8979 eV is within the row, but zinc at 9658.6 eV is not and falls back to mode 5,
    // which the table does not have.
    QTest::newRow("default beyond the table") << QStringList{" 1 8000 9000"} << 5 << false;
    QTest::newRow("negative default") << QStringList{" 1 8000 9000"} << -1 << false;
}

void TestSetupChange::modeWithoutRowRaisesNoPrompt()
{
    QFETCH(QStringList, rows);
    QFETCH(int, defaultIndex);
    QFETCH(bool, first);
    const ModeTable modes = table(rows, defaultIndex);
    const SetupChanges c = compareSetups(first, setupOf(Zn, 0), setupOf(Cu, 0), modes, modes);
    QVERIFY(!c.hocm);
    QVERIFY(!c.mono);
    // The missing row is reported by flags of its own, so a caller can tell it from a mode that
    // has not changed.
    QVERIFY(c.hocmWithoutRow);
    QVERIFY(c.monoWithoutRow);
}

void TestSetupChange::promptTexts()
{
    // The gases text takes the old edge first and the new one second. The two mode texts below
    // take the new mode first, so the arguments are easily swapped.
    QCOMPARE(icGasesPromptText("Cu", 0, "Zn", 0),
             QStringLiteral("ICGases Changing.\nThe Target Edge is changing (from Cu-K to Zn-K).\n"
                            "Do any action for that.\nThen Click Ok."));
    QCOMPARE(icGasesPromptText("Cu", 0, "Cu", 3),
             QStringLiteral("ICGases Changing.\nThe Target Edge is changing (from Cu-K to Cu-L3).\n"
                            "Do any action for that.\nThen Click Ok."));
    // 8500.123456 has to appear as 8500.12 and whole numbers without decimals.
    const ModeTable modes = table({" 1 4000 8500.123456", " 2 8500 30000"});
    QCOMPARE(hocmModePromptText(modes, 1, 0),
             QStringLiteral("Higher Order Cut Mirror Mode Should Change\n"
                            "from Mode 0(4000[eV]-8500.12[eV]) to Mode 1(8500[eV]-30000[eV]).\n"
                            "Do any action for that.\nThen Click Ok."));
    QCOMPARE(monoModePromptText(modes, 0, 1),
             QStringLiteral("Monochromator Mode Should Change\n"
                            "from Mode 1(8500[eV]-30000[eV]) to Mode 0(4000[eV]-8500.12[eV]).\n"
                            "Do any action for that.\nThen Click Ok."));
}

// A slot left unfilled, an index of -1 and a blank atom all give -1000 eV rather than an error.
// That is below every row of the tables used here, so such an entry would get the default mode.
void TestSetupChange::unfilledEdgeSlotIsMinus1000eV()
{
    const aAtom h = element("H", 1, {0.0136});
    QCOMPARE(edgeEnergyEV(h, 0), 13.6);
    QCOMPARE(edgeEnergyEV(h, 3), -1000.0);
    QCOMPARE(edgeEnergyEV(h, -1), -1000.0);
    QCOMPARE(edgeEnergyEV(aAtom::blank(), 0), -1000.0);
}

QTEST_APPLESS_MAIN(TestSetupChange)
#include "tst_setupchange.moc"
