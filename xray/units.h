#pragma once
// Photon energy <-> display unit conversions: 0 "eV", 1 "keV", 2 "A" (wavelength),
// 3 "deg" (first-order Bragg angle of the current crystal, lambda = 2 d sin(theta)).
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>

class Units : public QObject
{
    Q_OBJECT
public:
    enum Unit { UnitEV = 0, UnitKeV = 1, UnitA = 2, UnitDeg = 3 };

    static constexpr double PI = 3.141592653589793;
    static constexpr double InitialD = 3.13553;

    explicit Units(QObject *parent = nullptr);

    // The process-wide instance; lives to the end of the process.
    static Units &instance();

    // Unit names "eV", "keV", "A", "deg" and their printf display formats.
    static QStringList names();
    static QString format(int unit); // "% 8.2f" or "% 8.5f"; empty outside 0..3
    // General number format, 6 significant digits: 6.0 -> "6", 8684.36029 -> "8684.36",
    // 0.0000123456789 -> "1.23457e-05". Used for positions, steps and command numbers.
    static QString sixDigits(double value);

    const double hc; // keV * A, derived from hbar, c and e

    // With the shared spacing d(): for places that belong to no schedule entry.
    double keVToUnit(double keV,
                     int unit) const; // -1 for an unreachable angle; 0 for an unknown unit
    // 0 for an unknown unit; NaN for an angle outside (0, 90] degrees.
    double unitToKeV(double value, int unit) const;
    // With the lattice spacing d of a given crystal (each entry converts with its own).
    double keVToUnit(double keV, int unit, double d) const;
    double unitToKeV(double value, int unit, double d) const;
    // True when a crystal of spacing d reflects the energy at a first-order Bragg angle.
    bool reaches(double keV, double d) const;

    // The lattice spacing d in A; safe to read from any thread.
    double d() const { return m_d.load(std::memory_order_relaxed); }

public slots:
    void setD(double d) { m_d.store(d, std::memory_order_relaxed); }

private:
    std::atomic<double> m_d{InitialD};
};
