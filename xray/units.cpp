#include "xray/units.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{

// h c / e in eV*A from hbar, c and e, then taken to keV*A; the order of the
// operations fixes the last bits of the constant.
double deriveHc()
{
    const double hbar = 1.05457266e-34;
    const double c = 299792458.0;
    const double e = 1.60217733e-19;
    const double h = 2 * Units::PI * hbar;
    const double hcEVA = h * c / e * 1e10;
    return hcEVA / 1000.0;
}

} // namespace

Units::Units(QObject *parent) : QObject(parent), hc(deriveHc()) {}

Units &Units::instance()
{
    static Units *units = new Units; // never destroyed: lives to the end of the process
    return *units;
}

QStringList Units::names()
{
    static const QStringList list{QStringLiteral("eV"), QStringLiteral("keV"), QStringLiteral("A"),
                                  QStringLiteral("deg")};
    return list;
}

QString Units::format(int unit)
{
    switch (unit) {
    case UnitEV:
        return QStringLiteral("% 8.2f");
    case UnitKeV:
    case UnitA:
    case UnitDeg:
        return QStringLiteral("% 8.5f");
    default:
        return QString();
    }
}

QString Units::sixDigits(double value)
{
    // Block sets show the same few positions and steps over and over: the texts made last are
    // kept per thread, by the value's bits, and shared.
    struct Slot {
        quint64 bits = 0;
        bool used = false;
        QString text;
    };
    thread_local std::array<Slot, 256> made;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Slot &slot = made[(bits * 0x9E3779B97F4A7C15ull) >> 56];
    if (!slot.used || slot.bits != bits) {
        slot.text = QString::number(value, 'g', 6);
        slot.bits = bits;
        slot.used = true;
    }
    return slot.text;
}

double Units::keVToUnit(double keV, int unit) const
{
    return keVToUnit(keV, unit, d());
}

double Units::unitToKeV(double value, int unit) const
{
    return unitToKeV(value, unit, d());
}

double Units::keVToUnit(double keV, int unit, double d) const
{
    switch (unit) {
    case UnitEV:
        return keV * 1000;
    case UnitKeV:
        return keV;
    case UnitA:
        return hc / keV;
    case UnitDeg: {
        const double s = (hc / keV) / (2 * d);
        if (std::abs(s) > 1)
            return -1;
        return std::asin(s) / PI * 180;
    }
    default:
        return 0;
    }
}

double Units::unitToKeV(double value, int unit, double d) const
{
    switch (unit) {
    case UnitEV:
        return value / 1000;
    case UnitKeV:
        return value;
    case UnitA:
        return hc / value;
    case UnitDeg: {
        // Only angles above 0 and up to 90 degrees are Bragg angles: -1 (an angle out of
        // reach as shown) or 100 must not come back as an energy.
        if (!(value > 0 && value <= 90))
            return std::nan("");
        const double lambda = 2 * std::sin(value / 180 * PI) * d;
        return hc / lambda;
    }
    default:
        return 0;
    }
}

bool Units::reaches(double keV, double d) const
{
    return std::isfinite(keV) && keV > 0 && (hc / keV) / (2 * d) <= 1;
}
