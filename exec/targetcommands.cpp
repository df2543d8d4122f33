/*
 * Builds the texts of the target's commands; nothing is sent and no state is kept here, so the
 * order of the commands rests with the caller. Numbers pass through number() and free texts
 * through oneLine(), which keeps every command on a single line.
 */
#include "exec/targetcommands.h"

namespace TargetCommands
{

QString number(int value)
{
    return QString::number(value);
}

// A line break inside a text argument would end the command line early and
// turn the rest into a second command; it goes out as a blank.
static QString oneLine(QString text)
{
    // Works on its own copy of the text. A carriage return followed by a line feed becomes two
    // blanks, so the length does not change.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
QString number(double value)
{
    // Six significant digits, not six decimals: 12345.678 goes out as 12345.7, and 1234567 as
    // 1.23457e+06.
    return QString::number(value, 'g', 6);
}

QString remoteOn()
{
    return QStringLiteral("RemoteOn");
}
QString setAutoModeEnable0()
{
    return QStringLiteral("SetAutoModeEnable 0");
}
QString selectAtom(int atomicNumber)
{
    return QStringLiteral("SelectAtom %1").arg(number(atomicNumber));
}
QString selectEdge(int edgeIndex)
{
    return QStringLiteral("SelectEdge %1").arg(number(edgeIndex));
}
QString setCurrentEnergy(double keV)
{
    // The engine keeps energies in eV and divides by 1000 before the call: 8979 eV goes out as
    // "SetCurrentEnergy 8.979".
    return QStringLiteral("SetCurrentEnergy %1").arg(number(keV));
}
QString moveSHolderTo(const QString &holder)
{
    return QStringLiteral("MoveSHolderTo %1").arg(oneLine(holder));
}
QString setXafsMode(bool quick)
{
    return QStringLiteral("SetXafsMode %1").arg(quick ? 1 : 0);
}
QString selectXafsMeasMode(int code)
{
    return QStringLiteral("SelectXafsMeasMode %1").arg(number(code));
}
QString setXafsFileName(const QString &name)
{
    // The name goes in with the one and only arg() call, so a "%1" inside it is sent as typed.
    return QStringLiteral("SetXafsFileName %1").arg(oneLine(name));
}
QString setXafsMeasComment(const QString &comment)
{
    return QStringLiteral("SetXafsMeasComment %1").arg(oneLine(comment));
}

QString selectXafsMeasType(int stdBlockType)
{
    // Index 0 and any index outside the standard sets keep code 0; 1 becomes 3, and 2 stays 2.
    int code = 0;
    if (stdBlockType == 1)
        code = 3;
    else if (stdBlockType == 2)
        code = 2;
    return QStringLiteral("SelectXafsMeasType %1").arg(code);
}

QString getBlockNum()
{
    return QStringLiteral("GetBlockNum");
}
QString setBlockUnit(int unit)
{
    return QStringLiteral("SetBlockUnit %1").arg(number(unit));
}
QString setBlockNum(int count)
{
    return QStringLiteral("SetBlockNum %1").arg(number(count));
}

QString setBlock(int index, double start, double end, double measTime, int points)
{
    // The fourth field is a fixed 0 between the end and the measuring time: block 0 from 8900 to
    // 8970 with time 1.5 and 15 points gives "SetBlock 0 8900 8970 0 1.5 15".
    return QStringLiteral("SetBlock %1 %2 %3 0 %4 %5")
        .arg(number(index), number(start), number(end), number(measTime), number(points));
}

QString setMeasTime(int index, double measTime)
{
    // The index counts from 0, as in setBlock().
    return QStringLiteral("SetMeasTime %1 %2").arg(number(index), number(measTime));
}

QString setMeasDarkTime(int seconds)
{
    return QStringLiteral("SetMeasDarkTime %1").arg(number(seconds));
}
QString measDark()
{
    return QStringLiteral("MeasDark");
}
QString setMeasDarkMode(int mode)
{
    return QStringLiteral("SetMeasDarkMode %1").arg(number(mode));
}
QString start()
{
    return QStringLiteral("Start");
}
QString stop()
{
    return QStringLiteral("Stop");
}

QString isBusy()
{
    return QStringLiteral("IsBusy");
}

QString remoteChannel(const QString &targetName)
{
    return QStringLiteral("%1.remote").arg(targetName);
}

} // namespace TargetCommands
