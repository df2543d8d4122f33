#include "schedule/textnumbers.h"

#include <QHash>
#include <array>
#include <cmath>

namespace
{
// read(text), kept in one of Slots places by the text's hash.
template <class Value, int Slots, class Read> Value remembered(const QString &text, Read read)
{
    struct Slot {
        QString text;
        Value value{};
        bool used = false;
    };
    thread_local std::array<Slot, Slots> kept;
    Slot &slot = kept[qHash(text) % Slots];
    if (!slot.used || slot.text != text) {
        slot.value = read(text);
        slot.text = text;
        slot.used = true;
    }
    return slot.value;
}

struct NumberRead {
    double value = 0;
    bool ok = false;
};
} // namespace

double textNumber(const QString &text, bool *ok)
{
    const NumberRead number = remembered<NumberRead, 256>(text, [](const QString &t) {
        NumberRead read;
        read.value = t.toDouble(&read.ok);
        return read;
    });
    *ok = number.ok;
    return number.value;
}

int textPointCount(const QString &text)
{
    return remembered<int, 64>(text, [](const QString &t) {
        bool ok = false;
        const int points = t.trimmed().toInt(&ok, 10);
        // A negative count names no points at all.
        return ok && points > 0 ? points : 0;
    });
}
