#pragma once
// The main window's side of the client: the initial commands, the target's answers and
// events turned into the engine's flags, and commands from other nodes answered.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include "msgclient/amsg.h"

class Exec;
class Tarvo;

class TargetEvents : public QObject
{
    Q_OBJECT
public:
    // `engine` lives in the worker thread: it is reached only through queued calls.
    TargetEvents(Tarvo *client, Exec *engine, const QString &targetName, QObject *parent = nullptr);

    QString targetName() const { return m_targetName; }
    // "<target>.remote", where the target takes commands.
    QString targetChannel() const { return m_targetCh; }
    // Sent once the server is reached and once the target is, "<node> <command>" each.
    void setInitCommands(const QStringList &onServer, const QStringList &onTarget);

signals:
    void log(const QString &msg, const QColor &c);
    // The target logged in or was found by listnodes (after RemoteOn went out), or it left.
    void targetReady();
    void targetLost();

    void setTargetIsReady(bool f);
    void setSHolderIsMoving(bool f);
    void setMainThIsMoving(bool f);
    void setInDarkMeas(bool f);
    void setInXafsMeas(bool f);
    void setErrStartingXAFSMeas(bool f, QString msg);
    void setErrRemote(bool f, QString msg);
    void setErrSHolderMove(bool f, QString msg);
    // An answer of the target to a command the run sent (connected to the engine, queued).
    void targetAnswered(QString command, QString answer);

public slots:
    void tarvoIsReady();
    void targetIsReady();
    void anyAsk(const AMsg &msg);
    void anyAns(const AMsg &msg);
    void anyEvent(const AMsg &msg);

private:
    void evConnected(const AMsg &msg);
    void evDisconnected(const AMsg &msg);
    void evChangerMoving(const AMsg &msg);
    void evMovingCurTh(const AMsg &msg);
    void evStartMeas(const AMsg &msg);
    void evEndDarkMeas(const AMsg &msg);
    void evEndMeas(const AMsg &msg);
    void evErrStartXAFSMeas(const AMsg &msg);
    void evErrRemote(const AMsg &msg);
    void evErrChangerMove(const AMsg &msg);
    void ansListNodes(const AMsg &msg);
    void ansGetBlockNum(const AMsg &msg);
    // Returns the names of the commands that went to the target.
    QStringList sendInitCommands(const QStringList &lines);
    void ansIsBusy(const AMsg &msg);
    // The target's answers go on to the engine, except those to the initial commands.
    void passOnTargetAnswer(const AMsg &msg);

    Tarvo *m_client;
    Exec *m_engine;
    QString m_targetName;
    QString m_targetCh;
    QStringList m_initCmdsOnTarvo;
    QStringList m_initCmdsOnTarget;
    QStringList m_initUnanswered; // names of the initial commands the target has not answered
};
