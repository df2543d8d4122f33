#pragma once
// "-check FILE" and "-rehearse": a schedule checked, and rehearsed, without a window. Answered
// before any window exists, so that they need no display.
class ConfigStore;

// Whether the command line asks for a check or a rehearsal.
bool checkRequested(const ConfigStore &args);
// Checks (and rehearses) the schedule the command line names; returns the exit status.
int checkMain(int argc, char **argv, const ConfigStore &args);
