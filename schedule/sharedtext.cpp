#include "schedule/sharedtext.h"

#include <QHash>
#include <array>

QString sharedText(const QString &text)
{
    // Longer texts seldom repeat and cost more to compare.
    constexpr qsizetype Longest = 48;
    if (text.isEmpty() || text.size() > Longest)
        return text;
    thread_local std::array<QString, 512> kept;
    QString &slot = kept[qHash(text) % kept.size()];
    if (slot != text)
        slot = text;
    return slot;
}
