#pragma once
// The cut buffer: entries taken out of the schedule, in the order they went there, the last
// one first to come back. An entry costs about a megabyte as a widget, so only the newest few
// stay entries; older ones are kept as their row (the values a schedule file holds) and become
// entries again when taken back. At most MaxItems are kept (the oldest go first), and entries
// the run still holds are never dropped or turned into rows.
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QGridLayout;
class QWidget;
class ScheduleEdit;

class CutBuffer : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxItems = 200;
    static constexpr int LiveAtMost = 10;

    // `make` builds a new, wired entry (for a row taken back); `held` tells an entry the run
    // still needs; `shownIn` is the widget the window shows items in (their parent).
    CutBuffer(std::function<ScheduleEdit *()> make, std::function<bool(const ScheduleEdit *)> held,
              QWidget *shownIn, QObject *parent = nullptr);
    ~CutBuffer() override;

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The items that are entries still, oldest first (those kept as rows are left out).
    QList<ScheduleEdit *> entries() const;
    // The rows of every item, oldest first.
    QList<QStringList> rows() const;
    bool contains(const ScheduleEdit *entry) const;

    // Takes the entry in (the buffer owns it now); keeps to the bounds unless told not to
    // (many appends in a row call keepToBounds once at the end).
    void append(ScheduleEdit *entry, bool keepBounds = true);
    // The last item as an entry, built from its row when needed; null when empty.
    ScheduleEdit *takeLast();
    // Removes every item the run does not hold; returns how many went.
    int empty();
    // Turns older entries into rows and drops the oldest beyond the bound (after a run, too).
    void keepToBounds();
    // Puts the items into `layout`, the last one in row 0.
    void layOut(QGridLayout *layout) const;

signals:
    // Items went because the buffer was full; `count` of them.
    void dropped(int count);

private:
    struct Item {
        QPointer<ScheduleEdit> entry; // null when kept as a row
        QStringList row;
        QPointer<QLabel> label; // what the window shows for a row
        bool exec = true;       // the row's Exec box, which the row itself does not carry
    };
    void toRow(Item &item);
    static void discard(Item &item);
    QLabel *labelFor(const QStringList &row) const;

    std::function<ScheduleEdit *()> m_make;
    std::function<bool(const ScheduleEdit *)> m_held;
    QPointer<QWidget> m_shownIn;
    QList<Item> m_items;
};
