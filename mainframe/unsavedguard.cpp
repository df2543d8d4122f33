/*
 * Holds back the closing of the window while the schedule has unsaved edits. A refused close opens
 * a question; its answer saves or discards and then closes the window again from the event loop.
 * That second close comes back through mayClose(), which lets it pass only if the undo stack is
 * clean or m_answered is set, so one of the two must hold before closeAgain() takes effect.
 */
#include "mainframe/unsavedguard.h"

#include "mainframe/schedulelist.h"
#include "mainframe/scheduleundo.h"

#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

UnsavedGuard::UnsavedGuard(QWidget *window, ScheduleList *list, bool unattended, QObject *parent)
    : QObject(parent), m_window(window), m_list(list), m_unattended(unattended)
{
    // The flag is cleared as it is read, so an ordinary save later on does not close the window.
    connect(list, &ScheduleList::saved, this, [this](const QString &path) {
        m_savedPath = path;
        if (std::exchange(m_savingToClose, false))
            closeAgain();
    });
    // A loaded schedule is saved with the dialog: the file last written may be another one.
    connect(list, &ScheduleList::fileLoaded, this, [this] { m_savedPath.clear(); });
    // Also ends the wait when the dialog was cancelled. The window closes only if saved arrives
    // before this signal.
    connect(list, &ScheduleList::fileDialogFinished, this, [this] { m_savingToClose = false; });
    // An edit, undo or redo moves the index, so an earlier Discard no longer covers the schedule.
    connect(list->undo()->stack(), &QUndoStack::indexChanged, this, [this] { m_answered = false; });
}

bool UnsavedGuard::mayClose()
{
    if (m_unattended || m_answered || m_list->undo()->isClean())
        return true;
    ask();
    return false;
}

void UnsavedGuard::ask()
{
    // Built once and reused, so answered() is connected once and runs once per answer.
    if (!m_question) {
        m_question = new QMessageBox(
            QMessageBox::Question, tr("Vimbrel / Unsaved Changes"), QString(),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
        m_question->setObjectName(QStringLiteral("UnsavedQuestion"));
        m_question->setWindowModality(Qt::WindowModal);
        m_question->setDefaultButton(QMessageBox::Save);
        m_question->setEscapeButton(QMessageBox::Cancel);
        connect(m_question, &QMessageBox::finished, this, &UnsavedGuard::answered);
    }
    m_question->setText(tr("The schedule has changes that are not saved. Save them before "
                           "Vimbrel closes?"));
    // Set anew at each question, because the saved path may have changed since the last one.
    m_question->setInformativeText(
        m_savedPath.isEmpty()
            ? tr("Save asks for a file. Discard closes without saving; Cancel keeps Vimbrel open.")
            : tr("Save writes [%1]. Discard closes without saving; Cancel keeps Vimbrel open.")
                  .arg(QDir::toNativeSeparators(m_savedPath)));
    // A further close request while the question is open only refreshes its texts.
    if (!m_question->isVisible())
        m_question->open();
}

void UnsavedGuard::answered(int button)
{
    if (button == QMessageBox::Save) {
        if (m_savedPath.isEmpty()) {
            m_savingToClose = true;
            // A successful save comes back through the saved handler, which finds m_savingToClose
            // set.
            m_list->saveSchedule(); // closes once the dialog's file is written
        } else if (m_list->saveScheduleFile(m_savedPath)) {
            // Reached only when the file was written; after a failure the window stays open, as it
            // does after Cancel.
            closeAgain();
        }
    } else if (button == QMessageBox::Discard) {
        emit log(tr("Vimbrel closes without saving the schedule's changes."), Qt::black);
        // Must be set before the window closes again, or mayClose() would repeat the question.
        m_answered = true;
        closeAgain();
    }
}

void UnsavedGuard::closeAgain()
{
    // Outside the caller's stack: closing may end the program.
    QTimer::singleShot(0, this, [this] {
        // The window may have been destroyed before the timer fires; the QPointer is null then.
        if (m_window)
            m_window->close();
    });
}
