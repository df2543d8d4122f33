// The entries' looks follow the published run state: the open entry measuring, each ended entry
// as it ended, the last run's looks until a new run's state, and only the entries a state moved
// are looked at again.
#include <QtTest>

#include <memory>
#include <vector>

#include "exec/exec.h"
#include "exec/runstate.h"
#include "mainframe/entrylook.h"
#include "mainframe/runlooks.h"

namespace
{
constexpr int RunSize = 200;
const QString Measuring = QStringLiteral("Measuring now");
const QString EndedWell = QStringLiteral("Ended well");
const QString Stopped = QStringLiteral("Stopped by the operator");
} // namespace

class TestRunLooks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void looksFollowTheState_data();
    void looksFollowTheState();

private:
    void publish(const RunState &state);

    std::vector<std::unique_ptr<QObject>> m_entries;
    std::vector<std::unique_ptr<QWidget>> m_forms;
    std::unique_ptr<RunLooks> m_looks;
    RunStatePublisher m_publisher;
    int m_asked = 0; // forms asked for since the last state
};

void TestRunLooks::init()
{
    for (int i = 0; i < RunSize; ++i) {
        m_entries.push_back(std::make_unique<QObject>());
        m_forms.push_back(std::make_unique<QWidget>());
    }
    m_looks = std::make_unique<RunLooks>(
        [this](qsizetype step) -> QObject * {
            return step >= 0 && step < RunSize ? m_entries[size_t(step)].get() : nullptr;
        },
        [this](QObject *entry) -> QWidget * {
            ++m_asked;
            for (size_t i = 0; i < m_entries.size(); ++i) {
                if (m_entries[i].get() == entry)
                    return m_forms[i].get();
            }
            return nullptr;
        });
    connect(&m_publisher, &RunStatePublisher::changed, m_looks.get(), &RunLooks::follow);
}

void TestRunLooks::cleanup()
{
    m_looks.reset();
    m_forms.clear();
    m_entries.clear();
    m_publisher.publish(RunState());
}

void TestRunLooks::publish(const RunState &state)
{
    m_asked = 0;
    m_publisher.publish(state);
    QVERIFY2(m_asked <= 3, qPrintable(QStringLiteral("%1 forms looked at").arg(m_asked)));
}

void TestRunLooks::looksFollowTheState_data()
{
    // The states one after another, as the engine publishes them: "run N" (a new run), "at S"
    // (entry S open), "end S R [message]" (S ended as R, an Exec::EntryEnd), "again" (the last
    // state told once more), "stop" (not running; the open entry stays open until its end),
    // "lamp" (a lamp changed, nothing else).
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("tips"); // the tool tips of entries 0, 1 and 2 then

    QTest::newRow("start") << QStringList{"run 1", "at 0"} << QStringList{Measuring, "", ""};
    QTest::newRow("a step") << QStringList{"run 1", "at 0", "end 0 0", "at 1"}
                            << QStringList{EndedWell, Measuring, ""};
    QTest::newRow("an error") << QStringList{"run 1", "at 0", "end 0 1 refused", "at 1", "lamp"}
                              << QStringList{"Ended in error: refused", Measuring, ""};
    QTest::newRow("released and measured again")
        << QStringList{"run 1", "at 0", "end 0 3 released", "at 1", "end 1 4 second file"}
        << QStringList{"Ended: released", "Ended: second file", ""};
    QTest::newRow("a repeated state")
        << QStringList{"run 1", "at 0", "again", "end 0 0", "again", "lamp", "again"}
        << QStringList{EndedWell, "", ""};
    QTest::newRow("stopped: measuring until its end is out")
        << QStringList{"run 1", "at 0", "end 0 0", "at 1", "stop"}
        << QStringList{EndedWell, Measuring, ""};
    QTest::newRow("stopped, then its end")
        << QStringList{"run 1", "at 1", "stop", "end 1 2"} << QStringList{"", Stopped, ""};
    QTest::newRow("resumed: measuring again")
        << QStringList{"run 1", "at 1", "stop", "end 1 2", "at 1"}
        << QStringList{"", Measuring, ""};
    QTest::newRow("a new run clears the last one's looks")
        << QStringList{"run 1", "at 0", "end 0 1 x", "at 1", "end 1 0", "stop", "run 2", "at 2"}
        << QStringList{"", "", Measuring};
    QTest::newRow("the last run's looks stay until a new run")
        << QStringList{"run 1", "at 0", "end 0 0", "at 1", "end 1 2", "stop"}
        << QStringList{EndedWell, Stopped, ""};
}

void TestRunLooks::looksFollowTheState()
{
    QFETCH(QStringList, states);
    QFETCH(QStringList, tips);
    RunState s;
    for (const QString &line : std::as_const(states)) {
        const QStringList w = line.split(u' ');
        if (w[0] == u"run") {
            s.runNumber = w[1].toInt();
            s.running = true;
            s.currentEntry = -1;
            s.endedEntry = -1;
            s.endNumber = 0;
        } else if (w[0] == u"at") {
            s.running = true;
            s.currentEntry = w[1].toInt();
        } else if (w[0] == u"end") {
            s.currentEntry = -1;
            s.endedEntry = w[1].toInt();
            s.endedResult = w[2].toInt();
            s.endedMessage = w.mid(3).join(u' ');
            ++s.endNumber;
        } else if (w[0] == u"stop") {
            s.running = false;
        } else if (w[0] == u"lamp") {
            s.setLamp(RunLamp::InXafsMeas, !s.lamp(RunLamp::InXafsMeas));
        }
        publish(s);
        if (QTest::currentTestFailed())
            return;
    }
    for (int i = 0; i < tips.size(); ++i)
        QCOMPARE(m_forms[size_t(i)]->toolTip(), tips[i]);
    // The look of a form built now is the one the state gives its entry.
    for (int i = 0; i < tips.size(); ++i) {
        QWidget later;
        const EntryRunLook look = m_looks->lookOf(i);
        EntryLook::apply(&later, look.state, look.message, look.note);
        QCOMPARE(later.toolTip(), tips[i]);
    }
}

QTEST_MAIN(TestRunLooks)
#include "tst_runlooks.moc"
