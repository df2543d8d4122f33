#pragma once
// The schedule list of the main window: its entries top row first, the editing commands
// (new, insert, copy, cut, clear, come back), the cut buffer and the schedule files. Entries
// are data; each row's form is built when the row comes into view, or when asked for.
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Csv;
class CutBuffer;
class DataFileClashes;
class EntryHub;
class EntryListArea;
class LayoutFrame;
class LoadProgress;
class LogArea;
class QCheckBox;
class QFileDialog;
class QMessageBox;
class QWidget;
class ScheduleEdit;
class ScheduleEntry;
class ScheduleUndo;

class ScheduleList : public QObject
{
    Q_OBJECT
public:
    // `window` parents the file dialog and the boxes; `held` tells an entry the run still
    // needs (the cut buffer keeps it).
    ScheduleList(QWidget *window, std::function<bool(const ScheduleEntry *)> held,
                 QObject *parent = nullptr);
    ~ScheduleList() override;

    const QList<ScheduleEntry *> &entries() const { return ss; }
    // The cut buffer's entries, oldest first.
    QList<ScheduleEntry *> cutBufferEntries() const;
    CutBuffer *cutBuffer() const { return m_cutBuffer; }
    LayoutFrame *cutBufferWindow() const { return m_cutBufferWindow.get(); }
    // The dialog of Load and Save, made when first asked for: until then it reads no folder
    // (it would keep every file a run writes there).
    QFileDialog *fileDialog() const;
    // The progress of a load that takes long, with its Cancel.
    LoadProgress *loadProgress() const { return m_progress; }
    // A load is going on: the list holds only what was read so far (or the old schedule).
    bool isLoading() const;
    // The box that reports a schedule file that could not be read or written; null before.
    QMessageBox *fileProblemBox() const { return m_fileProblemBox; }

    // Where the entries are shown (it owns them from now on), and the Clear on Load box a
    // load follows.
    void setView(EntryListArea *area, QCheckBox *clearOnLoad);
    EntryListArea *listArea() const { return m_area; }
    // The cut buffer window's list, the entry that comes back first at the top.
    EntryListArea *cutBufferArea() const { return m_cutArea; }
    // The box that shows the cut buffer window; closing the window unchecks it.
    void followShowBox(QCheckBox *showCutBuffer);
    // Forms write their lines into this log window from now on.
    void setLogArea(LogArea *logArea) { m_logArea = logArea; }

    // The form of an entry of the list or the cut buffer, built now when it has none; null
    // for an entry of neither.
    ScheduleEdit *formOf(ScheduleEntry *entry);
    // The form of row `row` of the list, built now when it has none; null beyond the list.
    ScheduleEdit *formAt(int row);
    // The form the entry has now; null while it has none.
    ScheduleEdit *builtForm(const ScheduleEntry *entry) const { return m_built.value(entry); }
    const QHash<const ScheduleEntry *, ScheduleEdit *> &builtForms() const { return m_built; }
    // Scrolls the list, or the cut buffer window, so that the entry's row is in view with
    // margins; the sideways position stays.
    void showEntry(ScheduleEntry *entry);

    // See Body::loadScheduleFile and Body::saveScheduleFile.
    bool loadScheduleFile(const QString &path);
    bool saveScheduleFile(const QString &path);
    // Hands over the object that owns the entries of the list and the cut buffer: they go only
    // with it, not with the window. Entries taken later are the list's own.
    QObject *releaseEntries();
    // Gives Save the file's lines of the list as they are now, kept elsewhere entry by entry;
    // without it Save makes every entry's row.
    void setScheduleLines(std::function<QList<QByteArray>()> lines)
    {
        m_scheduleLines = std::move(lines);
    }
    // Reads a schedule file into new entries, not yet in the list; false with `why` when it
    // cannot be read.
    bool readEntries(const QString &path, QList<ScheduleEntry *> &entries, QString *why);
    // Entries read from a file go below the list (which takes them); validating is the caller's.
    void appendEntries(const QList<ScheduleEntry *> &entries);
    void reportFileProblem(const QString &title, const QString &path, const QString &reason);

    // Undo and redo of the list's commands and the entries' edits.
    ScheduleUndo *undo() const { return m_undo; }
    // What undo and redo do to the list (scheduleundo.cpp's commands): rows [index, index +
    // count) become `entries`; the cut buffer becomes `entries`, oldest first.
    void spliceSchedule(int index, int count, const QList<ScheduleEntry *> &entries);
    void setCutBufferEntries(const QList<ScheduleEntry *> &entries);
    // The question before Empty Cut Buffer, and before a Load whose Clear on Load makes the cut
    // buffer drop entries; null before the first.
    QMessageBox *emptyQuestion() const { return m_emptyQuestion; }
    QMessageBox *clearOnLoadQuestion() const { return m_clearOnLoadQuestion; }
    // How many entries Clear would make the cut buffer drop.
    int droppedByClear() const;

signals:
    void log(const QString &msg, const QColor &c);
    // The schedule was written to `path`.
    void saved(const QString &path);
    // A file's entries were loaded; `whole`: the schedule is now the file's entries alone.
    void fileLoaded(const QString &path, bool whole);
    // The list changed (entries added, removed or moved).
    void scheduleChanged();
    // An entry of the list or the cut buffer was validated.
    void entryValidated();
    // A form was built for the entry (it came into view, or was asked for).
    void formBuilt(ScheduleEntry *entry, ScheduleEdit *form);
    // A load began (true) or ended, read, failed or cancelled (false).
    void loadBusy(bool busy);
    // A load checked these entries of its file; they join the list when it is not cancelled.
    void entriesChecked(const QList<ScheduleEntry *> &entries);
    // The dialog of Load and Save was closed.
    void fileDialogFinished();

public slots:
    void newAtTop();
    void newAtBottom();
    void clear();
    void emptyCutBuffer();
    // Asks first when entries would go (schedulelistquestions.cpp).
    void askEmptyCutBuffer();
    void comeBackAtBottom();
    void insertUp();
    void insertDown();
    void copy();
    void cut();
    void saveSchedule();
    void loadSchedule();
    void scheduleFileSelected(const QString &fname);
    void showSs();
    // Rechecks the data files the checked entries share.
    void recheckClashes();
    // Scrolls to the entry at `row` and puts the focus in its sample ID.
    void showEntry(int row);

private:
    // The entry's row in the cut buffer's list (the newest first); -1 when it is not there.
    int cutBufferRow(const ScheduleEntry *entry) const;
    ScheduleEntry *newEntry();
    // Puts the keyboard focus in the holder of the entry at `row`, scrolled into view.
    void focusHolderOf(int row);
    // Wires an entry that joins the list or the cut buffer (once).
    void adopt(ScheduleEntry *entry);
    ScheduleEntry *sendingEntry() const;
    void insertFromCutBuffer(int offset);
    void putInCutBuffer(ScheduleEntry *entry);
    ScheduleEntry *takeFromCutBuffer();
    // Shows the cut buffer as it is now (after entries went from anywhere in it).
    void syncCutArea();
    ScheduleEdit *buildForm(ScheduleEntry *entry, int number);
    void forgetForms(const QList<ScheduleEntry *> &entries);
    bool mayRelease(const ScheduleEdit *form) const;
    void askLoadWithClear(const QString &fname);
    // Validates the entries a load brings, and those it keeps, a slice at a time with the
    // progress turning, and finds the data files they share (`clashes`, the warnings of each
    // entry); false when the load was cancelled meanwhile.
    bool checkLoaded(const QList<ScheduleEntry *> &loaded, bool clearing,
                     QHash<ScheduleEntry *, QStringList> &clashes);
    // Puts entries already adopted below the list.
    void takeEntries(const QList<ScheduleEntry *> &entries);

    QWidget *m_window;
    QList<ScheduleEntry *> ss;
    CutBuffer *m_cutBuffer = nullptr;
    bool savingSchedule = false;
    std::unique_ptr<LayoutFrame> m_cutBufferWindow;
    EntryListArea *m_cutArea = nullptr;
    EntryListArea *m_area = nullptr;
    QObject *m_entryOwner = nullptr;
    mutable QFileDialog *m_fileDialog = nullptr;
    QMessageBox *m_fileProblemBox = nullptr;
    Csv *m_csv = nullptr;
    std::function<QList<QByteArray>()> m_scheduleLines;
    LoadProgress *m_progress = nullptr;
    DataFileClashes *m_clashes = nullptr;
    EntryHub *m_hub = nullptr; // every entry the list adopted tells it its changes
    bool m_loading = false;    // from the start of a load until its entries are in the list
    // A load's entries join the list: it gives the clash warnings it found itself.
    bool m_takingLoad = false;
    // Counts the changes of either list (each refresh).
    quint64 m_listChanges = 0;
    LogArea *m_logArea = nullptr;
    QCheckBox *m_clearOnLoad = nullptr;
    QHash<const ScheduleEntry *, ScheduleEdit *> m_built;
    // The number an entry had last in the list; its form in the cut buffer shows it.
    QHash<const ScheduleEntry *, int> m_lastNumber;
    ScheduleUndo *m_undo = nullptr;
    QMessageBox *m_emptyQuestion = nullptr;
    QMessageBox *m_clearOnLoadQuestion = nullptr;
};
