/*
 * Scrolls a list of rows whose widgets are made only when needed: m_rows has one slot per row,
 * null until the factory has built it. Rows share the height of the first one built, so places and
 * scroll ranges are plain arithmetic. Changes to the rows, scrolling, showing and resizing lead to
 * layOutRows(), which builds the rows near the view, releases far ones and places the rest. The
 * focus methods carry Tab from row to row and out of the list at its ends. m_built has to follow
 * each slot filled or emptied.
 */
#include "widgets/entrylistarea.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace
{
// A widget that the Tab key may give the focus to.
bool takesTabFocus(const QWidget *w, const QWidget *row)
{
    // isVisibleTo() asks whether the widget would show if the row did, so a row not on screen yet
    // can be searched too.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
           w->isVisibleTo(row) && !w->focusProxy();
}
} // namespace

EntryListArea::EntryListArea(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Spaced and framed as a grid layout of the style in a scroll area.
    QStyle *s = style();
    m_margins = QMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin),
                         s->pixelMetric(QStyle::PM_LayoutTopMargin),
                         s->pixelMetric(QStyle::PM_LayoutRightMargin),
                         s->pixelMetric(QStyle::PM_LayoutBottomMargin));
    m_spacing = std::max(0, s->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // A Tab stop in the window's order where the list stands: entering it goes on into the rows,
    // which are built later than the widgets around the list and so stand last in that order.
    setFocusPolicy(Qt::TabFocus);
    // A field that takes the focus (Tab, a shortcut, a click) is scrolled into view, sideways too.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { ensureWidgetVisible(now); });
}

EntryListArea::~EntryListArea()
{
    // The focus moves while the widget parts below go; this part is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// The release distance stays at or above the build margin, else layOutRows() could build a row and
// release it in the same pass. With a margin of 5, a release distance of 2 becomes 5.
void EntryListArea::setBuildMargin(int rows)
{
    m_buildMargin = std::max(0, rows);
    m_releaseDistance = std::max(m_releaseDistance, m_buildMargin);
}

void EntryListArea::setReleaseDistance(int rows)
{
    m_releaseDistance = std::max(rows, m_buildMargin);
}

// Starts over with unbuilt rows, without emitting rowReleased for the widgets dropped. Row height
// and width stay as measured.
void EntryListArea::setRowCount(int count)
{
    for (QWidget *w : m_rows)
        if (w)
            dropWidget(w);
    m_rows.assign(size_t(std::max(0, count)), nullptr);
    m_built = 0;
    updateScrollBars();
    layOutRows();
}

void EntryListArea::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    row = std::clamp(row, 0, rowCount());
    m_rows.insert(m_rows.begin() + row, size_t(count), nullptr);
    updateScrollBars();
    layOutRows();
}

void EntryListArea::removeRows(int row, int count)
{
    if (row < 0 || count <= 0 || row >= rowCount())
        return;
    count = std::min(count, rowCount() - row);
    for (int i = row; i < row + count; ++i)
        if (QWidget *w = m_rows[size_t(i)]) {
            dropWidget(w);
            --m_built;
        }
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    updateScrollBars();
    layOutRows();
}

// The caller takes over the widget returned, which is hidden and has no parent. Null means a row
// out of range or one not built; the latter is removed all the same.
QWidget *EntryListArea::takeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    QWidget *w = m_rows[size_t(row)];
    m_rows.erase(m_rows.begin() + row);
    if (w) {
        --m_built;
        w->hide();
        w->setParent(nullptr);
    }
    updateScrollBars();
    layOutRows();
    return w;
}

// `to` is the index after the row has been taken out: moving 0 to 2 in A B C D gives B C A D. The
// number of rows stays, so the scroll ranges need no update.
void EntryListArea::moveRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return;
    QWidget *w = m_rows[size_t(from)];
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, w);
    layOutRows();
}

// Builds the row wherever it lies; a later layOutRows() may release it again, so the pointer is
// not for keeping.
QWidget *EntryListArea::widgetAt(int row)
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (QWidget *w = m_rows[size_t(row)])
        return w;
    return build(row);
}

QWidget *EntryListArea::builtWidget(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)] : nullptr;
}

// Climbs to the child of the viewport that holds the widget. A row dropped but not deleted yet is
// no longer in m_rows and gives -1.
int EntryListArea::rowOf(const QWidget *widget) const
{
    while (widget && widget->parentWidget() != viewport())
        widget = widget->parentWidget();
    if (!widget)
        return -1;
    const auto it = std::find(m_rows.begin(), m_rows.end(), widget);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

int EntryListArea::firstRowInView() const
{
    if (m_rows.empty() || m_rowHeight <= 0)
        return -1;
    // Negative within the top margin, which ends up as row 0. Scrolled by 100 with a margin of 10
    // and a pitch of 40, 90 / 40 gives row 2.
    const int top = verticalScrollBar()->value() - m_margins.top();
    return std::clamp(top / pitch(), 0, rowCount() - 1);
}

int EntryListArea::lastRowInView() const
{
    if (m_rows.empty() || m_rowHeight <= 0)
        return -1;
    // The last pixel shown, hence the - 1; a row cut off by the edge counts as in view.
    const int bottom = verticalScrollBar()->value() + viewport()->height() - 1 - m_margins.top();
    return std::clamp(bottom / pitch(), firstRowInView(), rowCount() - 1);
}

void EntryListArea::ensureVisible(int row, int margin)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_rowHeight <= 0)
        widgetAt(row);
    QScrollBar *bar = verticalScrollBar();
    const int top = rowTop(row) - margin;
    const int bottom = rowTop(row) + m_rowHeight + margin;
    // Row 0 scrolls to the very start, so that the space above it shows. Downwards, in a view 100
    // high, a row from 500 to 540 scrolls to 440; one reaching to 650 scrolls to its top at 500,
    // not to 550.
    if (top < bar->value())
        bar->setValue(row == 0 ? 0 : top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(std::min(top, bottom - viewport()->height()));
    layOutRows();
}

void EntryListArea::ensureWidgetVisible(QWidget *widget, int margin)
{
    const int row = widget ? rowOf(widget) : -1;
    if (row < 0)
        return;
    ensureVisible(row);
    QWidget *rowWidget = m_rows[size_t(row)];
    QScrollBar *bar = horizontalScrollBar();
    // Counted from the start of the content, not from the screen, so it compares directly with the
    // scroll bar's value.
    const int left = m_margins.left() + widget->mapTo(rowWidget, QPoint(0, 0)).x() - margin;
    const int right = left + widget->width() + 2 * margin;
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(std::min(left, right - viewport()->width()));
}

QWidget *EntryListArea::build(int row)
{
    if (!m_factory)
        return nullptr;
    QWidget *w = m_factory(row);
    if (!w)
        return nullptr;
    w->setParent(viewport());
    // The slot is filled before the sizes are worked out: updateScrollBars() can move a scroll bar
    // and so lay out the rows, which would build this row again if its slot were still null.
    m_rows[size_t(row)] = w;
    ++m_built;
    const QSize hint = w->sizeHint();
    if (m_rowHeight <= 0) {
        m_rowHeight = std::max(1, hint.height());
        updateScrollBars();
    }
    if (hint.width() > m_rowWidth)
        widenRows(hint.width());
    placeRow(row, w);
    w->show();
    return w;
}

void EntryListArea::dropWidget(QWidget *widget)
{
    // Later, not now: the widget may be the one whose signal led here (a Cut button).
    widget->hide();
    widget->deleteLater();
}

// The row must be built. It stays in the list and can be built again; the signal comes last, when
// its slot is already null.
void EntryListArea::release(int row)
{
    QWidget *w = m_rows[size_t(row)];
    m_rows[size_t(row)] = nullptr;
    --m_built;
    dropWidget(w);
    emit rowReleased(row);
}

void EntryListArea::widenRows(int width)
{
    // Rows are as wide as the widest row built so far, so that every row scrolls alike.
    m_rowWidth = width;
    updateScrollBars();
    for (int row = 0; row < rowCount(); ++row)
        if (QWidget *w = m_rows[size_t(row)])
            placeRow(row, w);
}

void EntryListArea::placeRow(int row, QWidget *widget) const
{
    // With margins of 10 and a widest row of 600, a view of 800 makes rows 780 wide; a view of 500
    // leaves them at 600, to be scrolled.
    const int width =
        std::max(m_rowWidth, viewport()->width() - m_margins.left() - m_margins.right());
    widget->setGeometry(m_margins.left() - horizontalScrollBar()->value(),
                        rowTop(row) - verticalScrollBar()->value(), width, m_rowHeight);
}

void EntryListArea::updateScrollBars()
{
    const QSize view = viewport()->size();
    const int rows = rowCount();
    // No spacing follows the last row: 3 rows with a pitch of 46, a spacing of 6 and margins of 10
    // make 10 + 138 - 6 + 10 = 152.
    const int height = rows > 0 && m_rowHeight > 0
                           ? m_margins.top() + rows * pitch() - m_spacing + m_margins.bottom()
                           : 0;
    const int width = m_rowWidth > 0 ? m_margins.left() + m_rowWidth + m_margins.right() : 0;
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, height - view.height()));
    v->setPageStep(view.height());
    v->setSingleStep(std::max(1, pitch() / 4));
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, width - view.width()));
    h->setPageStep(view.width());
    h->setSingleStep(20);
}

void EntryListArea::layOutRows()
{
    if (m_laying || m_rows.empty())
        return;
    // Building a row can change the scroll ranges and call scrollContentsBy(), which leads back
    // here; the flag ends that inner call at once.
    m_laying = true;
    // The height comes from a real row, so one is built for it even while the list is hidden.
    if (m_rowHeight <= 0)
        widgetAt(std::max(0, firstRowInView()));
    // Building the first row may change the scroll range and so the rows in view: once more then.
    for (int pass = 0; pass < 2 && m_rowHeight > 0; ++pass) {
        const int scrolled = verticalScrollBar()->value();
        const int first = firstRowInView();
        const int last = lastRowInView();
        const int to = std::min(rowCount() - 1, last + m_buildMargin);
        // A hidden list does not know its view yet: it builds when shown.
        const bool build = m_factory && isVisible();
        for (int row = std::max(0, first - m_buildMargin); build && row <= to; ++row)
            widgetAt(row);
        QWidget *focus = QApplication::focusWidget();
        for (int row = 0; row < rowCount(); ++row) {
            QWidget *w = m_rows[size_t(row)];
            if (!w)
                continue;
            // With rows 40 to 50 in view, a build margin of 5 and a release distance of 15, rows
            // 35 to 55 are built and those before 25 or after 65 may go. Rows between stay if
            // built, so scrolling to and fro does not rebuild them. The row with the focus stays,
            // and without a release check nothing is released.
            const bool far = row < first - m_releaseDistance || row > last + m_releaseDistance;
            const bool focused = focus && (focus == w || w->isAncestorOf(focus));
            if (far && !focused && m_releaseCheck && m_releaseCheck(row, w))
                release(row);
            else
                placeRow(row, w);
        }
        if (verticalScrollBar()->value() == scrolled)
            break;
    }
    m_laying = false;
}

// The distances are not needed: rows are placed from the scroll bars' values, not shifted.
void EntryListArea::scrollContentsBy(int, int)
{
    layOutRows();
}

void EntryListArea::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    updateScrollBars();
    layOutRows();
}

void EntryListArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    layOutRows();
}

bool EntryListArea::viewportEvent(QEvent *event)
{
    // A row whose size hint changed (a wider block set) asks its parent, the viewport, to lay out.
    if (event->type() == QEvent::LayoutRequest) {
        // Starting from the present width, rows only get wider here.
        int widest = m_rowWidth;
        for (QWidget *w : m_rows)
            if (w)
                widest = std::max(widest, w->sizeHint().width());
        if (widest > m_rowWidth)
            widenRows(widest);
    }
    // The viewport changes size when a scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        updateScrollBars();
        layOutRows();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QSize EntryListArea::viewportSizeHint() const
{
    if (m_rowHeight <= 0)
        return QAbstractScrollArea::viewportSizeHint();
    const int rows = std::min(rowCount(), 4);
    return QSize(m_margins.left() + m_rowWidth + m_margins.right(),
                 m_margins.top() + rows * pitch() + m_margins.bottom());
}

QWidget *EntryListArea::edgeFocusTarget(QWidget *row, bool first) const
{
    QWidget *found = nullptr;
    // The walk ends at the first widget outside the row. For the last field it goes on through the
    // row and keeps the latest match.
    for (QWidget *w = row->nextInFocusChain(); w != row && row->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (!takesTabFocus(w, row))
            continue;
        found = w;
        if (first)
            break;
    }
    return found;
}

bool EntryListArea::focusNextPrevChild(bool next)
{
    // Tab past the last field of a row goes on into the next row, built for it when it was not.
    QWidget *focus = QApplication::focusWidget();
    const int row = focus ? rowOf(focus) : -1;
    if (row < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    QWidget *rowWidget = m_rows[size_t(row)];
    QWidget *w = focus;
    // Looks for another field within the row; if there is one, Qt's own handling moves the focus.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != focus && rowWidget->isAncestorOf(w) && !takesTabFocus(w, rowWidget));
    if (w != focus && rowWidget->isAncestorOf(w))
        return QAbstractScrollArea::focusNextPrevChild(next);
    for (int r = next ? row + 1 : row - 1; r >= 0 && r < rowCount(); r += next ? 1 : -1) {
        QWidget *target = widgetAt(r) ? edgeFocusTarget(m_rows[size_t(r)], next) : nullptr;
        if (!target)
            continue;
        // Scrolled into view before the focus moves; the focusChanged handler then sees to the
        // sideways scroll.
        ensureVisible(r);
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    leaveList(next);
    return true;
}

void EntryListArea::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    const bool back = event->reason() == Qt::BacktabFocusReason;
    if (event->reason() != Qt::TabFocusReason && !back)
        return;
    // Entered at the edge of what is in view, not at the ends of the list, so that Tab does not
    // jump away from what the user sees.
    const int row = back ? lastRowInView() : firstRowInView();
    QWidget *target =
        row >= 0 && widgetAt(row) ? edgeFocusTarget(m_rows[size_t(row)], !back) : nullptr;
    if (target)
        target->setFocus(event->reason());
    else
        leaveList(!back);
}

void EntryListArea::leaveList(bool next)
{
    // The widget after (or before) the list in the window's order, passing over the rows.
    QWidget *w = this;
    // The focus chain is a ring: coming back to the list means that nothing else takes the focus,
    // which then stays where it is.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != this && (isAncestorOf(w) || !takesTabFocus(w, w->window())));
    if (w != this)
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
