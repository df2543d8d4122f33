#include "exec/execbindings.h"

#include "app/configstore.h"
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
    if (client)
        QObject::connect(exec, &Exec::sendCmd, client, &Tarvo::sendCmd, Qt::UniqueConnection);
}

int waitWarningSecFromConfig()
{
    bool ok = false;
    const int sec = ConfigStore::instance()
                        .value(QStringLiteral("WAIT_WARNING_SEC"), QStringLiteral("600"))
                        .trimmed()
                        .toInt(&ok);
    if (!ok)
        return 600;
    return sec > 0 ? sec : 0;
}
