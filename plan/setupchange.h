#pragma once
// The beamline changes that only a person can make between two entries: the
// ion-chamber gases follow the absorption edge, the higher-order-cut mirror and
// the monochromator each have modes serving configured energy ranges.
#include <QString>

#include "config/tables.h"
#include "xray/xraydatabase.h"

// What the setup checks compare of an entry.
struct SetupOfEntry {
    int z = 0;
    int edgeIndex = 0;
    double edgeEnergyEV = -1000;
};

// Energy of slot `edgeIndex` of the element's edges in eV; an unfilled or missing slot gives -1000.
double edgeEnergyEV(const aAtom &atom, int edgeIndex);

struct SetupChanges {
    bool gases = false;
    bool hocm = false;
    bool mono = false;
    int newHocm = 0, oldHocm = 0;
    int newMono = 0, oldMono = 0;
    // A mode index naming no row of its table has no limits to show: that check raises no prompt.
    bool hocmWithoutRow = false;
    bool monoWithoutRow = false;
};

// `first`: the entry is the first of the list, which raises every prompt.
SetupChanges compareSetups(bool first, const SetupOfEntry &cur, const SetupOfEntry &prev,
                           const ModeTable &hocm, const ModeTable &mono);

QString edgeNameOf(int edgeIndex);
// With old and new the same (the first entry), each prompt asks to check the set-up instead.
QString icGasesPromptText(const QString &oldSymbol, int oldCore, const QString &newSymbol,
                          int newCore);
// Both indices must name rows of the table.
QString hocmModePromptText(const ModeTable &table, int nMode, int oMode);
QString monoModePromptText(const ModeTable &table, int nMode, int oMode);
