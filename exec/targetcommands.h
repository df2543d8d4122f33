#pragma once
// The command lines the target measurement program accepts on its ".remote"
// channel. Integers go out in decimal, reals in general format with 6
// significant digits; the target answers none of them except GetBlockNum.
#include <QString>

namespace TargetCommands
{

QString number(int value);
QString number(double value);

QString remoteOn();
QString setAutoModeEnable0();
QString selectAtom(int atomicNumber);
QString selectEdge(int edgeIndex);
QString setCurrentEnergy(double keV);
QString moveSHolderTo(const QString &holder);
QString setXafsMode(bool quick);
QString selectXafsMeasMode(int code);
QString setXafsFileName(const QString &name);
QString setXafsMeasComment(const QString &comment);
// Standard set index 0 XAFS, 1 XANES, 2 EXAFS; the target numbers them 0, 3, 2.
QString selectXafsMeasType(int stdBlockType);
QString getBlockNum();
QString setBlockUnit(int unit);
QString setBlockNum(int count);
QString setBlock(int index, double start, double end, double measTime, int points);
QString setMeasTime(int index, double measTime);
QString setMeasDarkTime(int seconds);
QString measDark();
QString setMeasDarkMode(int mode);
QString start();
QString stop();
// Every node of the server answers it: 1 while the target measures, 0 when it is idle.
QString isBusy();

// "%1.remote" with the target's node name.
QString remoteChannel(const QString &targetName);

} // namespace TargetCommands
