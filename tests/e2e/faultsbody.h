#pragma once
// The whole program in this process for the fault tests: configuration from the example
// configuration file with the server's port, the configured tables, the X-ray data and the
// main window. Also a meter of the longest stall of the GUI thread's event loop.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "config/configstore.h"
#include "config/tables.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleedit.h"
#include "xray/xraydatabase.h"

namespace faults
{

// A configuration line as the store enters it: key, first item, everything after the key.
inline void setConfigLine(const QString &key, const QString &rest)
{
    ConfigStore::instance().set(key, rest.trimmed().section(QLatin1Char(' '), 0, 0), rest);
}

// Reads the example configuration (tables, crystals, modes) once per process.
inline bool setUpProgram()
{
    static bool done = false;
    if (done)
        return true;
    if (!ConfigStore::instance().readFile(
            QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")))
        return false;
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(ConfigStore::instance()));
    done = XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
    return done;
}

// The client's settings for the next main window built; the last definition of a key wins.
inline void pointClientAt(quint16 port, const QString &keyFile, bool connectAtStart = true)
{
    setConfigLine(QStringLiteral("TARVO_IP"), QStringLiteral(" 127.0.0.1"));
    setConfigLine(QStringLiteral("TARVO_PORT"), QStringLiteral(" %1").arg(port));
    setConfigLine(QStringLiteral("KEY_ON_TARVO"), QLatin1Char(' ') + keyFile);
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"),
                  connectAtStart ? QStringLiteral(" 1") : QStringLiteral(" 0"));
}

// Two quick copper and zinc entries, each a short measurement for the stand-in target.
inline QByteArray twoEntrySchedule()
{
    return "1,Cu A,fault test,Cu foil,faultA,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,40,4,eV\n"
           "2,Zn B,fault test,Zn foil,faultB,Zn,K,N,N,-,Quick,Trans,Standard,XAFS,,40,4,eV\n";
}

inline QString readAllText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The main window as the operator sees it, with the few controls the tests press.
class Program
{
public:
    std::unique_ptr<Body> body = std::make_unique<Body>();
    QList<bool> finishes; // the engine's finished(ok), in order
    QList<int> executed;  // the engine's executing(step), in order

    explicit Program(bool confirmPrompts = true)
    {
        // Queued into this thread: the engine emits from its own.
        QObject::connect(body->engine(), &Exec::finished, &m_context,
                         [this](bool ok) { finishes << ok; });
        QObject::connect(body->engine(), &Exec::executing, &m_context,
                         [this](int step) { executed << step; });
        // Every prompt is confirmed as an operator would, a moment after it appears.
        QObject::connect(&m_confirmer, &QTimer::timeout, &m_context, [this] {
            for (Prompt *p : body->prompter()->prompts())
                p->confirm();
        });
        if (confirmPrompts)
            m_confirmer.start(50);
    }
    ~Program()
    {
        m_confirmer.stop();
        body->close();
        body.reset();
    }

    Tarvo *client() const { return body->tarvo(); }
    ExecCtrl *panel() const { return body->execCtrl(); }
    LogArea *logWindow() const { return body->logArea(); }
    QString logText() const { return body->logArea()->displayedText(); }
    QString statusText() const
    {
        return client()->findChild<QLabel *>(QStringLiteral("statusL"))->text();
    }
    QString currentNo() const
    {
        return body->findChild<QLineEdit *>(QStringLiteral("CurrentNo"))->text();
    }
    QString stageName() const
    {
        return body->findChild<QLineEdit *>(QStringLiteral("StageName"))->text();
    }
    void press(const char *button) const
    {
        body->findChild<QPushButton *>(QLatin1String(button))->click();
    }
    // Presses OK on every prompt shown; returns how many there were.
    int confirmPrompts() const
    {
        const QList<Prompt *> shown = body->prompter()->prompts();
        for (Prompt *p : shown)
            p->confirm();
        return int(shown.size());
    }
    void chooseResume(const char *radio) const
    {
        body->findChild<QRadioButton *>(QLatin1String(radio))->setChecked(true);
    }

private:
    QObject m_context;
    QTimer m_confirmer;
};

// The longest time between two turns of the event loop, seen by a 10 ms timer.
class StallMeter
{
public:
    StallMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (m_clock.isValid())
                m_longestMs = qMax(m_longestMs, m_clock.elapsed());
            m_clock.start();
        });
        m_timer.start(10);
    }
    // Milliseconds; includes the timer's own 10 ms.
    qint64 longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
};

// Resident and peak memory of this process in KiB, from /proc.
inline qint64 memoryKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace faults
