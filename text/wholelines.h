#pragma once
// Lines for a file that must each reach the disk whole or not at all: a write cut short (a
// full disk) is cut off the file again, and the lines not written are held, in order, to be
// written when a later attempt succeeds. A bounded number is held; beyond it the oldest go,
// and the count of those lost is kept for a note in the file.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

class WholeLines
{
public:
    static constexpr qsizetype DefaultMaxHeld = 10000;
    explicit WholeLines(qsizetype maxHeld = DefaultMaxHeld) : m_maxHeld(maxHeld) {}

    // Appends `bytes` (one or more whole lines, "\n" included) to the open file, at its end,
    // whole or not at all. False with the reason in *error.
    static bool appendWhole(QFile &file, const QByteArray &bytes, QString *error);

    void hold(const QByteArray &line);
    // Writes the held lines in order, stopping at the first that cannot be written.
    // `lostNote` makes the line that says how many were lost (before the next held one).
    bool writeHeld(QFile &file, QString *error, QByteArray (*lostNote)(qsizetype lost) = nullptr);
    qsizetype heldCount() const { return m_held.size(); }
    qsizetype lostCount() const { return m_lost; }
    void clear();

private:
    QList<QByteArray> m_held;
    qsizetype m_maxHeld;
    qsizetype m_lost = 0;
};
