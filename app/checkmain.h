#pragma once
// "-check FILE" and "-rehearse": a schedule checked, and rehearsed, without a window. Answered
// before any window exists, so that they need no display.
#include <QString>

class ConfigStore;

// Whether the command line asks for a check or a rehearsal.
bool checkRequested(const ConfigStore &args);
// The lines of -check and -rehearse in the options -help prints.
QString checkHelpText();
// Checks (and rehearses) the schedule the command line names; returns the exit status.
int checkMain(int argc, char **argv, const ConfigStore &args);
