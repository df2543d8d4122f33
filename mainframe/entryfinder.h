#pragma once
// Go to Entry (by number) and Find (by sample or data file): the operator's way to an entry
// of a long schedule other than the scroll bar. Each asks in a small dialog of its own.
#include <QObject>
#include <QString>

class QInputDialog;
class QWidget;
class ScheduleList;

class EntryFinder : public QObject
{
    Q_OBJECT
public:
    EntryFinder(ScheduleList *list, QWidget *window);

    QInputDialog *goToDialog() const { return m_goTo; }
    QInputDialog *findDialog() const { return m_find; }

public slots:
    void askNumber();
    void askText();

signals:
    void log(const QString &line);

private:
    void findNext(const QString &text);

    ScheduleList *m_list;
    QInputDialog *m_goTo;
    QInputDialog *m_find;
    int m_lastFound = -1;
};
