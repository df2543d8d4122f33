#pragma once
// Ties the engine to the message-server client: the engine's commands go to the client, and
// the engine asks the client whether it is connected. The engine itself knows no client.
#include <QString>
#include <functional>

class Exec;
class Tarvo;

// Reads the client's connection state; safe from the engine's thread. No client: never connected.
std::function<bool()> clientConnectionTest(Tarvo *client);
// Commands emitted by the engine go to the client's sendCmd (queued across the threads).
void connectClient(Exec *exec, Tarvo *client);
// Both, and the engine's set-up with `targetCh`, queued into the engine's thread.
void setUpEngineClient(Exec *exec, Tarvo *client, const QString &targetCh);
