// Undo and redo in the main window (their buttons and keys), and the question before closing
// with edits that are not saved.
#include "mainframe/body.h"

#include "ui_Body.h"

#include "mainframe/autorun.h"
#include "mainframe/keyboardshortcuts.h"
#include "mainframe/runprogress.h"
#include "mainframe/schedulelist.h"
#include "mainframe/scheduleundo.h"
#include "mainframe/unsavedguard.h"
#include "schedule/scheduleentry.h"
#include "widgets/layoutframe.h"

#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>

namespace
{
const QKeySequence UndoKeys(Qt::CTRL | Qt::Key_Z);
const QKeySequence RedoKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence RedoKeys2(Qt::CTRL | Qt::Key_Y);
} // namespace

void Body::setUpUndo()
{
    ScheduleUndo *undo = m_list->undo();
    undo->setMeasured([this](const ScheduleEntry *entry) {
        return m_runProgress && entry &&
               m_runProgress->current() == static_cast<const QObject *>(entry);
    });
    connect(undo, &ScheduleUndo::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });

    auto *undoButton = new QPushButton(tr("&Undo"), this);
    undoButton->setObjectName(QStringLiteral("Undo"));
    undoButton->setAccessibleName(tr("Undo"));
    auto *redoButton = new QPushButton(tr("Re&do"), this);
    redoButton->setObjectName(QStringLiteral("Redo"));
    redoButton->setAccessibleName(tr("Redo"));
    const int at = ui->EditLayout->indexOf(ui->FindEntry) + 1;
    ui->EditLayout->insertWidget(at, undoButton);
    ui->EditLayout->insertWidget(at + 1, redoButton);
    connect(undoButton, &QPushButton::clicked, undo, &ScheduleUndo::undo);
    connect(redoButton, &QPushButton::clicked, undo, &ScheduleUndo::redo);

    QUndoStack *stack = undo->stack();
    auto refresh = [stack, undoButton, redoButton] {
        undoButton->setEnabled(stack->canUndo());
        redoButton->setEnabled(stack->canRedo());
        undoButton->setAccessibleDescription(stack->undoText());
        redoButton->setAccessibleDescription(stack->redoText());
        undoButton->setToolTip(KeyboardShortcuts::toolTipFor(
            stack->canUndo() ? tr("Undo %1").arg(stack->undoText()) : tr("Nothing to undo"),
            UndoKeys));
        redoButton->setToolTip(KeyboardShortcuts::toolTipFor(
            stack->canRedo() ? tr("Redo %1").arg(stack->redoText()) : tr("Nothing to redo"),
            QKeySequence(RedoKeys.toString() + QStringLiteral(", ") + RedoKeys2.toString())));
    };
    connect(stack, &QUndoStack::indexChanged, this, refresh);
    connect(stack, &QUndoStack::cleanChanged, this, refresh);
    refresh();

    // The keys work in the main window and the cut buffer's, a field's own text included.
    for (QWidget *window :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(m_list->cutBufferWindow())}) {
        undo->takeUndoKeysIn(window);
        connect(new QShortcut(UndoKeys, window), &QShortcut::activated, undo, &ScheduleUndo::undo);
        connect(new QShortcut(RedoKeys, window), &QShortcut::activated, undo, &ScheduleUndo::redo);
        connect(new QShortcut(RedoKeys2, window), &QShortcut::activated, undo, &ScheduleUndo::redo);
    }

    m_unsavedGuard = new UnsavedGuard(this, m_list.get(), m_autoRun && m_autoRun->isActive(), this);
    connect(m_unsavedGuard, &UnsavedGuard::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });
}
