// Reading ScheduleEdit entries for the engine, in the GUI thread.
#include "app/tables.h"
#include "exec/entryvalues.h"
#include "exec/execbindings.h"
#include "schedule/blockfilecheck.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "xray/units.h"

namespace {

class ScheduleEntryAccess : public ExecEntryAccess
{
public:
    bool read(QObject *object, ExecEntryValues &v) override
    {
        auto *e = qobject_cast<ScheduleEdit *>(object);
        if (!e)
            return false;
        v.exec = e->Exec->isChecked();
        v.holderNo = e->HolderNo->text();
        v.dataFile = e->DataFile->text();
        v.comment = e->Comment->text();
        v.targetElm = e->TargetElm->text();
        v.targetCore = e->TargetCore->text();
        v.blockDefFile = e->BlockDefFile->text();
        v.scanType = e->ScanType->currentIndex();
        v.measMode = e->MeasMode->currentIndex();
        v.measModeCode = ConfiguredTables::instance().measModeCode(v.scanType, v.measMode);
        v.blockDefType = e->BlockDefType->currentIndex();
        v.stdBlockType = e->StdBlockType->currentIndex();
        v.blockUnit = e->BlockUnit->currentIndex();
        v.measDark = e->MeasDark->currentIndex();
        v.blocks = e->Blocks->value();
        v.atom = e->targetAtom();
        v.targetZ = e->targetZ();
        v.targetEdgeIndex = e->targetEdgeIndex();
        v.edgeEnergyEV = e->edgeEnergy();

        v.nodePositions.clear();
        v.nodePoints.clear();
        const OneBlocks *blocks = e->selectedBlocks();
        if (blocks) {
            for (int k = 0; k <= std::max(v.blocks, 0); ++k) {
                const OneBlock *node = blocks->node(k);
                if (!node)
                    break;
                if (k == 0)
                    v.firstNodeEnergyEV = node->nodePosition();
                v.nodePositions.append(blocks->nodeValue(k));
                v.nodePoints.append(node->pointCount());
            }
        }
        // The entry's own errors too: it may have been edited since Start.
        v.sendErrors = e->errors();
        for (const QString &error : e->crystalErrors() + e->blockErrors()) {
            if (!v.sendErrors.contains(error))
                v.sendErrors << error;
        }
        v.measTimesText = e->MeasTimes->text();
        return true;
    }

    void setDataFile(QObject *object, const QString &name) override
    {
        if (auto *e = qobject_cast<ScheduleEdit *>(object))
            e->DataFile->setText(name);
    }

    bool loadBlockFile(QObject *object, QString *problem) override
    {
        auto *e = qobject_cast<ScheduleEdit *>(object);
        if (!e)
            return false;
        // The file may have gone or changed since the entry was checked at Start.
        *problem = blockFileProblem(e->BlockDefFile->text(), e->ScanType->currentIndex() == 1);
        if (problem->isEmpty())
            e->loadBlockFile(e->BlockDefFile->text());
        return true;
    }
};

} // namespace

std::shared_ptr<ExecEntryAccess> makeScheduleEntryAccess() { return std::make_shared<ScheduleEntryAccess>(); }

QList<QObject *> scheduleEntriesAsObjects(const QList<ScheduleEdit *> &entries)
{
    QList<QObject *> objects;
    objects.reserve(entries.size());
    for (ScheduleEdit *e : entries)
        objects.append(e);
    return objects;
}
