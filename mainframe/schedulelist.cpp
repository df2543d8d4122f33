#include "mainframe/schedulelist.h"

#include "config/configstore.h"
#include "files/csv.h"
#include "log/logarea.h"
#include "mainframe/cutbuffer.h"
#include "mainframe/datafileclashes.h"
#include "mainframe/scheduleundo.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "widgets/entrylistarea.h"
#include "widgets/layoutframe.h"
#include "widgets/loadprogress.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{
const QColor ProblemColor(255, 0, 0);
constexpr int ScrollMargin = 50;
// Entries checked between two turns of the event loop during a load.
constexpr int CheckSlice = 500;

// Unchecks Show Cut Buffer when the operator closes the cut buffer window itself, so that
// checking the box shows the window again.
class CutBufferCloseWatcher : public QObject
{
public:
    CutBufferCloseWatcher(QCheckBox *showBox, QObject *parent) : QObject(parent), m_showBox(showBox)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_showBox->setChecked(false);
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox *m_showBox;
};

bool isShown(const QWidget *w)
{
    return w && w->isVisible();
}

// Freed memory stays with the process until the allocator is told to give it back.
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

ScheduleList::ScheduleList(QWidget *window, std::function<bool(const ScheduleEntry *)> held,
                           QObject *parent)
    : QObject(parent), m_window(window)
{
    m_cutBufferWindow = std::make_unique<LayoutFrame>();
    m_cutArea = new EntryListArea(m_cutBufferWindow.get());
    m_cutArea->setObjectName(QStringLiteral("CutBufferList"));
    m_cutArea->setFrameShape(QFrame::NoFrame);
    // The window's own scroll area holds the list, which scrolls by itself.
    m_cutBufferWindow->scrollArea->setWidgetResizable(true);
    m_cutBufferWindow->Layout->addWidget(m_cutArea, 0, 0);
    m_cutArea->setFactory([this](int row) -> QWidget * {
        ScheduleEntry *entry = m_cutBuffer->fromNewest(row);
        return entry ? buildForm(entry, m_lastNumber.value(entry)) : nullptr;
    });
    m_cutArea->setReleaseCheck(
        [this](int, QWidget *w) { return mayRelease(qobject_cast<ScheduleEdit *>(w)); });
    connect(m_cutArea, &EntryListArea::rowReleased, this, [this](int row) {
        if (ScheduleEntry *entry = m_cutBuffer->fromNewest(row))
            m_built.remove(entry);
    });

    m_cutBuffer = new CutBuffer(std::move(held), this);
    connect(m_cutBuffer, &CutBuffer::dropped, this, [this](int count) {
        emit log(tr("The cut buffer keeps at most %1 entries: the %n oldest were removed.", nullptr,
                    count)
                     .arg(CutBuffer::MaxItems),
                 Qt::black);
    });
    connect(m_cutBuffer, &CutBuffer::removed, this, &ScheduleList::syncCutArea);
    m_undo = new ScheduleUndo(this);

    const ConfigStore &config = ConfigStore::instance();
    const QString location = config.value(QStringLiteral("CSV_FILE_LOCATION"), config.rootDir());
    if (!QDir(location).exists() && !QDir().mkpath(location))
        qDebug().noquote() << "Can't create the schedule directory" << location;

    m_csv = new Csv(this);
    m_progress = new LoadProgress(window, this);
    m_clashes = new DataFileClashes([this] { return ss; }, this);
    m_hub = new EntryHub(this);
    connect(m_hub, &EntryHub::entryValidated, this, &ScheduleList::entryValidated);
}

ScheduleList::~ScheduleList()
{
    // The cut buffer window's forms go now, while the list they report to is whole; those of
    // the list's area go with the window, and no longer report here.
    m_cutBufferWindow.reset();
    for (ScheduleEdit *form : std::as_const(m_built))
        disconnect(form, nullptr, this, nullptr);
    m_built.clear();
}

void ScheduleList::setView(EntryListArea *area, QCheckBox *clearOnLoad)
{
    m_area = area;
    m_entryOwner = new QObject(area);
    m_clearOnLoad = clearOnLoad;
    m_area->setFactory([this](int row) -> QWidget * {
        return row >= 0 && row < ss.size() ? buildForm(ss.at(row), row + 1) : nullptr;
    });
    m_area->setReleaseCheck(
        [this](int, QWidget *w) { return mayRelease(qobject_cast<ScheduleEdit *>(w)); });
    // A run shows entry after entry: the forms it leaves behind go a few rows out of view.
    m_area->setReleaseDistance(4);
    connect(m_area, &EntryListArea::rowReleased, this, [this](int row) {
        if (row >= 0 && row < ss.size())
            m_built.remove(ss.at(row));
    });
    m_area->setRowCount(int(ss.size()));
}

void ScheduleList::followShowBox(QCheckBox *showCutBuffer)
{
    connect(showCutBuffer, &QCheckBox::toggled, m_cutBufferWindow.get(), &QWidget::setVisible);
    m_cutBufferWindow->installEventFilter(new CutBufferCloseWatcher(showCutBuffer, this));
}

void ScheduleList::recheckClashes()
{
    // A load gives the clash warnings it found itself as the list takes its entries.
    if (!m_takingLoad)
        m_clashes->recheck();
}

ScheduleEntry *ScheduleList::newEntry()
{
    auto *entry = new ScheduleEntry;
    adopt(entry);
    return entry;
}

void ScheduleList::adopt(ScheduleEntry *entry)
{
    // Owned with the list's area, whose forms, which show them, go before them; not by the area
    // itself, whose painting would pass over every entry among its children.
    if (!entry->parent())
        entry->setParent(m_entryOwner ? m_entryOwner : this);
    entry->setHub(m_hub);
    m_clashes->watch(entry);
}

ScheduleEdit *ScheduleList::buildForm(ScheduleEntry *entry, int number)
{
    auto *form = new ScheduleEdit(entry);
    if (number > 0)
        form->No->setText(QString::number(number));
    connect(form, &ScheduleEdit::insertUp, this, &ScheduleList::insertUp);
    connect(form, &ScheduleEdit::insertDown, this, &ScheduleList::insertDown);
    connect(form, &ScheduleEdit::copy, this, &ScheduleList::copy);
    connect(form, &ScheduleEdit::cut, this, &ScheduleList::cut);
    if (m_logArea)
        connect(form, &ScheduleEdit::log, m_logArea,
                qOverload<const QString &, const QColor &>(&LogArea::log));
    connect(form, &QObject::destroyed, this, [this, entry, form] {
        if (m_built.value(entry) == form)
            m_built.remove(entry);
    });
    m_built.insert(entry, form);
    emit formBuilt(entry, form);
    return form;
}

bool ScheduleList::mayRelease(const ScheduleEdit *form) const
{
    // A form whose dialog or message box is open keeps them.
    return form && !isShown(form->blockFileDialog()) && !isShown(form->errorsBox()) &&
           !isShown(form->warningsBox()) && !isShown(form->blockFileMessageBox());
}

void ScheduleList::forgetForms(const QList<ScheduleEntry *> &entries)
{
    for (const ScheduleEntry *entry : entries)
        m_built.remove(entry);
}

ScheduleEdit *ScheduleList::formAt(int row)
{
    if (!m_area || row < 0 || row >= ss.size())
        return nullptr;
    return qobject_cast<ScheduleEdit *>(m_area->widgetAt(row));
}

ScheduleEdit *ScheduleList::formOf(ScheduleEntry *entry)
{
    if (ScheduleEdit *form = builtForm(entry))
        return form;
    const qsizetype row = ss.indexOf(entry);
    if (row >= 0)
        return formAt(int(row));
    const int cut = cutBufferRow(entry);
    return cut >= 0 ? qobject_cast<ScheduleEdit *>(m_cutArea->widgetAt(cut)) : nullptr;
}

int ScheduleList::cutBufferRow(const ScheduleEntry *entry) const
{
    for (qsizetype i = 0; i < m_cutBuffer->size(); ++i) {
        if (m_cutBuffer->fromNewest(i) == entry)
            return int(i);
    }
    return -1;
}

void ScheduleList::showEntry(ScheduleEntry *entry)
{
    EntryListArea *area = m_area;
    int row = int(ss.indexOf(entry));
    if (row < 0) {
        area = m_cutArea;
        row = cutBufferRow(entry);
    }
    if (area && row >= 0)
        area->ensureVisible(row, ScrollMargin);
}

QList<ScheduleEntry *> ScheduleList::cutBufferEntries() const
{
    return m_cutBuffer->entries();
}

ScheduleEntry *ScheduleList::sendingEntry() const
{
    auto *form = qobject_cast<ScheduleEdit *>(sender());
    return form ? form->entry() : nullptr;
}

void ScheduleList::putInCutBuffer(ScheduleEntry *entry)
{
    m_cutBuffer->append(entry, false);
    m_cutArea->insertRows(0, 1); // the newest on top
}

ScheduleEntry *ScheduleList::takeFromCutBuffer()
{
    const qsizetype before = m_cutBuffer->size();
    ScheduleEntry *entry = m_cutBuffer->takeLast();
    if (m_cutBuffer->size() == before - 1) {
        forgetForms({entry});
        m_cutArea->removeRows(0, 1);
    } else {
        syncCutArea(); // entries deleted elsewhere were passed over
    }
    return entry;
}

void ScheduleList::syncCutArea()
{
    forgetForms(m_cutBuffer->entries());
    m_cutArea->setRowCount(int(m_cutBuffer->size()));
}

void ScheduleList::newAtTop()
{
    const ScheduleUndo::Step step(m_undo, tr("New Top"));
    ss.prepend(newEntry());
    m_area->insertRows(0, 1);
    showSs();
    focusHolderOf(0);
}

void ScheduleList::newAtBottom()
{
    const ScheduleUndo::Step step(m_undo, tr("New Bottom"));
    ss.append(newEntry());
    m_area->insertRows(int(ss.size()) - 1, 1);
    showSs();
    focusHolderOf(int(ss.size()) - 1);
}

void ScheduleList::showEntry(int row)
{
    if (row < 0 || row >= ss.size())
        return;
    m_area->ensureVisible(row, m_area->rowHeight());
    if (auto *form = qobject_cast<ScheduleEdit *>(m_area->widgetAt(row)))
        form->SampleId->setFocus(Qt::OtherFocusReason);
}

void ScheduleList::focusHolderOf(int row)
{
    // A new entry is filled in from its holder on; a list nobody sees builds no form for it.
    if (!m_area->isVisible())
        return;
    m_area->ensureVisible(row);
    if (auto *form = qobject_cast<ScheduleEdit *>(m_area->widgetAt(row)))
        form->HolderNo->setFocus(Qt::OtherFocusReason);
}

void ScheduleList::clear()
{
    const ScheduleUndo::Step step(m_undo, tr("Clear"));
    const int cleared = int(ss.size());
    forgetForms(ss);
    m_area->removeRows(0, int(ss.size()));
    for (qsizetype i = 0; i < ss.size(); ++i)
        m_lastNumber.insert(ss[i], int(i) + 1);
    // Last first, so that taking them back one by one rebuilds the former order.
    while (!ss.isEmpty())
        putInCutBuffer(ss.takeLast());
    m_cutBuffer->keepToBounds();
    showSs();
    if (cleared > 0)
        emit log(tr("Schedule cleared: %n entries put in the cut buffer.", nullptr, cleared),
                 Qt::black);
}

void ScheduleList::emptyCutBuffer()
{
    const ScheduleUndo::Step step(m_undo, tr("Empty Cut Buffer"));
    const qsizetype before = m_cutBuffer->size();
    const int removed = m_cutBuffer->empty();
    if (removed < before)
        emit log(tr("Cut buffer emptied: %n entries removed; those the run still measures stay.",
                    nullptr, removed),
                 Qt::black);
    else
        emit log(tr("Cut buffer emptied: %n entries removed.", nullptr, removed), Qt::black);
    showSs();
}

void ScheduleList::comeBackAtBottom()
{
    const ScheduleUndo::Step step(m_undo, tr("Come Back at Bottom"));
    if (ScheduleEntry *entry = takeFromCutBuffer()) {
        ss.append(entry);
        m_area->insertRows(int(ss.size()) - 1, 1);
    }
    showSs();
}

void ScheduleList::insertFromCutBuffer(int offset)
{
    const ScheduleUndo::Step step(m_undo, offset == 0 ? tr("Insert Up") : tr("Insert Down"));
    if (m_cutBuffer->isEmpty())
        return;
    const qsizetype i = ss.indexOf(sendingEntry());
    if (i >= 0) {
        if (ScheduleEntry *entry = takeFromCutBuffer()) {
            ss.insert(i + offset, entry);
            m_area->insertRows(int(i) + offset, 1);
        }
    }
    showSs();
}

void ScheduleList::insertUp()
{
    insertFromCutBuffer(0);
}

void ScheduleList::insertDown()
{
    insertFromCutBuffer(1);
}

void ScheduleList::copy()
{
    const ScheduleUndo::Step step(m_undo, tr("Copy"));
    ScheduleEntry *from = sendingEntry();
    if (from && ss.contains(from)) {
        ScheduleEntry *entry = newEntry();
        entry->fromRow(from->toRow());
        entry->takeRowFindingsOf(*from); // the defaults of a cut row stay marked in the copy
        putInCutBuffer(entry);
        m_cutBuffer->keepToBounds();
    }
    showSs();
}

void ScheduleList::cut()
{
    const ScheduleUndo::Step step(m_undo, tr("Cut"));
    ScheduleEntry *entry = sendingEntry();
    const qsizetype i = ss.indexOf(entry);
    if (i >= 0) {
        ss.removeAt(i);
        forgetForms({entry});
        m_area->removeRows(int(i), 1); // the form goes later: its Cut button sent this
        m_lastNumber.insert(entry, int(i) + 1);
        putInCutBuffer(entry);
        m_cutBuffer->keepToBounds();
    }
    showSs();
}

void ScheduleList::showSs()
{
    ++m_listChanges;
    if (m_area->rowCount() != ss.size()) {
        forgetForms(ss);
        m_area->setRowCount(int(ss.size()));
    }
    for (qsizetype i = 0; i < ss.size(); ++i) {
        if (auto *form = qobject_cast<ScheduleEdit *>(m_area->builtWidget(int(i))))
            form->No->setText(QString::number(i + 1));
    }
    emit scheduleChanged();
}

QFileDialog *ScheduleList::fileDialog() const
{
    if (m_fileDialog)
        return m_fileDialog;
    auto *self = const_cast<ScheduleList *>(this);
    m_fileDialog = new QFileDialog(m_window);
    m_fileDialog->setModal(false);
    m_fileDialog->setWindowTitle(tr("Select Meas. Schedule"));
    m_fileDialog->setNameFilters({tr("csv (*.csv)"), tr("any (*, *.*)")});
    const ConfigStore &config = ConfigStore::instance();
    const QString location = config.value(QStringLiteral("CSV_FILE_LOCATION"), config.rootDir());
    m_fileDialog->setDirectory(QDir(location).absolutePath());
    connect(m_fileDialog, &QFileDialog::fileSelected, self, &ScheduleList::scheduleFileSelected);
    connect(m_fileDialog, &QDialog::finished, self, &ScheduleList::fileDialogFinished);
    return m_fileDialog;
}

void ScheduleList::saveSchedule()
{
    savingSchedule = true;
    fileDialog();
    m_fileDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_fileDialog->setFileMode(QFileDialog::AnyFile);
    m_fileDialog->setWindowTitle(tr("Save Meas. Schedule"));
    m_fileDialog->show();
}

void ScheduleList::loadSchedule()
{
    savingSchedule = false;
    fileDialog();
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->setWindowTitle(tr("Select Meas. Schedule"));
    m_fileDialog->show();
}

void ScheduleList::scheduleFileSelected(const QString &fname)
{
    // The dialog closes only after this returns; a long load turns the window meanwhile. The
    // completion list of a name typed into it would stay open over the window and take its
    // keys: it goes with the dialog.
    if (m_fileDialog) {
        for (QLineEdit *field : m_fileDialog->findChildren<QLineEdit *>())
            if (QCompleter *completer = field->completer())
                completer->popup()->hide();
        m_fileDialog->hide();
    }
    if (savingSchedule)
        saveScheduleFile(fname);
    else if (m_clearOnLoad && m_clearOnLoad->isChecked() && droppedByClear() > 0)
        askLoadWithClear(fname);
    else
        loadScheduleFile(fname);
}

QObject *ScheduleList::releaseEntries()
{
    QObject *owner = m_entryOwner;
    if (owner)
        owner->setParent(nullptr);
    m_entryOwner = nullptr;
    return owner;
}

bool ScheduleList::saveScheduleFile(const QString &name)
{
    // A new name without a suffix is given the one of schedule files; an existing file or
    // folder of that name is what the operator chose.
    const QFileInfo info(name);
    const bool bare = info.suffix().isEmpty() && !name.endsWith(QLatin1Char('.'));
    const QString path = bare && !info.exists() ? name + QStringLiteral(".csv") : name;
    QString why;
    const bool written = m_scheduleLines ? m_csv->writeLines(path, m_scheduleLines(), &why)
                                         : m_csv->writeCsv(path, ss, &why);
    if (!written) {
        reportFileProblem(tr("The schedule could not be saved"), path, why);
        return false;
    }
    emit log(tr("Schedule saved to [%1].").arg(path), Qt::black);
    emit saved(path);
    return true;
}

bool ScheduleList::readEntries(const QString &path, QList<ScheduleEntry *> &entries, QString *why)
{
    return m_csv->readCsv(path, entries, why);
}

void ScheduleList::appendEntries(const QList<ScheduleEntry *> &entries)
{
    for (ScheduleEntry *entry : entries)
        adopt(entry);
    takeEntries(entries);
}

void ScheduleList::takeEntries(const QList<ScheduleEntry *> &entries)
{
    const ScheduleUndo::Step step(m_undo, tr("Add %n entries", nullptr, int(entries.size())));
    const int first = int(ss.size());
    ss.append(entries);
    m_area->insertRows(first, int(entries.size()));
    showSs();
}

bool ScheduleList::checkLoaded(const QList<ScheduleEntry *> &loaded, bool clearing,
                               QHash<ScheduleEntry *, QStringList> &clashes)
{
    // The entries the schedule will hold are validated, with the data files they share, before
    // it takes them: until then a Cancel leaves the schedule as it was. The entries that stay
    // are validated again with values that do not change.
    const QList<ScheduleEntry *> kept = clearing ? QList<ScheduleEntry *>() : ss;
    const quint64 listChanges = m_listChanges;
    const qsizetype total = kept.size() + loaded.size();
    m_progress->check(0, total);
    if (m_progress->cancelled())
        return false;
    clashes = DataFileClashes::clashes(kept + loaded);
    QList<ScheduleEntry *> slice;
    for (qsizetype i = 0; i < total; ++i) {
        if (i % CheckSlice == 0) {
            if (!slice.isEmpty())
                emit entriesChecked(std::exchange(slice, {}));
            m_progress->check(i, total);
            if (m_progress->cancelled())
                return false;
        }
        if (i < kept.size()) {
            // An entry the operator moved out of the list meanwhile may be gone.
            if (m_listChanges == listChanges)
                kept[i]->validate();
            continue;
        }
        ScheduleEntry *entry = loaded[i - kept.size()];
        entry->setListWarnings(clashes.value(entry));
        entry->validate();
        adopt(entry);
        slice.append(entry);
    }
    if (!slice.isEmpty())
        emit entriesChecked(slice);
    m_progress->check(total, total);
    return !m_progress->cancelled();
}

bool ScheduleList::isLoading() const
{
    return m_loading;
}

bool ScheduleList::loadScheduleFile(const QString &path)
{
    // The window keeps turning during a long load: another load waits for this one.
    if (!m_progress->begin(QDir::toNativeSeparators(path))) {
        emit log(tr("A schedule is being loaded: [%1] is not loaded. Wait for the load or cancel "
                    "it first.")
                     .arg(path),
                 ProblemColor);
        return false;
    }
    m_loading = true;
    emit loadBusy(true);
    QList<ScheduleEntry *> loaded;
    QString why;
    const bool read =
        m_csv->readCsv(path, loaded, &why, [this, &loaded](qint64 done, qint64 total) {
            m_progress->step(done, total, loaded.size());
            return !m_progress->cancelled();
        });
    // Said once the entries are in the list (or the load has failed), whichever way it returns.
    struct LoadEnd {
        ScheduleList *list;
        ~LoadEnd()
        {
            list->m_progress->finish();
            list->m_loading = false;
            emit list->loadBusy(false);
            // Once the entries a Clear let go are deleted, the memory they took goes back.
            QTimer::singleShot(0, list, &giveBackFreedMemory);
        }
    } loadEnd{this};
    const bool clearing = m_clearOnLoad && m_clearOnLoad->isChecked();
    // The window turns while the entries are checked: the operator may change the list or a
    // data file meanwhile, and what the check found no longer holds.
    const quint64 listChanges = m_listChanges;
    const quint64 keyChanges = m_clashes->keyChanges();
    QHash<ScheduleEntry *, QStringList> clashes;
    if (!read || m_csv->wasCancelled() || !checkLoaded(loaded, clearing, clashes)) {
        // Read and checked before Clear on Load, so a file that cannot be read, or a cancelled
        // load, changes nothing.
        qDeleteAll(loaded);
        if (!read)
            reportFileProblem(tr("The schedule could not be loaded"), path, why);
        else
            reportFileProblem(tr("Loading was cancelled"), path,
                              tr("Nothing of the file was added: the schedule is as it was."));
        return false;
    }
    // Else the list's change rechecks every entry as after any edit.
    const bool stillHolds =
        (clearing || m_listChanges == listChanges) && m_clashes->keyChanges() == keyChanges;
    const ScheduleUndo::Step step(m_undo, tr("Load [%1]").arg(QFileInfo(path).fileName()));
    if (clearing)
        clear();
    const bool whole = ss.isEmpty();
    m_takingLoad = stillHolds;
    takeEntries(loaded);
    m_takingLoad = false;
    if (stillHolds) {
        // The entries that stayed may now share a data file with new ones.
        for (ScheduleEntry *entry : std::as_const(ss)) {
            const QStringList warnings = clashes.value(entry);
            if (warnings != entry->listWarnings()) {
                entry->setListWarnings(warnings);
                entry->validate();
            }
        }
    }
    emit log(tr("Schedule loaded from [%1]: %n entries.", nullptr, int(loaded.size())).arg(path),
             Qt::black);
    const QString defaults = ScheduleEntry::rowDefaultsText(loaded);
    if (!defaults.isEmpty())
        emit log(defaults, Qt::black);
    emit fileLoaded(path, whole);
    const CsvLoadReport &gaps = m_csv->loadReport();
    if (!gaps.isEmpty())
        reportFileProblem(
            tr("Not every line of the schedule became an entry"), path,
            (QStringList(tr("Entries taken from the file: %n", nullptr, int(loaded.size()))) +
             gaps.texts(m_csv->entryLimit(), Csv::MaxLineLength))
                .join(QLatin1Char('\n')));
    return true;
}

void ScheduleList::reportFileProblem(const QString &title, const QString &path,
                                     const QString &reason)
{
    const QString text = tr("%1: [%2]\n%3").arg(title, QDir::toNativeSeparators(path), reason);
    emit log(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), ProblemColor);
    // Not modal: a run that is going on must not wait for the operator to read this.
    if (!m_fileProblemBox) {
        m_fileProblemBox = new QMessageBox(QMessageBox::Warning, tr("Vimbrel / Schedule File"),
                                           QString(), QMessageBox::Ok, m_window);
        m_fileProblemBox->setModal(false);
    }
    m_fileProblemBox->setText(text);
    m_fileProblemBox->show();
}
