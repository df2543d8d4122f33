#pragma once
// SIGTERM and SIGINT for the stand-ins: the signal handler only writes a byte into a socket
// pair, and the event loop calls `stop` once, in the main thread. SIGPIPE is ignored, so a
// peer that goes away is seen as a socket error instead of ending the process.
#include <QObject>

#include <functional>

// False when the socket pair cannot be made (the signals then keep their default action).
bool stopOnSignals(QObject *context, std::function<void()> stop);
