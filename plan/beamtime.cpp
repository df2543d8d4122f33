/*
 * Tries the full date first, then the clock alone; blank text comes back unset but still valid.
 */
#include "plan/beamtime.h"

BeamtimeEnd parseBeamtimeEnd(const QString &text, const QDateTime &now)
{
    BeamtimeEnd end;
    const QString t = text.simplified();
    if (t.isEmpty())
        return end;
    const QDateTime full = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd h:mm"));
    if (full.isValid()) {
        end.set = true;
        // Kept even when it already lies before `now`; only the clock form rolls forward.
        end.at = full;
        return end;
    }
    const QTime clock = QTime::fromString(t, QStringLiteral("h:mm"));
    if (clock.isValid()) {
        // Resolved once, when written: an end of 08:00 typed at 22:00 is tomorrow morning.
        QDateTime at(now.date(), clock);
        // Equality rolls over too: "8:00" typed at exactly 08:00 means tomorrow.
        if (at <= now)
            at = at.addDays(1);
        end.set = true;
        end.at = at;
        return end;
    }
    end.valid = false;
    return end;
}
