// The engine's stages: what a timer tick sends for the entry at `current`, from the snapshot
// taken as the entry started, and the beamline setup changes asked of the operator.
#include "exec/exec.h"

#include <algorithm>

#include "config/tables.h"
#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"
#include "plan/setupchange.h"

using ExecLog::NoteLine;
using ExecLog::TraceLine;

namespace
{
// The target may answer any block count; measuring times beyond this are not sent.
constexpr int MaxMeasTimes = 1000;
} // namespace

void Exec::ticExec()
{
    ++m_ticks;
    if (!m_running)
        return;
    if (holdsForConnection())
        return;
    if (waitsForStoppedEnd())
        return;
    if (isHeld()) {
        showWaiting(NotHeld);
        return;
    }
    if (m_current < 0 || m_current >= m_ss.size()) {
        stop(true);
        return;
    }
    m_workedStage = stageName(int(m_stage));
    showStage(m_workedStage);
    switch (m_stage) {
    case RunStage::Initialize:
    case RunStage::SelectingEdge:
        stageInitialize();
        break;
    case RunStage::MoveMonoAndHolder:
        stageMoves();
        break;
    case RunStage::SelectingScanMode:
    case RunStage::SettingFileNames:
    case RunStage::SettingBlockParams:
        stageModesNamesBlocks();
        break;
    case RunStage::SettingMeasTime:
        stageMeasTimes();
        break;
    case RunStage::MeasuringDark:
        stageDark();
        break;
    case RunStage::InMeas:
        if (!waitsForAnswers())
            stageStart();
        break;
    case RunStage::OneMeasEnd: {
        QStringList notes;
        if (!m_endNote.isEmpty())
            notes << m_endNote;
        if (m_measuredAgain)
            notes << tr("Measured again after an interruption, into [%1].")
                         .arg(m_entry.values.dataFile);
        endEntry(endOfThisAttempt(), notes.join(QLatin1Char(' ')));
        if (m_stopAfterEntry) {
            // `current` stays on the entry that ended, so Resume with Next goes on after it.
            emit log(tr("Stopped after entry %1, as asked.").arg(m_current + 1), NoteLine);
            stop(true);
            break;
        }
        m_current += 1;
        emit execNext();
        break;
    }
    default:
        break;
    }
    publishRun(); // the stage moved on
}

bool Exec::skippedGoneEntry()
{
    // Only whether the entry still exists is looked at here, not its values.
    if (m_ss.value(m_current))
        return false;
    skipGoneEntry();
    return true;
}

bool Exec::stageInitialize()
{
    if (skippedGoneEntry())
        return false;
    const ExecEntryValues &cur = m_entry.values;
    if (!m_entry.blockFileProblem.isEmpty()) {
        // Its blocks would be whatever the entry happened to hold.
        failEntry(tr("Entry %1: the block file [%2] cannot be used: %3.")
                      .arg(m_current + 1)
                      .arg(cur.blockDefFile, m_entry.blockFileProblem));
        return false;
    }
    // Edited into an error since Start: nothing of it is sent.
    if (refuseUnsendable(cur))
        return false;
    if (m_stage == RunStage::Initialize && m_setupChecked) {
        m_stage = RunStage::SelectingEdge; // measured again after an interruption: the beamline was
                                           // set for it already
    } else if (m_stage == RunStage::Initialize) {
        m_setupChecked = true;
        // Compared with the entry the beamline was last set for, as it was when it ran, not the
        // one before in the list (unchecked, or edited since it was measured).
        const bool first = m_current == 0 || !m_setupOf;
        const ExecEntryValues prev = first ? cur : *m_setupOf;
        m_setupOf = cur;
        const SetupOfEntry now{cur.targetZ, cur.targetEdgeIndex, cur.edgeEnergyEV};
        const SetupOfEntry before{prev.targetZ, prev.targetEdgeIndex, prev.edgeEnergyEV};
        const ConfiguredTables &tables = ConfiguredTables::instance();
        const SetupChanges c = compareSetups(first, now, before, tables.hocModes, tables.monoModes);
        if (c.gases)
            changeSetupICGases(cur.atom, prev.atom, cur.targetEdgeIndex, prev.targetEdgeIndex);
        if (c.hocm)
            changeSetupHOCMMode(c.newHocm, c.oldHocm);
        else if (c.hocmWithoutRow && !m_hocmRowNoted) {
            m_hocmRowNoted = true;
            emit log(
                tr("No mirror-mode prompt: mode %1 or %2 is not in the configured HOCMode table.")
                    .arg(c.oldHocm)
                    .arg(c.newHocm),
                NoteLine);
        }
        if (c.mono)
            changeSetupMonoMode(c.newMono, c.oldMono);
        else if (c.monoWithoutRow && !m_monoRowNoted) {
            m_monoRowNoted = true;
            emit log(tr("No monochromator-mode prompt: mode %1 or %2 is not in the configured "
                        "MonoMode table.")
                         .arg(c.oldMono)
                         .arg(c.newMono),
                     NoteLine);
        }
        m_stage = RunStage::SelectingEdge;
    }
    stageSelectEdge(cur);
    return true;
}

// Values changed before the entry started, or a block file that changed since Start, must not
// reach the target: the entry ends with the error.
bool Exec::refuseUnsendable(const ExecEntryValues &cur)
{
    if (cur.sendErrors.isEmpty())
        return false;
    failEntry(tr("Entry %1 cannot be measured as set: %2")
                  .arg(m_current + 1)
                  .arg(cur.sendErrors.first()));
    return true;
}

void Exec::stageSelectEdge(const ExecEntryValues &cur)
{
    sendToTarget(TargetCommands::selectAtom(cur.targetZ));
    sendToTarget(TargetCommands::selectEdge(cur.targetEdgeIndex));
    m_stage = RunStage::MoveMonoAndHolder;
}

void Exec::stageMoves()
{
    if (skippedGoneEntry())
        return;
    const ExecEntryValues &cur = m_entry.values;
    // After an interruption the target's position is not trusted either: both moves are sent.
    const bool first = m_current == 0 || m_forceMoves;
    m_forceMoves = false;
    // The trace lines name the entry the last moves were made for, as it was then.
    const ExecEntryValues &prev = first || !m_movesOf ? cur : *m_movesOf;
    const double s = cur.nodePositions.value(0);
    const double sOld = prev.nodePositions.value(0);
    emit traceLog(QStringLiteral("ExecP = %1, new Start = %2, old Start = %3")
                      .arg(TargetCommands::number(m_current), TargetCommands::number(s),
                           TargetCommands::number(sOld)),
                  TraceLine);
    // Compared with where they were last sent, and as energies: one angle on two crystals is
    // two energies.
    if (first || m_movedToEV != cur.firstNodeEnergyEV) {
        setMainThIsMoving(true);
        sendToTarget(TargetCommands::setCurrentEnergy(cur.firstNodeEnergyEV / 1000));
        m_movedToEV = cur.firstNodeEnergyEV;
    }
    emit traceLog(QStringLiteral("ExecP = %1, new Holder = %2, old Holder = %3")
                      .arg(TargetCommands::number(m_current), cur.holderNo, prev.holderNo),
                  TraceLine);
    if (first || m_movedToHolder != cur.holderNo) {
        setSHolderIsMoving(true);
        sendToTarget(TargetCommands::moveSHolderTo(cur.holderNo));
        m_movedToHolder = cur.holderNo;
    }
    m_movesOf = cur;
    m_stage = RunStage::SelectingScanMode;
}

void Exec::stageModesNamesBlocks()
{
    if (skippedGoneEntry())
        return;
    const ExecEntryValues &cur = m_entry.values;
    if (m_stage == RunStage::SelectingScanMode) {
        sendToTarget(TargetCommands::setXafsMode(cur.scanType == 0));
        sendToTarget(TargetCommands::selectXafsMeasMode(cur.measModeCode));
        m_stage = RunStage::SettingFileNames;
    }
    if (m_stage == RunStage::SettingFileNames) {
        sendToTarget(TargetCommands::setXafsFileName(cur.dataFile));
        sendToTarget(TargetCommands::setXafsMeasComment(cur.comment));
        m_stage = RunStage::SettingBlockParams;
    }
    switch (cur.blockDefType) {
    case 0:
        sendToTarget(TargetCommands::selectXafsMeasType(cur.stdBlockType));
        m_workedStage = stageName(5); // what the stage field names while the answer is awaited
        setBusyAskingBlockNum(true);
        m_blockNote.clear(); // asked again after an interruption: the new answer counts
        sendToTarget(TargetCommands::getBlockNum());
        m_stage = RunStage::SettingMeasTime;
        return;
    case 1: // loaded as the entry started
    case 2:
        break;
    default:
        // Changed after Start to a type that has no block settings.
        failEntry(
            tr("Entry %1 has a block definition type without block settings.").arg(m_current + 1));
        return;
    }
    const int n = std::max(0, cur.blocks);
    sendToTarget(TargetCommands::setBlockUnit(cur.blockUnit));
    sendToTarget(TargetCommands::setBlockNum(n));
    for (int k = 0; k < n; ++k) {
        sendToTarget(TargetCommands::setBlock(k, cur.nodePositions.value(k),
                                              cur.nodePositions.value(k + 1), cur.measTime(k),
                                              cur.nodePoints.value(k)));
    }
    sendToTarget(TargetCommands::setXafsFileName(cur.dataFile));
    m_stage = RunStage::MeasuringDark;
}

void Exec::stageMeasTimes()
{
    if (skippedGoneEntry())
        return;
    const int n = std::clamp(m_blockNum, 0, MaxMeasTimes);
    if (m_blockNum > MaxMeasTimes) {
        emit log(tr("The target reports %1 blocks; measuring times are sent for the first %2.")
                     .arg(m_blockNum)
                     .arg(MaxMeasTimes),
                 NoteLine);
    }
    for (int k = 0; k < n; ++k)
        sendToTarget(TargetCommands::setMeasTime(k, m_entry.values.measTime(k)));
    m_stage = RunStage::MeasuringDark;
}

void Exec::stageDark()
{
    if (skippedGoneEntry())
        return;
    const int dark = m_entry.values.measDark;
    if (dark == 1) {
        setFlag(InDarkMeas, true);
        m_darkSent = true;
        sendToTarget(TargetCommands::setMeasDarkTime(10));
        sendToTarget(TargetCommands::measDark());
        sendToTarget(TargetCommands::setMeasDarkMode(1));
        m_darkModeOn = true;
    } else if (dark == 2) {
        sendToTarget(TargetCommands::setMeasDarkMode(1));
        m_darkModeOn = true;
    } else if (dark == 0 && m_darkModeOn) {
        // "Never": the dark mode an entry before turned on is not this entry's.
        sendToTarget(TargetCommands::setMeasDarkMode(0));
        m_darkModeOn = false;
    }
    m_stage = RunStage::InMeas;
}

void Exec::stageStart()
{
    sendToTarget(TargetCommands::start());
    setFlag(InXafsMeas, true);
    m_measPhase = MeasPhase::StartSent; // its end counts once its start event has come
    m_failedEntry = -1;                 // a start error from now on is this entry's
    m_startsSent[m_current] += 1;
    m_stage = RunStage::OneMeasEnd;
}

// ---- beamline setup changes ---------------------------------------------------------------

void Exec::changeSetupICGases(aAtom na, aAtom oa, int nCore, int oCore)
{
    setICGasesChanging(true);
    emit newPrompt(icGasesPromptText(oa.symbol, oCore, na.symbol, nCore), PromptICGases);
}

void Exec::changeSetupHOCMMode(int nMode, int oMode)
{
    setHOCMModeChanging(true);
    emit newPrompt(hocmModePromptText(ConfiguredTables::instance().hocModes, nMode, oMode),
                   PromptHOCMMode);
}

void Exec::changeSetupMonoMode(int nMode, int oMode)
{
    setMonoModeChanging(true);
    emit newPrompt(monoModePromptText(ConfiguredTables::instance().monoModes, nMode, oMode),
                   PromptMonoMode);
}
