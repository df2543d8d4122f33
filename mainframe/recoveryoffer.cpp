/*
 * Takes each schedule file that the keeper claims from an earlier session through one question and
 * acts on the answer. offerAbandoned fills a queue of files; offerNextRecovery asks about the
 * first one and returns at once, and the click leads to answerRecovery, which takes the file off
 * the queue, settles its claim with keep or discard and schedules the next question. This goes on
 * until the queue is empty. One message box serves for all the files, so nothing tied to the
 * previous file may stay on it.
 */
#include "mainframe/recoveryoffer.h"

#include "config/configstore.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/schedulelist.h"
#include "schedule/scheduleentry.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace
{
const QColor ProblemColor(255, 0, 0);

enum RecoveryAnswer { Restore, Discard, Later };
} // namespace

RecoveryOffer::RecoveryOffer(QWidget *window, ScheduleList *list,
                             std::function<QList<ScheduleEntry *>()> schedule,
                             const ConfigStore &config, QObject *parent)
    : QObject(parent), m_window(window), m_list(list)
{
    m_recovery = new RecoveryKeeper(RecoveryKeeper::defaultFolder(), std::move(schedule), this);
    bool isNumber = false;
    const int delay = config
                          .value(QStringLiteral("RECOVERY_SAVE_DELAY_MS"),
                                 QString::number(RecoveryKeeper::DefaultSaveDelayMs))
                          .toInt(&isNumber);
    // Text that is no number, or a negative number, leaves the keeper's own default; 0 is accepted
    // and saves on a next turn of the event loop.
    if (isNumber && delay >= 0)
        m_recovery->setSaveDelayMs(delay);
    connect(m_recovery, &RecoveryKeeper::saveFailed, this,
            [this](const QString &file, const QString &why) {
                emit log(tr("The schedule could not be saved for recovery [%1]: %2")
                             .arg(QDir::toNativeSeparators(file), why),
                         ProblemColor);
            });
}

void RecoveryOffer::offerAbandoned(bool unattended)
{
    m_recoveryOffers = m_recovery->claimAbandoned();
    if (m_recoveryOffers.isEmpty())
        return;
    if (unattended) {
        // An unattended run must not wait for an answer: the files stay for a later start.
        for (const QString &file : m_recoveryOffers) {
            emit log(tr("A schedule left by a session that did not end cleanly is kept for a later "
                        "start: [%1]")
                         .arg(QDir::toNativeSeparators(file)),
                     Qt::black);
            m_recovery->keep(file);
        }
        m_recoveryOffers.clear();
        return;
    }
    QTimer::singleShot(0, this, &RecoveryOffer::offerNextRecovery);
}

void RecoveryOffer::offerNextRecovery()
{
    if (m_recoveryOffers.isEmpty())
        return;
    const QString file = m_recoveryOffers.constFirst();
    const QFileInfo info(file);
    if (!m_recoveryBox) {
        m_recoveryBox = new QMessageBox(QMessageBox::Question, tr("Vimbrel / Schedule Recovery"),
                                        QString(), QMessageBox::NoButton, m_window);
        m_recoveryBox->setWindowModality(Qt::WindowModal);
    }
    QMessageBox *box = m_recoveryBox;
    // removeButton takes a button off the box without deleting it, so the buttons of the previous
    // question are deleted here; a new box has none.
    for (QAbstractButton *b : box->buttons()) {
        box->removeButton(b);
        b->deleteLater();
    }
    QPushButton *restore = box->addButton(tr("Restore"), QMessageBox::AcceptRole);
    QPushButton *discard = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    QPushButton *later = box->addButton(tr("Decide later"), QMessageBox::RejectRole);
    restore->setObjectName(QStringLiteral("RecoveryRestore"));
    discard->setObjectName(QStringLiteral("RecoveryDiscard"));
    later->setObjectName(QStringLiteral("RecoveryLater"));
    box->setDefaultButton(restore);
    // Escape counts as deciding later, so dismissing the question keeps the file.
    box->setEscapeButton(later);
    box->setText(tr("Vimbrel did not end cleanly last time. The schedule it had, saved at %1, can "
                    "be restored "
                    "below the current schedule.")
                     .arg(QLocale().toString(info.lastModified(), QLocale::ShortFormat)));
    box->setInformativeText(QDir::toNativeSeparators(file));
    // The earlier connection holds the previous file and its buttons. Left in place, a click on a
    // new button would also give an answer for that old file.
    box->disconnect(this);
    connect(box, &QMessageBox::buttonClicked, this,
            [this, file, restore, discard](QAbstractButton *b) {
                answerRecovery(file, b == restore ? Restore : b == discard ? Discard : Later);
            });
    box->open();
}

void RecoveryOffer::answerRecovery(const QString &file, int answer)
{
    m_recoveryOffers.removeAll(file);
    if (answer == Restore) {
        QList<ScheduleEntry *> restored;
        QString why;
        // Whatever was read before the failure belongs to no list yet, so it is deleted here, and
        // the file is given back for a later start.
        if (!m_list->readEntries(file, restored, &why)) {
            qDeleteAll(restored);
            m_list->reportFileProblem(tr("The schedule could not be restored"), file, why);
            m_recovery->keep(file);
        } else {
            m_list->appendEntries(restored);
            for (ScheduleEntry *entry : restored)
                entry->validate();
            // Ours holds the restored entries before the old file goes.
            if (m_recovery->saveNow())
                m_recovery->discard(file);
            else
                m_recovery->keep(file);
            // Logged whether or not the save worked: the entries are in the list either way, and
            // after a failed save a later start offers the old file again.
            emit log(tr("Schedule restored from [%1]: %n entries.", nullptr, int(restored.size()))
                         .arg(QDir::toNativeSeparators(file)),
                     Qt::black);
        }
    } else if (answer == Discard) {
        m_recovery->discard(file);
        emit log(tr("The schedule left by an earlier session was discarded: [%1]")
                     .arg(QDir::toNativeSeparators(file)),
                 Qt::black);
    } else {
        m_recovery->keep(file);
    }
    // Lets the click handler return first, since the next question replaces the buttons of this
    // same box, the clicked one included.
    QTimer::singleShot(0, this, &RecoveryOffer::offerNextRecovery);
}
