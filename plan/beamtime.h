#pragma once
// The end of beamtime as the operator writes it: "yyyy-MM-dd hh:mm", or "hh:mm" for the
// next time the clock shows it after `now`.
#include <QDateTime>
#include <QString>

struct BeamtimeEnd {
    bool set = false;  // a valid end was given
    bool valid = true; // false when the text is neither empty nor one of the two forms
    QDateTime at;
};

BeamtimeEnd parseBeamtimeEnd(const QString &text, const QDateTime &now);
