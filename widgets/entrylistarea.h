#pragma once
// A scrolling list of rows of one height whose widgets are built only when a row comes into
// view (plus a margin). A row out of view costs its slot; far rows may be released.
#include <QAbstractScrollArea>

#include <functional>
#include <vector>

class EntryListArea : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Builds the widget of a row; the area takes it (it becomes a child of the viewport).
    using Factory = std::function<QWidget *(int row)>;
    // Whether the built widget of a row far out of view may be deleted. A row that holds the
    // keyboard focus is always kept.
    using ReleaseCheck = std::function<bool(int row, QWidget *widget)>;

    explicit EntryListArea(QWidget *parent = nullptr);
    ~EntryListArea() override;

    void setFactory(Factory factory) { m_factory = std::move(factory); }
    // Without a check, built widgets stay until their rows are removed.
    void setReleaseCheck(ReleaseCheck check) { m_releaseCheck = std::move(check); }
    // Rows built beyond each edge of the view, and the distance in rows past which a built
    // row may be released (never less than the build margin).
    void setBuildMargin(int rows);
    int buildMargin() const { return m_buildMargin; }
    void setReleaseDistance(int rows);

    int rowCount() const { return int(m_rows.size()); }
    // Drops every widget; the list then has `count` rows, none built.
    void setRowCount(int count);
    void insertRows(int row, int count);
    // Deletes the widgets of the rows removed.
    void removeRows(int row, int count);
    // Takes a row out of the list and hands its widget to the caller (null when it was not
    // built); the widget is hidden and has no parent.
    QWidget *takeRow(int row);
    // Puts a row of `from` at `to` (the index after the move); rows keep their widgets.
    void moveRow(int from, int to);

    // The height of every row: the size hint of the first widget built. Every row is as wide
    // as the widest size hint of a row built so far (or the viewport).
    int rowHeight() const { return m_rowHeight; }
    // Space between two rows, as a grid layout of the style puts it.
    int rowSpacing() const { return m_spacing; }
    // Where a row starts in the list at scroll position 0.
    int rowTop(int row) const { return m_margins.top() + row * pitch(); }

    // The widget of a row, built when it was not.
    QWidget *widgetAt(int row);
    // The widget of a row, or null when it is not built.
    QWidget *builtWidget(int row) const;
    int builtCount() const { return m_built; }
    // The row whose widget is `widget` or holds it; -1 when none does.
    int rowOf(const QWidget *widget) const;
    // Scrolls the least that shows the whole row with `margin` pixels above and below it (a
    // view too low for both shows the row's top), and builds what comes into view.
    void ensureVisible(int row, int margin = 0);
    // Scrolls the least, down and sideways, that shows the whole of `widget` (in a built row)
    // with `margin` pixels beside it; nothing for a widget outside the list.
    void ensureWidgetVisible(QWidget *widget, int margin = 8);
    // First and last row that the viewport shows (-1, -1 when none).
    int firstRowInView() const;
    int lastRowInView() const;
    // Lays the built rows out and builds those in view now rather than on the next turn.
    void layOutRows();

signals:
    void rowReleased(int row);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    QSize viewportSizeHint() const override;

private:
    QWidget *build(int row);
    void release(int row);
    void dropWidget(QWidget *widget);
    void updateScrollBars();
    void widenRows(int width);
    void placeRow(int row, QWidget *widget) const;
    int pitch() const { return m_rowHeight + m_spacing; }
    QWidget *edgeFocusTarget(QWidget *row, bool first) const;
    void leaveList(bool next);

    std::vector<QWidget *> m_rows;
    Factory m_factory;
    ReleaseCheck m_releaseCheck;
    int m_built = 0;
    int m_rowHeight = 0;
    int m_rowWidth = 0;
    int m_spacing = 0;
    QMargins m_margins;
    int m_buildMargin = 2;
    int m_releaseDistance = 20;
    bool m_laying = false;
};
