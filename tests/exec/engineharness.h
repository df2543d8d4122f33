#pragma once
// Drives the real engine in a worker thread of its own, with stand-in entries, a recording
// stand-in for the message-server client, and a status panel fed by the engine's published state.
#include <QtTest>

#include <QApplication>
#include <QThread>
#include <atomic>
#include <memory>

#include "exec/entryvalues.h"
#include "exec/exec.h"
#include "exec/runstate.h"
#include "execview/execctrl.h"

// A schedule entry as the engine sees it.
class FakeEntry : public QObject
{
    Q_OBJECT
public:
    ExecEntryValues values;
    QString times = QStringLiteral("300"); // the measuring-time text
    // What the block file holds; applied by loadBlockFile.
    std::shared_ptr<ExecEntryValues> blockFile;
    int blockFileLoads = 0;
    QString blockFileProblem; // what the check of the file finds; empty: it loads
};

class FakeEntryAccess : public ExecEntryAccess
{
public:
    std::atomic<int> readsOutsideGuiThread{0};
    // Calls per entry, counted in the GUI thread.
    QHash<QObject *, int> reads;

    bool read(QObject *entry, ExecEntryValues &v) override
    {
        checkThread();
        auto *e = qobject_cast<FakeEntry *>(entry);
        if (!e)
            return false;
        ++reads[entry];
        v = e->values;
        v.measTimesText = e->times;
        return true;
    }
    void setDataFile(QObject *entry, const QString &name) override
    {
        checkThread();
        if (auto *e = qobject_cast<FakeEntry *>(entry))
            e->values.dataFile = name;
    }
    bool loadBlockFile(QObject *entry, QString *problem) override
    {
        checkThread();
        auto *e = qobject_cast<FakeEntry *>(entry);
        if (!e)
            return false;
        ++e->blockFileLoads;
        *problem = e->blockFileProblem;
        if (!problem->isEmpty())
            return true;
        if (e->blockFile) {
            e->values.blocks = e->blockFile->blocks;
            e->values.blockUnit = e->blockFile->blockUnit;
            e->values.nodePositions = e->blockFile->nodePositions;
            e->values.firstNodeEnergyEV = e->blockFile->firstNodeEnergyEV;
            e->values.nodePoints = e->blockFile->nodePoints;
        }
        return true;
    }

private:
    void checkThread()
    {
        if (QThread::currentThread() != qApp->thread())
            ++readsOutsideGuiThread;
    }
};

// Stands in for the client's sendCmd slot.
class CommandRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList commands;
    QStringList badAddresses;
    QString expectedTo;
public slots:
    void sendCmd(QString fromCh, QString to, QString cmd)
    {
        if (!fromCh.isEmpty() || to != expectedTo)
            badAddresses << QStringLiteral("%1|%2|%3").arg(fromCh, to, cmd);
        commands << cmd;
    }
};

// A copper K entry with holder 1, quick scan, standard XAFS set, no dark measurement.
inline ExecEntryValues copperK(const QString &holder = QStringLiteral("1"))
{
    ExecEntryValues v;
    v.exec = true;
    v.holderNo = holder;
    v.dataFile = QStringLiteral("Cu-0001.dat");
    v.comment = QStringLiteral("Cu Reference");
    v.targetElm = QStringLiteral("Cu");
    v.targetCore = QStringLiteral("K");
    v.scanType = 0;
    v.measModeCode = 4;
    v.blockDefType = 0;
    v.stdBlockType = 0;
    v.blockUnit = 0;
    v.measDark = 0;
    v.blocks = 1;
    v.targetZ = 29;
    v.targetEdgeIndex = 0;
    v.atom.symbol = QStringLiteral("Cu");
    v.atom.Z = 29;
    v.edgeEnergyEV = 8979;
    v.nodePositions = {8679, 10079};
    v.firstNodeEnergyEV = 8679;
    v.nodePoints = {4666, 0};
    return v;
}

inline ExecEntryValues zincK(const QString &holder = QStringLiteral("2"))
{
    ExecEntryValues v = copperK(holder);
    v.targetElm = QStringLiteral("Zn");
    v.targetZ = 30;
    v.atom.symbol = QStringLiteral("Zn");
    v.atom.Z = 30;
    v.edgeEnergyEV = 9658.6;
    v.nodePositions = {9358.6, 10758.6};
    v.firstNodeEnergyEV = 9358.6;
    return v;
}

class EngineHarness
{
public:
    QThread worker;
    Exec *exec = nullptr;
    std::shared_ptr<FakeEntryAccess> access = std::make_shared<FakeEntryAccess>();
    CommandRecorder recorder;
    std::shared_ptr<std::atomic<bool>> connected = std::make_shared<std::atomic<bool>>(true);
    QList<FakeEntry *> entries;
    RunStatePublisher publisher; // what the engine published, as the window keeps it
    ExecCtrl panel;              // shows the published state, as in the window

    EngineHarness()
    {
        Exec::registerMetaTypes();
        recorder.expectedTo = QStringLiteral("Dorvak.remote");
        exec = new Exec;
        exec->moveToThread(&worker);
        worker.start();
        QObject::connect(exec, &Exec::sendCmd, &recorder, &CommandRecorder::sendCmd);
        QObject::connect(exec, &Exec::runStateChanged, &publisher, &RunStatePublisher::publish);
        QObject::connect(&publisher, &RunStatePublisher::changed, &panel, &ExecCtrl::showRunState);
        QObject::connect(&panel, &ExecCtrl::releaseConfirmed, exec, &Exec::releaseHold,
                         Qt::QueuedConnection);
        auto conn = connected;
        auto acc = access;
        Exec *e = exec;
        inEngine([e, conn, acc] {
            e->setupWith(QStringLiteral("Dorvak.remote"), [conn] { return conn->load(); });
            e->setEntryAccess(acc);
            e->setWaitWarningSec(0);
        });
    }

    ~EngineHarness()
    {
        worker.requestInterruption();
        worker.quit();
        worker.wait();
        delete exec;
        qDeleteAll(entries);
    }

    ExecCtrl *execCtrl() { return &panel; }

    // Runs f in the engine's thread and waits for it while the GUI thread goes on serving
    // the engine's own hand-overs (a blocking call here could deadlock with them).
    template <class F> void inEngine(F f)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            exec,
            [f, done] {
                f();
                done->store(true);
            },
            Qt::QueuedConnection);
        QElapsedTimer guard;
        guard.start();
        while (!done->load() && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY2(done->load(), "the engine did not answer");
    }
    // Queued into the engine, as the main frame's signals arrive.
    template <class F> void post(F f) { QMetaObject::invokeMethod(exec, f, Qt::QueuedConnection); }

    FakeEntry *addEntry(const ExecEntryValues &v)
    {
        auto *e = new FakeEntry;
        e->values = v;
        entries.append(e);
        return e;
    }

    void setTargetReady(bool f = true)
    {
        inEngine([this, f] { exec->setTargetIsReady(f); });
    }

    void start()
    {
        QList<QObject *> list;
        for (FakeEntry *e : entries)
            list.append(e);
        post([this, list] { exec->startEntries(list); });
    }

    bool flag(Exec::Flag f)
    {
        bool on = false;
        inEngine([&] { on = exec->flag(f); });
        return on;
    }
    int stage()
    {
        int s = 0;
        inEngine([&] { s = exec->stageNumber(); });
        return s;
    }
    bool running()
    {
        bool r = false;
        inEngine([&] { r = exec->isRunning(); });
        return r;
    }
    quint64 ticks()
    {
        quint64 t = 0;
        inEngine([&] { t = exec->tickCount(); });
        return t;
    }
    QString errorMessage()
    {
        QString m;
        inEngine([&] { m = exec->errorMessage(); });
        return m;
    }

    // Lets the engine's timer tick a few more times and delivers what it sent meanwhile.
    bool settle(int moreTicks = 5)
    {
        const quint64 until = ticks() + quint64(moreTicks);
        QElapsedTimer guard;
        guard.start();
        while (ticks() < until) {
            if (guard.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::yieldCurrentThread();
        }
        QCoreApplication::processEvents();
        return true;
    }

    // Waits until `count` commands have been recorded.
    bool waitForCommands(int count)
    {
        QElapsedTimer guard;
        guard.start();
        while (recorder.commands.size() < count) {
            if (guard.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Waits for `command` among the recorded commands from position `from` on.
    bool waitForCommand(const QString &command, int from = 0)
    {
        QElapsedTimer guard;
        guard.start();
        while (recorder.commands.indexOf(command, from) < 0) {
            if (guard.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    QStringList commandsFrom(int from) const { return recorder.commands.mid(from); }
};

// The target's "EvMovingCurTh 0" and "EvChangerMoving 0".
inline void lowerMovesOf(EngineHarness &h)
{
    h.post([&h] {
        h.exec->setMainThIsMoving(false);
        h.exec->setSHolderIsMoving(false);
    });
}

// The target's start event of the measurement our "Start" began, then its end event: an end
// counts only after the start event.
inline void endMeasurementOf(EngineHarness &h)
{
    h.post([&h] {
        h.exec->setInXafsMeas(true);
        h.exec->setInXafsMeas(false);
    });
}
