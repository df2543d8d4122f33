#include "exec/entrysnapshot.h"

#include <QCoreApplication>

namespace
{
void fillDataFileName(ExecEntryAccess &access, QObject *entry, int index, ExecEntryValues &v,
                      const DataFileNamer &namer)
{
    if (!v.dataFile.simplified().isEmpty())
        return;
    v.dataFile = namer(index, v);
    access.setDataFile(entry, v.dataFile);
}
} // namespace

QString checkEntriesAtStart(ExecEntryAccess &access, const ExecEntryList &entries,
                            const DataFileNamer &namer)
{
    QList<int> unnamed;
    for (int k = 0; k < entries.size(); ++k) {
        ExecEntryValues v;
        if (!entries[k] || !access.readForStartCheck(entries[k].data(), v))
            continue;
        if (v.exec && (v.blockDefType < 0 || v.blockDefType > 2)) {
            return QCoreApplication::translate(
                       "Exec", "Entry %1 has a block definition type without block settings; "
                               "the run is not started.")
                .arg(k + 1);
        }
        if (v.exec && !v.sendErrors.isEmpty()) {
            return QCoreApplication::translate(
                       "Exec", "Entry %1 cannot be measured as set (%2); the run is not started.")
                .arg(k + 1)
                .arg(v.sendErrors.first());
        }
        if (v.dataFile.simplified().isEmpty())
            unnamed.append(k);
    }
    // Only once the run is taken: a refused start changes no entry.
    for (int k : std::as_const(unnamed)) {
        ExecEntryValues v;
        if (entries[k] && access.read(entries[k].data(), v))
            fillDataFileName(access, entries[k].data(), k, v, namer);
    }
    return QString();
}

EntryWalk walkToNextEntry(ExecEntryAccess &access, const ExecEntryList &entries, int from,
                          const DataFileNamer &namer)
{
    EntryWalk walk;
    struct EntryStart {
        ExecEntryAccess &access;
        explicit EntryStart(ExecEntryAccess &a) : access(a) { access.beginEntryStart(); }
        ~EntryStart() { access.endEntryStart(); }
    };
    for (walk.next = from; walk.next >= 0 && walk.next < entries.size(); ++walk.next) {
        const EntryStart start(access);
        QObject *entry = entries[walk.next].data();
        EntrySnapshot taken;
        ExecEntryValues &v = taken.values;
        if (!entry || !access.read(entry, v)) {
            walk.gone.append(walk.next);
            continue;
        }
        if (!v.exec)
            continue;
        // A name cleared since Start is filled as Start fills one: the target would go on
        // writing the file of the entry before.
        fillDataFileName(access, entry, walk.next, v, namer);
        if (v.blockDefType == 1) {
            // The file may have gone or changed since Start; its blocks are read with the rest.
            if (!access.loadBlockFile(entry, &taken.blockFileProblem)) {
                walk.gone.append(walk.next);
                continue;
            }
            if (taken.blockFileProblem.isEmpty() && !access.read(entry, v)) {
                walk.gone.append(walk.next);
                continue;
            }
        }
        walk.snapshot = taken;
        break;
    }
    return walk;
}
