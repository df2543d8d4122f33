/*
 * Compares the set-ups of two entries and words the resulting prompts. The gases are judged by
 * element and edge, while the mirror and monochromator are judged by the mode index their tables
 * give for each edge energy. The comparison hands back flags together with the old and new
 * indices, from which the text functions can build a prompt. Equal old and new values select the
 * wording of a check instead of a change.
 */
#include "plan/setupchange.h"

#include <QCoreApplication>

double edgeEnergyEV(const aAtom &atom, int edgeIndex)
{
    // The bounds test comes first, as an index may name a slot the element does not have. Stored
    // energies are scaled by 1000, so 8.98 becomes 8980 eV.
    if (edgeIndex < 0 || edgeIndex >= atom.edges.size())
        return -1000;
    return atom.edges.at(edgeIndex).energy * 1000;
}

SetupChanges compareSetups(bool first, const SetupOfEntry &cur, const SetupOfEntry &prev,
                           const ModeTable &hocm, const ModeTable &mono)
{
    SetupChanges c;
    // The energy plays no part here: two elements with nearly equal edges still ask for the gases.
    c.gases = first || cur.z != prev.z || cur.edgeIndex != prev.edgeIndex;

    // Both indices are returned even when nothing changes, so a caller can read them regardless of
    // the flags.
    c.newHocm = hocm.indexFor(cur.edgeEnergyEV);
    c.oldHocm = hocm.indexFor(prev.edgeEnergyEV);
    if (first || c.newHocm != c.oldHocm) {
        // A change prompt shows the limits of both modes, so one missing row is enough to suppress
        // it. The separate flag lets the caller tell this from no change at all.
        c.hocmWithoutRow = !hocm.hasRow(c.newHocm) || !hocm.hasRow(c.oldHocm);
        c.hocm = !c.hocmWithoutRow;
    }

    c.newMono = mono.indexFor(cur.edgeEnergyEV);
    c.oldMono = mono.indexFor(prev.edgeEnergyEV);
    // Judged independently of the mirror, so one entry can raise either prompt, both or neither.
    if (first || c.newMono != c.oldMono) {
        c.monoWithoutRow = !mono.hasRow(c.newMono) || !mono.hasRow(c.oldMono);
        c.mono = !c.monoWithoutRow;
    }
    return c;
}

QString edgeNameOf(int edgeIndex)
{
    // The position in this array is the edge index, so index 2 gives "L2". The bound of 3 below
    // has to follow its length.
    static const char *const names[] = {"K", "L1", "L2", "L3"};
    if (edgeIndex < 0 || edgeIndex > 3)
        return QString();
    return QString::fromLatin1(names[edgeIndex]);
}

QString icGasesPromptText(const QString &oldSymbol, int oldCore, const QString &newSymbol,
                          int newCore)
{
    // The first entry is always checked, though nothing changes: the operator checks the set-up.
    if (oldSymbol == newSymbol && oldCore == newCore)
        return QCoreApplication::translate(
                   "Exec", "ICGases Check.\nCheck that the IC gases are set for %1-%2.\n"
                           "Do any action for that.\nThen Click Ok.")
            .arg(newSymbol, edgeNameOf(newCore));
    // All four strings go into one arg() call, which replaces the markers in a single pass; a
    // percent sign inside a symbol is not taken for a marker.
    return QCoreApplication::translate(
               "Exec", "ICGases Changing.\nThe Target Edge is changing (from %1-%2 to %3-%4).\n"
                       "Do any action for that.\nThen Click Ok.")
        .arg(oldSymbol, edgeNameOf(oldCore), newSymbol, edgeNameOf(newCore));
}

static QString limit(double eV)
{
    // Six significant digits without trailing zeros: 8980 stays "8980", while 1234567 turns into
    // "1.23457e+06".
    return QString::number(eV, 'g', 6);
}

static QString fillModeText(QString text, const ModeTable &table, int nMode, int oMode)
{
    // The row is tested before it is dereferenced; an index without a row falls back to a default
    // range.
    const ModeRange o = table.hasRow(oMode) ? *table.row(oMode) : ModeRange();
    const ModeRange n = table.hasRow(nMode) ? *table.row(nMode) : ModeRange();
    // Old values fill markers 1 to 3 and new ones 4 to 6, the reverse of the parameter order.
    return text.arg(QString::number(oMode), limit(o.lower), limit(o.upper), QString::number(nMode),
                    limit(n.lower), limit(n.upper));
}

static QString fillCheckText(QString text, const ModeTable &table, int mode)
{
    const ModeRange m = table.hasRow(mode) ? *table.row(mode) : ModeRange();
    // Needs a text with three markers: the mode, its lower limit and its upper limit.
    return text.arg(QString::number(mode), limit(m.lower), limit(m.upper));
}

// The new mode comes before the old one. Both are plain integers, so swapped arguments would
// compile and word the change backwards.
QString hocmModePromptText(const ModeTable &table, int nMode, int oMode)
{
    // Equal modes arise for the top entry, which is compared with itself.
    if (nMode == oMode)
        return fillCheckText(QCoreApplication::translate(
                                 "Exec", "Higher Order Cut Mirror Mode Check\n"
                                         "Check that the mirror is in Mode %1(%2[eV]-%3[eV]).\n"
                                         "Do any action for that.\nThen Click Ok."),
                             table, nMode);
    return fillModeText(QCoreApplication::translate(
                            "Exec", "Higher Order Cut Mirror Mode Should Change\n"
                                    "from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).\n"
                                    "Do any action for that.\nThen Click Ok."),
                        table, nMode, oMode);
}

// Follows the same pattern as the mirror prompt. Each text stands as a literal inside translate(),
// where Qt's translation tools can collect it.
QString monoModePromptText(const ModeTable &table, int nMode, int oMode)
{
    if (nMode == oMode)
        return fillCheckText(QCoreApplication::translate(
                                 "Exec",
                                 "Monochromator Mode Check\n"
                                 "Check that the monochromator is in Mode %1(%2[eV]-%3[eV]).\n"
                                 "Do any action for that.\nThen Click Ok."),
                             table, nMode);
    return fillModeText(QCoreApplication::translate(
                            "Exec", "Monochromator Mode Should Change\n"
                                    "from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).\n"
                                    "Do any action for that.\nThen Click Ok."),
                        table, nMode, oMode);
}
