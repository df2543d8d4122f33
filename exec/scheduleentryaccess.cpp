// Reading schedule entry models for the engine, in the GUI thread.
#include "config/tables.h"
#include "exec/entryvalues.h"
#include "exec/execbindings.h"
#include "schedule/blockfilereadings.h"
#include "schedule/blockset.h"
#include "schedule/scheduleentry.h"

namespace
{

// The entry's own errors too: it may have been edited since Start. Checks that are current
// hold the crystal's and the blocks' errors already.
QStringList sendErrorsOf(const ScheduleEntry *e)
{
    QStringList errors = e->errors();
    // With current checks the list is complete as it is, and the crystal and block errors are not
    // gathered a second time.
    if (e->validationCurrent())
        return errors;
    // The entry's own errors stay in front, which matters because the engine's message quotes the
    // first one. Texts already listed are skipped.
    for (const QString &error : e->crystalErrors() + e->blockErrors()) {
        if (!errors.contains(error))
            errors << error;
    }
    return errors;
}

// Copies an entry model into plain values, so that the engine's stages work on a snapshot and not
// on the model. The methods taking an object cast it first: null or an object of another type
// gives false, or no effect in setDataFile(), and leaves the values untouched.
class ScheduleEntryAccess : public ExecEntryAccess
{
public:
    bool read(QObject *object, ExecEntryValues &v) override
    {
        auto *e = qobject_cast<ScheduleEntry *>(object);
        if (!e)
            return false;
        v.exec = e->exec();
        v.holderNo = e->text(EntryField::HolderNo);
        v.dataFile = e->text(EntryField::DataFile);
        v.comment = e->text(EntryField::Comment);
        v.targetElm = e->text(EntryField::TargetElm);
        v.targetCore = e->text(EntryField::TargetCore);
        v.blockDefFile = e->text(EntryField::BlockDefFile);
        v.scanType = e->choice(EntryField::ScanType);
        v.measMode = e->choice(EntryField::MeasMode);
        // Looked up with the two choices read just above, so both must be set before this line.
        v.measModeCode = ConfiguredTables::instance().measModeCode(v.scanType, v.measMode);
        v.blockDefType = e->choice(EntryField::BlockDefType);
        v.stdBlockType = e->choice(EntryField::StdBlockType);
        v.blockUnit = e->choice(EntryField::BlockUnit);
        v.measDark = e->choice(EntryField::MeasDark);
        v.blocks = e->blocks();
        v.atom = e->targetAtom();
        v.targetZ = e->targetZ();
        v.targetEdgeIndex = e->targetEdgeIndex();
        v.edgeEnergyEV = e->edgeEnergy();

        // The caller may pass values filled by an earlier reading; without clearing, the new nodes
        // would be appended behind the old ones.
        v.nodePositions.clear();
        v.nodePoints.clear();
        const BlockSet &blocks = e->selectedBlocks();
        v.setBlocks = blocks.count();
        // Block k runs from node k to node k + 1, so n blocks need n + 1 nodes: 3 blocks read
        // nodes 0 to 3. A negative count still reads node 0, and maximum() caps the index.
        for (int k = 0; k <= std::max(v.blocks, 0) && k <= blocks.maximum(); ++k) {
            const BlockNode &node = blocks.node(k);
            // The position itself is kept for the first node, next to nodeValue(): the engine
            // moves by this energy and compares it with the one it last sent.
            if (k == 0)
                v.firstNodeEnergyEV = node.position;
            v.nodePositions.append(blocks.nodeValue(k));
            v.nodePoints.append(node.pointCount());
        }
        v.sendErrors = sendErrorsOf(e);
        v.measTimesText = e->text(EntryField::MeasTimes);
        return true;
    }

    bool readForStartCheck(QObject *object, ExecEntryValues &v) override
    {
        auto *e = qobject_cast<ScheduleEntry *>(object);
        if (!e)
            return false;
        // Fills just what is needed before a run starts. For an unchecked entry no errors are
        // gathered, and sendErrors stays as the caller passed it.
        v.exec = e->exec();
        v.blockDefType = e->choice(EntryField::BlockDefType);
        v.dataFile = e->text(EntryField::DataFile);
        if (v.exec)
            v.sendErrors = sendErrorsOf(e);
        return true;
    }

    void setDataFile(QObject *object, const QString &name) override
    {
        if (auto *e = qobject_cast<ScheduleEntry *>(object))
            e->setText(EntryField::DataFile, name);
    }

    bool loadBlockFile(QObject *object, QString *problem) override
    {
        // The result tells whether the entry exists, not whether its file could be loaded. A bad
        // file still gives true, with the reason in *problem, which must point to a string.
        auto *e = qobject_cast<ScheduleEntry *>(object);
        if (!e)
            return false;
        // The file may have gone or changed since the entry was checked at Start.
        const QString file = e->text(EntryField::BlockDefFile);
        *problem =
            BlockFileReadings::ofThisThread().problem(file, e->choice(EntryField::ScanType) == 1);
        // With a problem the entry keeps the blocks it had; the engine then fails the entry
        // instead of sending them.
        if (problem->isEmpty())
            e->loadBlockFile(file);
        return true;
    }

    // The two calls form a bracket: a begin without its end leaves the hold set on the readings.
    void beginEntryStart() override { BlockFileReadings::ofThisThread().hold(true); }
    void endEntryStart() override { BlockFileReadings::ofThisThread().hold(false); }
};

} // namespace

std::shared_ptr<ExecEntryAccess> makeScheduleEntryAccess()
{
    return std::make_shared<ScheduleEntryAccess>();
}

QList<QObject *> scheduleEntriesAsObjects(const QList<ScheduleEntry *> &entries)
{
    // Order and length are kept, so an index means the same step in both lists. The pointers are
    // copied without taking ownership.
    QList<QObject *> objects;
    objects.reserve(entries.size());
    for (ScheduleEntry *e : entries)
        objects.append(e);
    return objects;
}
