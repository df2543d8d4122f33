#pragma once
// The main window in the test process, connected to the stand-ins of an e2e::Rig: waiting
// with prompts confirmed as an operator would, the entries' looks and the run report's lines.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

#include "../e2e/runrig.h"
#include "../e2e/windowconfig.h"
#include "entryform.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "mainframe/runprogress.h"
#include "mainframe/runrecorder.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"

namespace runview
{
inline const QColor MeasuringLook{211, 255, 241};
inline const QColor EndedWellLook{176, 192, 192};
inline const QColor ErrorLook{255, 192, 192};
inline const QColor StoppedLook{255, 214, 150};
using State = RunProgress::EntryState;

using e2e::setConfig;
// The example configuration and tables, the client pointed at 127.0.0.1.
inline bool setUpConfig()
{
    return e2e::setUpWindowConfig();
}

// A main window on the rig's server with `rows` loaded, the target seen ready.
inline std::unique_ptr<Body> openWindow(e2e::Rig &rig, const QStringList &rows)
{
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    auto body = std::make_unique<Body>();
    body->logArea()->setLogFileName(rig.path(QStringLiteral("log-test.dat")));
    if (!body->loadScheduleFile(rig.writeSchedule(rows)))
        return nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!body->execCtrl()->isOn(ExecCtrl::TargetReady) && clock.elapsed() < e2e::StartMs)
        QTest::qWait(20);
    if (!body->execCtrl()->isOn(ExecCtrl::TargetReady))
        return nullptr;
    return body;
}

template <typename T> T *widget(Body *body, const char *name)
{
    T *w = body->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

inline QString currentNo(Body *body)
{
    return widget<QLineEdit>(body, "CurrentNo")->text();
}

// Runs the event loop until `done`, confirming each prompt as it comes when `confirm`.
inline bool waitFor(Body *body, const std::function<bool()> &done, bool confirm = true,
                    int ms = e2e::RunMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        if (confirm) {
            for (Prompt *p : body->prompter()->prompts())
                p->confirm();
        }
        QTest::qWait(10);
    }
    return true;
}

// The entry lines of the run report ("entry,1,...").
inline QStringList reportEntryLines(Body *body)
{
    QFile f(body->runRecorder()->reportPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("entry,")))
            lines << line;
    return lines;
}
} // namespace runview
