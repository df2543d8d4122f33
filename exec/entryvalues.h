#pragma once
// The values of one schedule entry that the engine sends or compares, read in
// one go in the GUI thread when the entry starts, so that the engine never touches
// a widget and an entry edited while it is measured is sent as it was taken.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include "xray/xraydatabase.h"

struct ExecEntryValues {
    bool exec = false;
    QString holderNo;
    QString dataFile;
    QString comment;
    QString targetElm;
    QString targetCore;
    QString blockDefFile;
    int scanType = 0;
    int measMode = 0;
    int measModeCode = 0;
    int blockDefType = 0;
    int stdBlockType = 0;
    int blockUnit = 0;
    int measDark = 0;
    int blocks = 0;
    int setBlocks = -1; // blocks of the selected block set (a standard set's own); -1: not known
    int targetZ = 0;
    int targetEdgeIndex = 0;
    aAtom atom;                  // the target element
    double edgeEnergyEV = -1000; // the effective edge; -1000 when the database has no such edge
    // Block set of the selected scan type: node positions in its display unit,
    // node 0 also as an energy, and the point count of each block.
    QVector<double> nodePositions;
    double firstNodeEnergyEV = 0;
    QVector<int> nodePoints;
    QString measTimesText; // as the entry holds it, e.g. "1, 1, 5, 10"
    // Why the crystal or the blocks cannot be measured as the entry shows them; empty when they
    // can.
    QStringList sendErrors;

    // Measuring time of block k by the entry's own rule: item k of the text, the last item
    // beyond its end, 0 for an item that is not a number; for any k the target asks for.
    double measTime(int k) const;
};

// Reads and changes schedule entries; every call runs in the GUI thread.
class ExecEntryAccess
{
public:
    virtual ~ExecEntryAccess() = default;
    // Fills `values`; false when `entry` is not an entry.
    virtual bool read(QObject *entry, ExecEntryValues &values) = 0;
    // What Start checks of every entry: exec, blockDefType, sendErrors and dataFile (the rest
    // may be left out); false when `entry` is not an entry.
    virtual bool readForStartCheck(QObject *entry, ExecEntryValues &values)
    {
        return read(entry, values);
    }
    virtual void setDataFile(QObject *entry, const QString &name) = 0;
    // Loads the entry's block file; false when `entry` is not an entry. A file that cannot give
    // the entry its blocks is not loaded, and `problem` says why.
    virtual bool loadBlockFile(QObject *entry, QString *problem) = 0;
    // Around everything read of one entry as it starts: its files are read once in between,
    // so that what is checked and what is sent come from the same bytes.
    virtual void beginEntryStart() {}
    virtual void endEntryStart() {}
};
