#pragma once
// The entry being measured takes no edits: what it shows stays what the target was sent. Its
// fields keep their look and their own enabled states; typing, clicks, wheel turns, drops and
// input-method text aimed at them are dropped until the entry has ended. The buttons that act
// on the list (insert, copy, cut) and those that show its errors and warnings stay usable.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class MeasuredEntryLock : public QObject
{
    Q_OBJECT
public:
    // Gives the form an entry has now, or null while it has none; a form built while the
    // entry is measured is locked as well.
    using FormOf = std::function<QWidget *(QObject *entry)>;
    explicit MeasuredEntryLock(FormOf formOf, QObject *parent = nullptr);
    ~MeasuredEntryLock() override;

    QObject *locked() const { return m_entry; }

public slots:
    // The entry now measured (null: none); the one before takes edits again.
    void follow(QObject *entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isLockedField(QObject *watched) const;

    FormOf m_formOf;
    QPointer<QObject> m_entry;
    bool m_filtering = false;
};
