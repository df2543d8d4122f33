#pragma once
// The element table: absorption edges, fluorescence yields and emission lines of
// H to Cf, read once at start-up from a comma-separated table whose tag line says
// what each column holds. Read-only after loading; lookups return copies, so any
// thread may call them.
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <array>

struct aEdge {
    QString name;       // edge name ("K"); empty in an unfilled slot
    double energy = -1; // keV; -1 in an unfilled slot
    QString label;      // symbol, blank, edge name ("Cu K")
};

struct aFluoYield {
    QString name; // edge name; empty when unfilled
    double yield = -1;
};

struct aLine {
    QString lineName;   // "Ka1"
    QString edgeName;   // "K": the edge of the line's initial level
    double energy = -1; // keV
    double rate = -1;   // relative intensity within its edge
};

struct aAtom {
    static constexpr int EdgeSlots = 5;  // K, L1, L2, L3 and an always empty fifth
    static constexpr int FixedEdges = 5; // K, LI, LII, LIII, MI from fixed columns
    static constexpr int FixedLines = 7; // Ka2, Ka1, Kb, La2, La1, Lb1, Lb2

    QString symbol;
    int Z = -1;
    double weight = -1;
    std::array<double, FixedEdges> edgeEnergies; // keV, -1 = none
    std::array<double, FixedEdges> cCoefs;       // C1..C5
    std::array<double, FixedEdges> dCoefs;       // D1..D5
    std::array<double, FixedLines> lineEnergies; // keV, -1 = none
    QList<aEdge> edges;                          // slot = edge index
    QList<aFluoYield> yields;                    // slot = edge index
    QList<QList<aLine>> lines;                   // grouped by edge index

    aAtom();
    // The blank element: symbol "", Z 0, weight 0, everything else default.
    static aAtom blank();
};
Q_DECLARE_METATYPE(aAtom)

class XrayDataBase
{
public:
    XrayDataBase() = default;

    // The process-wide database, filled once at start-up.
    static XrayDataBase &instance();

    // Appends the edge names and reads the table. Returns false (after writing
    // "Cannot open [name]" to the debug output) when the file cannot be opened.
    bool load(const QString &fileName);
    // Reads the table from an open device (edge names are appended as by load).
    void load(QIODevice &device);

    aAtom atom(const QString &text) const;
    aAtom atomByZ(int z, const aAtom &fallback) const;
    int edgeIndex(const QString &name) const;
    QString edgeName(int index) const; // empty outside 0..3
    // Edges whose energy lies strictly within `window` eV of `energy` eV, by ascending energy.
    QList<aEdge> edgesNear(double energy, double window) const;

    const QMap<int, aAtom> &byNumber() const { return m_byNumber; }
    const QMap<QString, aAtom> &bySymbol() const { return m_bySymbol; }
    const QStringList &edgeNames() const { return m_edgeNames; }

private:
    void addEdgeNames();

    QMap<int, aAtom> m_byNumber;
    QMap<QString, aAtom> m_bySymbol;
    QStringList m_edgeNames;
};

// Start-up's loader: loads `fileName` into the process-wide database and ends the
// process with exit status 1 when the file cannot be opened.
void loadXrayDataBaseOrExit(const QString &fileName = QStringLiteral(":XrayDataBase2.txt"));
