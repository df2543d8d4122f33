// The element table read from arbitrary text, then looked up.
#include "tests/fuzz/fuzzsupport.h"
#include "xray/xraydatabase.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzzQuietMessages(), true);
    (void)quiet;
    // QBuffer reads this array in place, so it must outlive the buffer.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XrayDataBase db;
    db.load(buffer);
    // Looks up each loaded element by number and by symbol. The results are ignored: the lookups
    // only have to survive whatever was loaded.
    for (auto it = db.byNumber().cbegin(); it != db.byNumber().cend(); ++it) {
        const aAtom atom = db.atom(QString::number(it.key()));
        for (const aEdge &edge : atom.edges)
            db.edgesNear(edge.energy * 1000, 100);
        db.atom(it->symbol);
    }
    db.atom(QStringLiteral("Cu"));
    db.atom(QStringLiteral("29"));
    db.atomByZ(29, aAtom::blank());
    db.edgesNear(8979, 1e9);
    // Starts below zero to cover an index that is no valid position.
    for (int i = -1; i < 6; ++i)
        db.edgeName(i);
    return 0;
}
