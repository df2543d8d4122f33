/*
 * Builds the main window and wires its parts: the schedule list, the engine in its worker thread,
 * the client to the server, the log and prompt windows, and unattended runs. The constructor fixes
 * the order, since later steps use pointers and names that earlier ones set. Start, Stop and
 * Resume travel to the engine as queued signals, and its reports come back queued, so each side
 * runs its slots in its own thread. Closing passes two guards, then ends the worker thread before
 * the window goes. Run control itself is implemented elsewhere; here its slots are connected.
 */
#include "mainframe/body.h"

#include "ui_Body.h"

#include "config/configstore.h"
#include "exec/runstate.h"
#include "exec/targetcommands.h"
#include "execview/engineclient.h"
#include "execview/execctrl.h"
#include "execview/execlogcolour.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/autorun.h"
#include "mainframe/closeguard.h"
#include "mainframe/entryfinder.h"
#include "mainframe/keyboardshortcuts.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/runprogress.h"
#include "mainframe/schedulelist.h"
#include "mainframe/statusfeed.h"
#include "mainframe/targetevents.h"
#include "mainframe/unsavedguard.h"
#include "mainframe/windowrole.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleentry.h"
#include "widgets/entrylistarea.h"
#include "widgets/layoutframe.h"
#include "widgets/screenfit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace
{
constexpr unsigned int LogLineLimit = 2000;
}

// The list and run parts are made before the form, because the form's layout takes in the status
// panel; their connections to the form's buttons follow later, once setupUi has created them.
Body::Body(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Body>())
{
    installWindowRoles();
    buildListParts();
    buildRunParts();
    ui->setupUi(this);
    // The layout gives the panel a parent, which owns it from here on; m_execCtrl stays a plain
    // pointer and must not be deleted by hand.
    ui->InfoLayout->addWidget(m_execCtrl, 0, 0);
    fitToScreen(this);

    m_logArea = std::make_unique<LogArea>(nullptr, LogLineLimit);
    m_list->setLogArea(m_logArea.get());
    // The log file is written from the start: an unattended night must leave one.
    m_logArea->useLogFolder(
        ConfigStore::instance().value(QStringLiteral("LOG_FILE_DIR"), QString()),
        ConfigStore::instance()
                .value(QStringLiteral("LOG_TO_FILE"), QStringLiteral("1"))
                .trimmed() != QLatin1String("0"));
    // Needs both the form, which holds the client widget, and the log area, which receives the
    // client's lines. It also sets m_targetCh and m_targetEvents, used by setUpEngineClient and
    // setUpAutoRun below.
    setUpClient();
    applyVisibilities();
    setUpOperatorLog(); // first: the operator's press is logged before what it does

    // Queued signals store copies of their arguments, so Qt must know the argument types before
    // the first such signal is sent between the threads.
    Exec::registerMetaTypes();
    AMsg::registerMetaType();
    m_list->cutBufferWindow()->setWindowTitle(tr("Vimbrel / Cut Buffer"));

    startWorker();
    setUpEngineClient(m_exec.get(), tarvo(), m_targetCh);

    setUpRunProgress();
    setUpPromptNotice();
    connectRunParts();
    connectListParts();
    setUpRunPlan();
    // May load a schedule file at once, so the list's view and the engine's connections have to be
    // in place before it.
    setUpAutoRun();
    setUpRecord();
    setUpCloseGuard();
    setUpUndo();
    StatusFeed::attach(this);
    new KeyboardShortcuts(this, KeyboardShortcuts::mainWindowBindings());
}

Body::~Body()
{
    if (m_recovery)
        m_recovery->endCleanly(); // a clean end: nothing left to recover
    // Covers a window destroyed without having been closed; after a normal close the thread has
    // ended already and this returns at once.
    endWorker();
    m_exec.reset(); // only after its thread has ended
}

Tarvo *Body::tarvo() const
{
    return ui->TarvoCtrl;
}

const QList<ScheduleEntry *> &Body::schedule() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const QList<ScheduleEntry *>
        none; // once the list has gone, while the window is destroyed
    return m_list ? m_list->entries() : none;
}

QList<ScheduleEntry *> Body::cutBufferEntries() const
{
    return m_list->cutBufferEntries();
}
CutBuffer *Body::cutBuffer() const
{
    return m_list->cutBuffer();
}
LayoutFrame *Body::cutBufferWindow() const
{
    return m_list->cutBufferWindow();
}
QFileDialog *Body::scheduleFileDialog() const
{
    return m_list->fileDialog();
}
QMessageBox *Body::fileProblemBox() const
{
    return m_list->fileProblemBox();
}
bool Body::loadScheduleFile(const QString &path)
{
    return m_list->loadScheduleFile(path);
}
QObject *Body::releaseEntriesForExit()
{
    return m_list ? m_list->releaseEntries() : nullptr;
}

bool Body::saveScheduleFile(const QString &path)
{
    return m_list->saveScheduleFile(path);
}

void Body::buildListParts()
{
    // Entries of a run that goes on, or that Resume would go on with, stay entries.
    m_list = std::make_unique<ScheduleList>(this, [this](const ScheduleEntry *e) {
        // Asked at the time of need, not now: m_runProgress is still null while the list is built,
        // and the answer is then false. During a run an entry it holds gives true whatever happens
        // to the schedule. After the run it gives true only while some entry of that run is still
        // in the schedule; after a Clear it turns false.
        return m_runProgress && m_runProgress->holds(e) &&
               (m_runProgress->isRunning() || !scheduleWasReplaced());
    });
}

void Body::connectListParts()
{
    ScheduleList *list = m_list.get();
    list->setView(ui->MainScroll, ui->ClearOnLoad);
    connect(list, &ScheduleList::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });
    // The list's change signal is passed on as the window's own, so other parts need not know the
    // list. The connection to recheckClashes below brings it back to the list, which thus checks
    // for clashes again after a change.
    connect(list, &ScheduleList::scheduleChanged, this, &Body::scheduleChanged);
    connect(list, &ScheduleList::entryValidated, this, &Body::recheckRefusedStart);
    connect(ui->NewAtTop, &QPushButton::clicked, list, &ScheduleList::newAtTop);
    connect(ui->NewAtBottom, &QPushButton::clicked, list, &ScheduleList::newAtBottom);
    connect(ui->Clear, &QPushButton::clicked, list, &ScheduleList::clear);
    connect(ui->ComeBack, &QPushButton::clicked, list, &ScheduleList::comeBackAtBottom);
    connect(ui->SaveSchedule, &QPushButton::clicked, list, &ScheduleList::saveSchedule);
    connect(ui->LoadSchedule, &QPushButton::clicked, list, &ScheduleList::loadSchedule);
    connect(ui->EmptyCutBuffer, &QPushButton::clicked, list, &ScheduleList::askEmptyCutBuffer);
    list->followShowBox(ui->ShowCutBuffer);
    connect(this, &Body::scheduleChanged, list, &ScheduleList::recheckClashes);
    m_finder = new EntryFinder(list, this);
    connect(m_finder, &EntryFinder::log, this, [this](const QString &msg) { log(msg, Qt::black); });
    connect(ui->GoToEntry, &QPushButton::clicked, m_finder, &EntryFinder::askNumber);
    connect(ui->FindEntry, &QPushButton::clicked, m_finder, &EntryFinder::askText);
}

void Body::buildRunParts()
{
    // Made without a parent: Qt refuses to move an object that has one to another thread, as
    // startWorker does.
    m_exec = std::make_unique<Exec>();
    m_runState = new RunStatePublisher(this);
    m_execCtrl = new ExecCtrl; // placed in the window once its form is set up
    // Connected before the stage field's handler in connectRunParts, so the panel shows a new
    // state first.
    connect(m_runState, &RunStatePublisher::changed, m_execCtrl, &ExecCtrl::showRunState);
    m_worker = std::make_unique<QThread>();
    m_worker->setObjectName(QStringLiteral("Exec"));
    m_prompter = std::make_unique<Prompter>();
}

void Body::setUpClient()
{
    const ConfigStore &config = ConfigStore::instance();
    Tarvo *client = tarvo();
    for (QWidget *caption : client->captionLabels())
        caption->hide();
    client->setLogSendingMsg(true);
    connect(client, &Tarvo::log, m_logArea.get(),
            qOverload<const QString &, const QColor &>(&LogArea::log));

    // Host, port and names are set before connectToTarvo at the end of this method, which may
    // begin a connection with them.
    client->setHost(config.value(QStringLiteral("TARVO_IP"), QStringLiteral("localhost")));
    client->setPortText(config.value(QStringLiteral("TARVO_PORT"), QStringLiteral("6057")));
    client->setNodeName(config.value(QStringLiteral("NAME_ON_TARVO"), QStringLiteral("Pelmot")));
    client->setKeyFileName(
        config.value(QStringLiteral("KEY_ON_TARVO"), QStringLiteral("Pelmot.key")));
    m_targetName = config.value(QStringLiteral("TARGET_NAME_ON_TARVO"), QStringLiteral("Dorvak"));
    m_targetCh = TargetCommands::remoteChannel(m_targetName);
    m_targetEvents = new TargetEvents(client, m_exec.get(), m_targetName, this);
    m_targetEvents->setInitCommands(
        config.rests(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARVO")),
        config.rests(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET")));
    connectTargetEvents();

    // Seconds, 0 for no reconnection; a value that is not a number keeps the default.
    auto seconds = [&config](const char *key, double fallback) {
        // Turns seconds from the configuration into milliseconds between 0 and 86400000, which
        // fits an int. "2.5" gives 2500, "-3" gives 0 and "200000" is cut to 86400000. A missing
        // key or "abc" fails to parse and takes the fallback; "inf" and "nan" do parse, hence the
        // isfinite test.
        bool ok = false;
        const double v = config.value(QLatin1String(key), QString()).toDouble(&ok);
        return int(qBound(0.0, ok && std::isfinite(v) ? v : fallback, 86400.0) * 1000);
    };
    client->setReconnectDelays(
        seconds("TARVO_RECONNECT_SEC", Tarvo::DefaultReconnectFirstMs / 1000.0),
        seconds("TARVO_RECONNECT_MAX_SEC", Tarvo::DefaultReconnectMaxMs / 1000.0));
    // Subscribing again to the target's events changes nothing: a harmless probe of the server.
    client->setProbe(seconds("TARVO_PROBE_SEC", Tarvo::DefaultProbeIdleMs / 1000.0),
                     seconds("TARVO_PROBE_TIMEOUT_SEC", Tarvo::DefaultProbeDeadlineMs / 1000.0),
                     QStringLiteral("flgon %1").arg(m_targetName));

    // Just the number 1 connects: "0", "2" and "yes" do not, the last because it leaves isNumber
    // false. A missing key counts as 1.
    bool isNumber = false;
    const int connectNow =
        config.value(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("1")).toInt(&isNumber);
    // Read here as well as in setUpAutoRun, because the AutoRun object does not exist yet when the
    // connection is decided.
    const AutoRun::Options batch = AutoRun::optionsFrom(config);
    // An unattended run needs the connection whatever the configuration says.
    if (((isNumber && connectNow == 1) || batch.autorun) && !batch.help)
        client->connectToTarvo();
}

void Body::connectTargetEvents()
{
    TargetEvents *events = m_targetEvents;
    Tarvo *client = tarvo();
    connect(client, &Tarvo::anyAsk, events, &TargetEvents::anyAsk);
    connect(client, &Tarvo::anyAns, events, &TargetEvents::anyAns);
    connect(client, &Tarvo::anyEvent, events, &TargetEvents::anyEvent);
    connect(client, &Tarvo::tarvoIsReady, events, &TargetEvents::tarvoIsReady);
    // On tarvoIsReady the handler in TargetEvents was connected first, so it still runs with this
    // flag as it was before the log-in; the flag is cleared after it.
    connect(client, &Tarvo::tarvoNotAnswering, this, [this] { m_serverNotAnswering = true; });
    connect(client, &Tarvo::tarvoIsReady, this, [this] { m_serverNotAnswering = false; });
    connect(events, &TargetEvents::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });
}

void Body::applyVisibilities()
{
    tarvo()->show();
    m_logArea->show();
    // The boxes' present states are applied by hand, as toggled is emitted only when a box
    // changes. ShowExecStat has no connection below: its changes go to the engine, in
    // connectRunParts.
    m_logArea->setVisible(ui->ShowLog->isChecked());
    ui->TarvoFrame->setVisible(ui->ShowTarvoStat->isChecked());
    m_execCtrl->setVisible(ui->ShowExecStat->isChecked());

    connect(ui->ShowLog, &QCheckBox::toggled, m_logArea.get(), &QWidget::setVisible);
    connect(ui->ShowTarvoLog, &QCheckBox::toggled, m_logArea.get(), &QWidget::setVisible);
    connect(ui->ShowTarvoStat, &QCheckBox::toggled, ui->TarvoFrame, &QWidget::setVisible);
}

void Body::startWorker()
{
    // From here on the engine's queued slots run in the worker thread. Calling its methods
    // directly from the window would run them in the wrong thread.
    m_exec->moveToThread(m_worker.get());
    m_worker->start(QThread::InheritPriority);
}

void Body::endWorker()
{
    // Makes a second call harmless: closeEvent ends the thread and the destructor calls this
    // again.
    if (!m_worker || !m_worker->isRunning())
        return;
    // The engine may be waiting for this thread to run something for it: let it give up first.
    m_worker->requestInterruption();
    // quit() takes effect once the engine's current slot has returned, and wait() has no time-out,
    // so the window's thread stands still until then. On return no engine code runs any more and
    // the engine may be deleted.
    m_worker->quit();
    m_worker->wait();
}

void Body::connectRunParts()
{
    Exec *engine = m_exec.get();
    connect(ui->Go, &QPushButton::clicked, this, &Body::startMeas);
    connect(ui->Stop, &QPushButton::clicked, this, &Body::stopMeas);
    connect(ui->Resume, &QPushButton::clicked, this, &Body::resumeMeas);

    connect(engine, &Exec::executing, this, &Body::noticedExecuting, Qt::QueuedConnection);
    connect(engine, &Exec::finished, this, &Body::noticedExecFinished, Qt::QueuedConnection);
    // Queued as the engine's other signals reach the window, so that they keep their order.
    connect(engine, &Exec::runStateChanged, m_runState, &RunStatePublisher::publish,
            Qt::QueuedConnection);
    // The publisher reports a change of any part of the state. Comparing with the text last shown
    // keeps the stage slot from being called again when, say, another field changed but the stage
    // did not.
    connect(m_runState, &RunStatePublisher::changed, this, [this](const RunState &state) {
        if (state.stageText != m_stageShown) {
            m_stageShown = state.stageText;
            noticedCurrentExecStage(state.stageText);
        }
    });
    connect(engine, &Exec::runHeld, this, &Body::noticedRunHeld, Qt::QueuedConnection);

    // Each refusal counts, also one whose message the panel shows already: the panel tells of
    // every message it is given, the run state only of changes.
    connect(m_execCtrl, &ExecCtrl::errMsgShown, this, &Body::noticedErrMsg);
    connectEngineLog(engine, &Exec::log, m_logArea.get(),
                     qOverload<const QString &, const QColor &>(&LogArea::log));
    connectEngineLog(engine, &Exec::traceLog, m_logArea.get(),
                     qOverload<const QString &, const QColor &>(&LogArea::vlog));

    // Orders to the engine are signals of the window. Being queued from one thread to one
    // receiver, they arrive in the order they were emitted, so a start followed by a stop cannot
    // be swapped.
    connect(this, &Body::startExec, engine, &Exec::start, Qt::QueuedConnection);
    connect(this, &Body::stopExec, engine, &Exec::stop, Qt::QueuedConnection);
    connect(this, &Body::resumeExec, engine, &Exec::resume, Qt::QueuedConnection);
    connect(this, &Body::setErrStartingXAFSMeas, engine, &Exec::setErrStartingXAFSMeas,
            Qt::QueuedConnection);

    connect(ui->ShowExecStat, &QCheckBox::toggled, engine, &Exec::showExecStat,
            Qt::QueuedConnection);
    // The engine's state starts with the panel shown; it learns the box's own start.
    const bool shown = ui->ShowExecStat->isChecked();
    // The engine is the context object, so the lambda runs in its thread. The box's state is read
    // beforehand, as widgets may be touched only in the window's thread.
    QMetaObject::invokeMethod(
        engine, [engine, shown] { engine->showExecStat(shown); }, Qt::QueuedConnection);
    connect(m_execCtrl, &ExecCtrl::releaseConfirmed, engine, &Exec::releaseHold,
            Qt::QueuedConnection);

    // The prompt's round trip: the engine raises it, the prompter holds it in the window's thread,
    // and the Ok goes back queued. The engine can also withdraw what is still waiting.
    connect(engine, &Exec::newPrompt, m_prompter.get(), &Prompter::addPrompt, Qt::QueuedConnection);
    connect(engine, &Exec::promptsWithdrawn, m_prompter.get(), &Prompter::withdrawAll,
            Qt::QueuedConnection);
    connect(m_prompter.get(), &Prompter::ok, engine, &Exec::noticedPromptOk, Qt::QueuedConnection);
}

void Body::setUpAutoRun()
{
    const AutoRun::Options options = AutoRun::optionsFrom(ConfigStore::instance());
    if (options.help) {
        std::fputs(AutoRun::helpText().toUtf8().constData(), stdout);
        std::fflush(stdout);
        // This runs in the window's constructor, where the event loop may not have started and
        // exit() would then do nothing. The zero timer fires once the loop runs. m_autoRun stays
        // null in this case, so users of autoRun() must allow for that.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    // Created without "-autorun" too; the connections that print, start and exit are made only in
    // the branch below.
    m_autoRun = new AutoRun(options, this);
    connect(m_targetEvents, &TargetEvents::targetReady, m_autoRun, &AutoRun::noticeTargetReady);
    connect(m_targetEvents, &TargetEvents::targetLost, m_autoRun, &AutoRun::noticeTargetLost);
    if (options.autorun) {
        AutoRun *batch = m_autoRun;
        // Three sources are needed, because logged carries just the lines written through
        // Body::log; the client and the engine write to the log area directly.
        connect(this, &Body::logged, batch, &AutoRun::printLog);
        connect(tarvo(), &Tarvo::log, batch, &AutoRun::printLog);
        connectEngineLog(m_exec.get(), &Exec::log, batch, &AutoRun::printLog);
        // The prompts the window holds: one raised again while it waits is not confirmed twice.
        connect(m_prompter.get(), &Prompter::promptAdded, batch, &AutoRun::noticePrompt);
        connect(tarvo(), &Tarvo::tarvoIsNotReady, batch, &AutoRun::noticeServerLost);
        connect(batch, &AutoRun::startRequested, this, &Body::startMeas);
        // Delayed for the same reason as the help exit: finish() can be called further down,
        // before the event loop runs. With a schedule that fails to load, the status passed on is
        // EndedWithError, 1.
        connect(batch, &AutoRun::done, this, [](int status) {
            QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
        });
        batch->watchPrompter(m_prompter.get());
        connect(batch, &AutoRun::releaseRequested, m_exec.get(), &Exec::releaseHold,
                Qt::QueuedConnection);
        connect(m_exec.get(), &Exec::entryEnded, batch, &AutoRun::noticeEntryEnded,
                Qt::QueuedConnection);
        connect(this, &Body::startRefused, batch, &AutoRun::noticeStartRefused);
        connect(m_list.get(), &ScheduleList::loadBusy, batch, &AutoRun::noticeLoadBusy);
        connect(batch, &AutoRun::reconnectDeadline, tarvo(), &Tarvo::setReconnectDeadline);
        batch->readStandardInput();
    }
    // Comes last so that the load's log lines and loadBusy signals already reach the autorun.
    // Without "-autorun" a failed load does not end the program: loadScheduleFile has told the
    // operator and the window stays open.
    if (!options.loadFile.isEmpty() && !loadScheduleFile(options.loadFile) && options.autorun)
        m_autoRun->finish(AutoRun::EndedWithError,
                          tr("The schedule [%1] could not be loaded.").arg(options.loadFile));
}

void Body::log(const QString &msg, const QColor &c)
{
    // Use this for the window's own lines: writing to m_logArea directly would leave them out of
    // an autorun's output.
    m_logArea->log(msg, c);
    emit logged(msg, c);
}

void Body::closeEvent(QCloseEvent *event)
{
    // Unsaved edits first: nothing is stopped before the operator has decided about them.
    if (m_unsavedGuard && !m_unsavedGuard->mayClose()) {
        event->ignore();
        return;
    }
    if (m_closeGuard && !m_closeGuard->mayClose()) {
        event->ignore(); // asked, or stopping the run first: the window closes by itself after it
        return;
    }
    // The worker ends before closed() is emitted, so whatever reacts to the signal finds no engine
    // at work. Nothing after this point can keep the window open, which is why both guards are
    // asked first.
    endWorker();
    emit closed();
    QWidget::closeEvent(event);
}
