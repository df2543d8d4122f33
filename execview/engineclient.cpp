/*
 * Joins engine and client both ways: a signal connection carries commands out, and a callable
 * tells the engine whether the client is connected.
 */
#include "execview/engineclient.h"

#include "exec/exec.h"
#include "msgclient/tarvo.h"

std::function<bool()> clientConnectionTest(Tarvo *client)
{
    if (!client)
        return [] { return false; };
    // isConnected reads the client's atomic connection state.
    return [client] { return client->isConnected(); };
}

void connectClient(Exec *exec, Tarvo *client)
{
    // The unique connection keeps a repeated call for the same pair from sending each command
    // twice.
    if (client)
        QObject::connect(exec, &Exec::sendCmd, client, &Tarvo::sendCmd, Qt::UniqueConnection);
}

void setUpEngineClient(Exec *exec, Tarvo *client, const QString &targetCh)
{
    connectClient(exec, client);
    std::function<bool()> connected = clientConnectionTest(client);
    // The lambda runs after this function has returned, so it captures the channel and the test by
    // value.
    QMetaObject::invokeMethod(
        exec, [exec, targetCh, connected] { exec->setupWith(targetCh, connected); },
        Qt::QueuedConnection);
}
