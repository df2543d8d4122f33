/*
 * Keeps the set of files that cannot be written and one message box for all of them. A file raises
 * the note when it enters the set, and the box is hidden when the set is empty again.
 */
#include "mainframe/recordalarm.h"

#include <QDir>
#include <QMessageBox>
#include <QWidget>

RecordAlarm::RecordAlarm(QWidget *window) : QObject(window), m_window(window) {}

RecordAlarm::~RecordAlarm()
{
    // The window owns the box as well; if it deleted the box first, the guarded pointer is null
    // here.
    delete m_box.data();
}

void RecordAlarm::noticeFailed(const QString &path, const QString &reason)
{
    if (m_failing.contains(path))
        return; // said already for this file
    // Noted even when nothing is shown, so isRaised() holds in unattended runs too.
    m_failing.insert(path);
    if (!m_shown)
        return;
    if (!m_box) {
        // Not modal: the run and the window go on while it is up.
        m_box = new QMessageBox(QMessageBox::Warning, tr("Vimbrel / Record"), QString(),
                                QMessageBox::Ok, m_window);
        m_box->setObjectName(QStringLiteral("RecordAlarm"));
        m_box->setWindowModality(Qt::NonModal);
    }
    m_box->setText(
        tr("The record of the run cannot be written: [%1]: %2\n"
           "The run goes on; writing is tried again, and the lines held meanwhile are written "
           "when it works.")
            .arg(QDir::toNativeSeparators(path), reason));
    m_box->show();
}

void RecordAlarm::noticeRestored(const QString &path)
{
    m_failing.remove(path);
    // With two files failing, the box stays up until both can be written.
    if (m_failing.isEmpty() && m_box)
        m_box->hide();
}
