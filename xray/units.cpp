#include "xray/units.h"

#include <cmath>
#include <cstring>

namespace {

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
  static Units *units = new Units;  // never destroyed: lives to the end of the process
  return *units;
}

QStringList Units::names()
{
  return {QStringLiteral("eV"), QStringLiteral("keV"), QStringLiteral("A"), QStringLiteral("deg")};
}

QString Units::format(int unit)
{
  switch (unit) {
  case UnitEV: return QStringLiteral("% 8.2f");
  case UnitKeV:
  case UnitA:
  case UnitDeg: return QStringLiteral("% 8.5f");
  default: return QString();
  }
}

QString Units::sixDigits(double value)
{
  // Block sets show the same few values again and again (every node at each step of an
  // entry's set-up): the texts last made are kept, keyed by the value's bits.
  struct Slot {
    quint64 bits = 0;
    QString text;
  };
  static thread_local Slot recent[256];
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Slot &slot = recent[(bits ^ (bits >> 29) ^ (bits >> 47)) & 255];
  if (slot.text.isNull() || slot.bits != bits) {
    slot.bits = bits;
    slot.text = QString::number(value, 'g', 6);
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
  case UnitEV: return keV * 1000;
  case UnitKeV: return keV;
  case UnitA: return hc / keV;
  case UnitDeg: {
    const double s = (hc / keV) / (2 * d);
    if (std::abs(s) > 1)
      return -1;
    return std::asin(s) / PI * 180;
  }
  default: return 0;
  }
}

double Units::unitToKeV(double value, int unit, double d) const
{
  switch (unit) {
  case UnitEV: return value / 1000;
  case UnitKeV: return value;
  case UnitA: return hc / value;
  case UnitDeg: {
    // Only angles above 0 and up to 90 degrees are Bragg angles: -1 (an angle out of
    // reach as shown) or 100 must not come back as an energy.
    if (!(value > 0 && value <= 90))
      return std::nan("");
    const double lambda = 2 * std::sin(value / 180 * PI) * d;
    return hc / lambda;
  }
  default: return 0;
  }
}

bool Units::reaches(double keV, double d) const
{
  return std::isfinite(keV) && keV > 0 && (hc / keV) / (2 * d) <= 1;
}
