#pragma once
// Schedule recovery in the main window: the keeper of the schedule's recovery file, and the
// question offering each schedule a session left when it did not end cleanly (restore below
// the current schedule, discard, or decide later).
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ConfigStore;
class QMessageBox;
class QWidget;
class RecoveryKeeper;
class ScheduleEntry;
class ScheduleList;

class RecoveryOffer : public QObject
{
    Q_OBJECT
public:
    // `schedule` gives the schedule the keeper saves; restored entries go below `list`.
    // The keeper's save delay is "RECOVERY_SAVE_DELAY_MS" of `config`.
    RecoveryOffer(QWidget *window, ScheduleList *list,
                  std::function<QList<ScheduleEntry *>()> schedule, const ConfigStore &config,
                  QObject *parent = nullptr);

    RecoveryKeeper *keeper() const { return m_recovery; }
    // The question offering a schedule left by a session that did not end cleanly; null when none.
    QMessageBox *box() const { return m_recoveryBox; }

    // Claims the schedules earlier sessions left. Unattended, they are kept for a later start
    // (no one answers); else each is offered in turn once the event loop runs.
    void offerAbandoned(bool unattended);

signals:
    void log(const QString &msg, const QColor &c);

private:
    void offerNextRecovery();
    void answerRecovery(const QString &file, int answer);

    QWidget *m_window;
    ScheduleList *m_list;
    RecoveryKeeper *m_recovery = nullptr;
    QMessageBox *m_recoveryBox = nullptr;
    QStringList m_recoveryOffers;
};
