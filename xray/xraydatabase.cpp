/*
 * Turns comma-separated rows into element records and answers lookups by symbol, atomic number,
 * edge name or edge energy. Loading is a single pass: a "#, IDLINE" row builds lists of column
 * definitions, and the element rows after it use them to fill the per-edge slots, so that row has
 * to come before the elements it describes. Each record goes into two maps, one keyed by symbol
 * and one by number, which the lookups then read. The edge name list ties everything together,
 * because a name's position in it is also the slot number in a record's edges, yields and lines.
 */
#include "xray/xraydatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdlib>

aAtom::aAtom()
{
    edgeEnergies.fill(-1);
    cCoefs.fill(-1);
    dCoefs.fill(-1);
    lineEnergies.fill(-1);
    // Sized up front so that a slot can be assigned by edge index, and so that readers can walk
    // the slots of a record that was never filled.
    edges.resize(EdgeSlots);
    yields.resize(EdgeSlots);
    lines.resize(EdgeSlots);
}

aAtom aAtom::blank()
{
    aAtom a;
    a.symbol = QString();
    a.Z = 0;
    a.weight = 0;
    return a;
}

XrayDataBase &XrayDataBase::instance()
{
    // Constructed empty on the first call; the table has to be loaded into it separately.
    static XrayDataBase db;
    return db;
}

namespace
{

struct ColumnDef {
    QString edge;
    int column;
};

struct LineDef {
    QString line;
    QString edge;
    int energyColumn;
    int rateColumn;
};

// Text that is not a number reads as 0, which callers treat as "no value". The column must exist,
// so callers compare it with the row's length first.
double cellValue(const QStringList &cells, int column)
{
    bool ok = false;
    const double v = cells.at(column).toDouble(&ok);
    return ok ? v : 0.0;
}

double orMinusOne(double v)
{
    return v == 0.0 ? -1.0 : v;
}

// The first column given for an edge wins; a repeat is only reported, with the kept and the
// rejected column.
void addColumnDef(QList<ColumnDef> &defs, const QString &edge, int column, const char *what)
{
    for (const ColumnDef &d : defs) {
        if (d.edge == edge) {
            qDebug().noquote() << what << edge << d.column << column;
            return;
        }
    }
    defs.append({edge, column});
}

// The energy and rate tags of one line arrive separately and in either order, and are merged here
// by edge and line name. "E-K-Ka1" in column 40 creates an entry with energy column 40 and rate
// column -1; "Rate-K-Ka1" in column 41 then fills in the rate.
void addLineDef(QList<LineDef> &defs, const QString &edge, const QString &line, int column,
                bool isEnergy)
{
    for (LineDef &d : defs) {
        if (d.edge != edge || d.line != line)
            continue;
        int &slot = isEnergy ? d.energyColumn : d.rateColumn;
        if (slot < 0)
            slot = column;
        else
            qDebug().noquote() << "Duplicate line-def" << edge << line << slot << column;
        return;
    }
    defs.append({line, edge, isEnergy ? column : -1, isEnergy ? -1 : column});
}

} // namespace

bool XrayDataBase::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The names are added even on failure, so edgeIndex and edgeName still work without a
        // table.
        addEdgeNames();
        qDebug().noquote() << QStringLiteral("Cannot open [%1]").arg(fileName);
        return false;
    }
    load(file);
    file.close();
    return true;
}

// A second load must not append the names again, or edgeName(4) would name "K".
void XrayDataBase::addEdgeNames()
{
    // The order is significant: it fixes K as slot 0 and L3 as slot 3 in every record.
    if (m_edgeNames.isEmpty())
        m_edgeNames << QStringLiteral("K") << QStringLiteral("L1") << QStringLiteral("L2")
                    << QStringLiteral("L3");
}

void XrayDataBase::load(QIODevice &device)
{
    addEdgeNames();

    // The definitions last for one call only, so each table needs its own tag row. Without one,
    // rows still get their fixed columns but no edges, yields or lines.
    QList<ColumnDef> aeDefs;
    QList<ColumnDef> wDefs;
    QList<LineDef> lineDefs;
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*"));

    QTextStream in(&device);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().simplified().split(separator);
        if (cells.size() < 3)
            continue;
        const QString &first = cells.at(0);

        if (!first.isEmpty() && first != QLatin1String("#")) {
            aAtom a;
            a.symbol = first;
            bool ok = false;
            a.Z = cells.at(1).toInt(&ok);
            if (!ok)
                a.Z = 0;
            a.weight = cellValue(cells, 2);
            for (int k = 0; k < aAtom::FixedEdges; ++k) {
                // Edge k uses columns 4k+3, 4k+5 and 4k+6, so K reads 3, 5, 6 and the fifth edge
                // reads 19, 21, 22. A row too short for the whole group leaves all three values at
                // -1.
                if (cells.size() > 4 * k + 6) {
                    a.edgeEnergies[k] = orMinusOne(cellValue(cells, 4 * k + 3));
                    a.cCoefs[k] = orMinusOne(cellValue(cells, 4 * k + 5));
                    a.dCoefs[k] = orMinusOne(cellValue(cells, 4 * k + 6));
                }
            }
            // A cell holding "=" (no value) leaves the line energy at -1 rather than 0 keV.
            for (int c = 25; c <= 31 && c < cells.size(); ++c)
                a.lineEnergies[c - 25] = orMinusOne(cellValue(cells, c) / 1000.0);

            for (const ColumnDef &d : aeDefs) {
                // A tag for an edge outside the name list, such as "M1", gives -1 here and is
                // ignored. Edge energies are stored unscaled, unlike line energies, which are
                // divided by 1000.
                const int i = edgeIndex(d.edge);
                if (d.column < cells.size() && i >= 0 && i < aAtom::EdgeSlots) {
                    const double v = cellValue(cells, d.column);
                    if (v > 0)
                        a.edges[i] = {d.edge, v, QStringLiteral("%1 %2").arg(a.symbol, d.edge)};
                }
            }
            for (const ColumnDef &d : wDefs) {
                const int i = edgeIndex(d.edge);
                if (d.column < cells.size() && i >= 0 && i < aAtom::EdgeSlots) {
                    const double v = cellValue(cells, d.column);
                    if (v > 0)
                        a.yields[i] = {d.edge, v};
                }
            }
            // A line with only one of its two columns tagged is never stored.
            for (const LineDef &d : lineDefs) {
                if (d.energyColumn < 0 || d.rateColumn < 0)
                    continue;
                const int i = edgeIndex(d.edge);
                if (d.energyColumn >= cells.size() || d.rateColumn >= cells.size() || i < 0 ||
                    i >= aAtom::EdgeSlots)
                    continue;
                const double e = cellValue(cells, d.energyColumn);
                const double r = cellValue(cells, d.rateColumn);
                if (e > 0 && r > 0)
                    a.lines[i].append({d.line, d.edge, e / 1000.0, r});
            }
            // The ruler ("0", "1", ...) and "#" notes read like rows; storing them would make
            // "0" name a bogus element, so only rows whose symbol starts with a letter count.
            if (a.symbol.at(0).isLetter()) {
                m_bySymbol.insert(a.symbol, a);
                m_byNumber.insert(a.Z, a);
            }
        }

        // Written after the row's own insert on purpose: a row whose number did not parse was just
        // stored under 0, and this puts the blank element back there. That row can still be found
        // by its symbol.
        const aAtom blank = aAtom::blank();
        m_bySymbol.insert(QString(), blank);
        m_byNumber.insert(0, blank);

        // Tags apply to the rows below this one. A further tag row adds to the definitions instead
        // of replacing them.
        if (first == QLatin1String("#") && cells.at(1) == QLatin1String("IDLINE")) {
            for (int k = 2; k < cells.size(); ++k) {
                const QString cell = cells.at(k).simplified();
                const QStringList parts = cell.split(QLatin1Char('-'));
                const QString &kind = parts.at(0);
                if (kind == QLatin1String("AE") && parts.size() == 2)
                    addColumnDef(aeDefs, parts.at(1), k, "Duplicate AE-def");
                else if (kind == QLatin1String("w") && parts.size() == 2)
                    addColumnDef(wDefs, parts.at(1), k, "Duplicate w-def");
                else if (kind == QLatin1String("E") && parts.size() == 3)
                    addLineDef(lineDefs, parts.at(1), parts.at(2), k, true);
                else if (kind == QLatin1String("Rate") && parts.size() == 3)
                    addLineDef(lineDefs, parts.at(1), parts.at(2), k, false);
                else if (kind == QLatin1String("#"))
                    ;
                else
                    qDebug().noquote() << "unknow type of f-line definition" << cells.at(k);
            }
        }
    }
}

// Tries the text as a symbol first, then as a decimal number. The two kinds of miss differ:
// unknown text, zero or a negative number gives the blank element with Z 0, while a positive
// number not in the table gives a default record with Z -1.
aAtom XrayDataBase::atom(const QString &text) const
{
    // The fallback is made only when it is needed: an element is looked up for every row read.
    const auto byNumber = [this](int z) {
        const auto found = m_byNumber.constFind(z);
        if (found != m_byNumber.constEnd())
            return *found;
        return z == 0 ? aAtom::blank() : aAtom();
    };
    if (text.isEmpty())
        return byNumber(0);
    auto bySymbol = m_bySymbol.constFind(text);
    if (bySymbol != m_bySymbol.constEnd())
        return *bySymbol;
    bool ok = false;
    const int z = text.toInt(&ok, 10);
    if (!ok || z <= 0)
        return byNumber(0);
    return byNumber(z);
}

aAtom XrayDataBase::atomByZ(int z, const aAtom &fallback) const
{
    return m_byNumber.value(z, fallback);
}

// Gives -1 for an unknown name, so check the result before using it as a slot. The match is
// case-sensitive.
int XrayDataBase::edgeIndex(const QString &name) const
{
    return m_edgeNames.indexOf(name);
}

QString XrayDataBase::edgeName(int index) const
{
    return (index >= 0 && index < m_edgeNames.size()) ? m_edgeNames.at(index) : QString();
}

QList<aEdge> XrayDataBase::edgesNear(double energy, double window) const
{
    QList<aEdge> found;
    // Walking by number visits each element once and collects edges by rising Z, then by slot,
    // which is the order that ties keep below.
    for (int z = 1; z <= 110; ++z) {
        auto it = m_byNumber.constFind(z);
        if (it == m_byNumber.constEnd() || it->symbol.isEmpty())
            continue;
        for (const aEdge &e : it->edges) {
            // Stored energies are keV and the arguments eV, hence the factor: an edge at 8.979 is
            // compared as 8979. The strict test means a window of 0 finds nothing.
            if (!e.name.isEmpty() && window > qAbs(energy - 1000.0 * e.energy))
                found.append(e);
        }
    }
    // Selection sort keeps equal energies in the order collected.
    for (int i = 0; i < found.size(); ++i) {
        int min = i;
        for (int j = i + 1; j < found.size(); ++j) {
            if (found.at(j).energy < found.at(min).energy)
                min = j;
        }
        // Moving shifts the entries in between up by one, where a swap would reorder ties:
        // energies 2a, 2b, 1 become 1, 2a, 2b, but a swap would give 1, 2b, 2a.
        if (min != i)
            found.move(min, i);
    }
    return found;
}

void loadXrayDataBaseOrExit(const QString &fileName)
{
    // Registers the type by name with Qt's meta-type system, so that records can be passed through
    // queued signal connections.
    qRegisterMetaType<aAtom>("aAtom");
    // Only a failure to open ends the process; a file that opens but holds no usable rows counts
    // as loaded.
    if (!XrayDataBase::instance().load(fileName))
        std::exit(1);
}
