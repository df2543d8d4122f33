#include "mainframe/measuredentrylock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{
bool isEditingInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Tab and Backtab still take the focus out of the entry.
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Buttons that act on the list or only show the entry's messages.
bool isFreeButton(const QObject *o)
{
    static const QStringList names{QStringLiteral("InsertUp"), QStringLiteral("InsertDown"),
                                   QStringLiteral("Copy"),     QStringLiteral("Cut"),
                                   QStringLiteral("Errors"),   QStringLiteral("Warns")};
    return names.contains(o->objectName());
}
} // namespace

MeasuredEntryLock::MeasuredEntryLock(FormOf formOf, QObject *parent)
    : QObject(parent), m_formOf(std::move(formOf))
{
}

MeasuredEntryLock::~MeasuredEntryLock()
{
    if (m_filtering && qApp)
        qApp->removeEventFilter(this);
}

void MeasuredEntryLock::follow(QObject *entry)
{
    m_entry = entry;
    // Watching the whole application reaches fields made while the entry is measured too (the
    // nodes a block file adds, a form built when it scrolls into view); it is done only while
    // an entry is measured.
    const bool filter = !m_entry.isNull();
    if (filter == m_filtering || !qApp)
        return;
    m_filtering = filter;
    if (filter)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool MeasuredEntryLock::isLockedField(QObject *watched) const
{
    if (!m_entry || !watched->isWidgetType())
        return false;
    QWidget *form = m_formOf ? m_formOf(m_entry.data()) : nullptr;
    auto *w = static_cast<QWidget *>(watched);
    if (!form || w == form || !form->isAncestorOf(w))
        return false;
    for (QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (isFreeButton(p))
            return false;
    }
    return true;
}

bool MeasuredEntryLock::eventFilter(QObject *watched, QEvent *event)
{
    if (isEditingInput(event) && isLockedField(watched)) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
