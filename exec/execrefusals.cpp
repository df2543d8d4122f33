// The target's word on the commands of the run: an "Er:" answer to a command of the entry being
// measured, or an EvErrRemote while it is measured, ends the entry in error with the target's
// text; the block count it answers must be one to set measuring times by.
#include "exec/exec.h"

#include <algorithm>

#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"

using ExecLog::NoteLine;

namespace
{
// Answers that never come (a target that answers only refusals) are not kept without end.
constexpr int MaxUnanswered = 2000;

QString commandName(const QString &cmd)
{
    return cmd.section(QLatin1Char(' '), 0, 0);
}
} // namespace

QString Exec::targetName() const
{
    return m_targetCh.section(QLatin1Char('.'), 0, 0);
}

void Exec::noteSent(const QString &cmd)
{
    if (!m_running)
        return;
    if (m_entryOpen)
        m_entrySent = true;
    // "Stop" ends what may not be running, and "IsBusy" only asks (a target that does not know
    // it refuses it): their refusal says nothing of an entry.
    if (cmd == TargetCommands::stop() || cmd == TargetCommands::isBusy())
        return;
    if (m_unanswered.size() >= MaxUnanswered)
        m_unanswered.removeFirst();
    m_unanswered.append(SentCommand{cmd, m_entryOpen});
}

void Exec::noticedTargetAnswer(QString command, QString answer)
{
    // Answers come in the order the commands went: the first unanswered one of that name.
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_unanswered.size(); ++i) {
        if (commandName(m_unanswered.at(i).text) == command) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return; // not sent for this entry: the initial commands, an earlier entry's, "Stop"
    const QString sent = m_unanswered.takeAt(at).text;
    m_targetAnswers = true;
    if (!answer.trimmed().startsWith(QLatin1String("Er:")) || !m_running || !m_entryOpen)
        return;
    endForRefusal(sent, answer.trimmed());
}

void Exec::setAnswerWaitMs(int ms)
{
    m_answerWaitMs = std::max(0, ms);
}

bool Exec::waitsForAnswers()
{
    if (!m_targetAnswers || m_answerWaitOver || m_unanswered.isEmpty()) {
        m_answerWait.invalidate();
        return false;
    }
    if (!m_answerWait.isValid())
        m_answerWait.start();
    if (m_answerWait.elapsed() < m_answerWaitMs)
        return true;
    // A target that leaves some command unanswered must not hold the run.
    m_answerWaitOver = true;
    m_answerWait.invalidate();
    QStringList names;
    for (const SentCommand &c : std::as_const(m_unanswered))
        names << QStringLiteral("\"%1\"").arg(c.text);
    emit log(tr("Entry %1: %2 has not answered %3; \"Start\" goes out without the answers.")
                 .arg(m_current + 1)
                 .arg(targetName(), names.join(QStringLiteral(", "))),
             NoteLine);
    return false;
}

void Exec::endForRefusal(const QString &command, const QString &answer)
{
    // What the refused command would have ended is not awaited any more.
    const QString name = commandName(command);
    if (name == commandName(TargetCommands::setCurrentEnergy(0))) {
        setMainThIsMoving(false);
        m_movedToEV.reset();
    } else if (name == commandName(TargetCommands::moveSHolderTo(QString()))) {
        setSHolderIsMoving(false);
        m_movedToHolder.reset();
    } else if (name == TargetCommands::measDark()) {
        setInDarkMeas(false);
    } else if (name == TargetCommands::getBlockNum()) {
        setBusyAskingBlockNum(false);
    }
    failEntry(tr("Entry %1: %2 refused \"%3\": %4")
                  .arg(m_current + 1)
                  .arg(targetName(), command, answer));
}

void Exec::endForRemoteError(const QString &msg)
{
    // Only while an entry is being measured: before its first command the error is no one's.
    if (!m_running || !m_entryOpen || !m_entrySent)
        return;
    const QString text = msg.trimmed().isEmpty() ? flagName(ErrRemote) : msg.trimmed();
    failEntry(tr("Entry %1: %2 reported an error: %3").arg(m_current + 1).arg(targetName(), text));
}

void Exec::setReceivedBlockNumAnswer(QString answer)
{
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok, 10);
    takeBlockNum(ok, ok ? n : 0, answer.trimmed());
}

void Exec::setReceivedBlockNum(int blockNum)
{
    takeBlockNum(true, blockNum, QString::number(blockNum));
}

void Exec::takeBlockNum(bool readable, int blockNum, const QString &answer)
{
    const bool asked = m_running && m_entryOpen && m_flags[BusyAskingBlockNum];
    m_blockNum = readable ? blockNum : 0;
    setBusyAskingBlockNum(false);
    if (!asked)
        return;
    if (!readable || blockNum <= 0) {
        // No measuring time could be sent: the target would measure with the last entry's.
        failEntry(tr("Entry %1: %2 answered GetBlockNum with [%3], not a "
                     "block count; no measuring time can be set.")
                      .arg(m_current + 1)
                      .arg(targetName(), answer));
        return;
    }
    const int own = m_entry.values.setBlocks;
    if (own >= 0 && own != blockNum) {
        m_blockNote = tr("%1 reports %2 blocks, the entry has %3; measuring times are sent for "
                         "the %2 blocks.")
                          .arg(targetName())
                          .arg(blockNum)
                          .arg(own);
        emit log(tr("Entry %1: %2").arg(m_current + 1).arg(m_blockNote), NoteLine);
    }
}
