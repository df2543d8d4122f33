#include "mainframe/entryfinder.h"

#include <QAbstractSpinBox>
#include <QInputDialog>
#include <QLineEdit>

#include "mainframe/entrysearch.h"
#include "mainframe/schedulelist.h"

namespace
{
// The dialog's own field is named for assistive technology as its label says.
void nameFields(QInputDialog *dialog, const QString &name)
{
    for (QWidget *field : dialog->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field))
            field->setAccessibleName(name);
}
} // namespace

EntryFinder::EntryFinder(ScheduleList *list, QWidget *window)
    : QObject(window), m_list(list), m_goTo(new QInputDialog(window)),
      m_find(new QInputDialog(window))
{
    m_goTo->setObjectName(QStringLiteral("GoToEntryDialog"));
    m_goTo->setWindowTitle(tr("Go to Entry"));
    m_goTo->setInputMode(QInputDialog::IntInput);
    nameFields(m_goTo, tr("Entry number"));
    connect(m_goTo, &QInputDialog::intValueSelected, this,
            [this](int number) { m_list->showEntry(number - 1); });

    m_find->setObjectName(QStringLiteral("FindEntryDialog"));
    m_find->setWindowTitle(tr("Find Entry"));
    m_find->setInputMode(QInputDialog::TextInput);
    m_find->setLabelText(tr("Sample or data file (the next entry holding it is shown):"));
    nameFields(m_find, tr("Sample or data file"));
    connect(m_find, &QInputDialog::textValueSelected, this, &EntryFinder::findNext);
}

void EntryFinder::askNumber()
{
    const int count = int(m_list->entries().size());
    if (count == 0) {
        emit log(tr("The schedule has no entry to go to."));
        return;
    }
    m_goTo->setIntRange(1, count);
    m_goTo->setLabelText(tr("Entry number (1 to %1):").arg(count));
    m_goTo->open();
}

void EntryFinder::askText()
{
    m_find->open();
}

void EntryFinder::findNext(const QString &text)
{
    const QList<ScheduleEntry *> &entries = m_list->entries();
    const int row = findEntry(entries, text, m_lastFound);
    if (row < 0) {
        emit log(tr("No entry's sample or data file holds \"%1\".").arg(text.trimmed()));
        return;
    }
    m_lastFound = row;
    m_list->showEntry(row);
}
