#pragma once
// What run planning needs of one schedule entry, as plain values read from its form.
#include <QString>
#include <QVector>

struct PlanEntry {
    bool exec = true;          // the entry takes part in the run
    int number = 0;            // its number in the schedule as shown (1 for the top row)
    int scanType = 0;          // 0 quick, 1 step
    QVector<int> points;       // point count of each block that is measured
    QVector<double> measTimes; // measuring time of each block, seconds
    int measDark = 0;          // 1 measures dark before the scan
    // The edge, as the setup checks compare it.
    int z = 0;
    int edgeIndex = 0;
    double edgeEnergyEV = -1000;
    QString symbol; // "Zn"
};
