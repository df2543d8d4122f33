#pragma once
// The schedule list of the main window: its entries top row first, the editing commands
// (new, insert, copy, cut, clear, come back), the cut buffer and the schedule files.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Csv;
class CutBuffer;
class DataFileClashes;
class LayoutFrame;
class LogArea;
class QCheckBox;
class QFileDialog;
class QGridLayout;
class QMessageBox;
class QWidget;
class ScheduleEdit;

class ScheduleList : public QObject
{
    Q_OBJECT
public:
    // `window` parents the file dialog and the boxes; `held` tells an entry the run still
    // needs (the cut buffer keeps it an entry).
    ScheduleList(QWidget *window, std::function<bool(const ScheduleEdit *)> held, QObject *parent = nullptr);
    ~ScheduleList() override;

    const QList<ScheduleEdit *> &entries() const { return ss; }
    // The cut buffer's items that are entries still (the newest few and those a run holds).
    QList<ScheduleEdit *> cutBufferEntries() const;
    CutBuffer *cutBuffer() const { return m_cutBuffer; }
    LayoutFrame *cutBufferWindow() const { return m_cutBufferWindow.get(); }
    QFileDialog *fileDialog() const { return m_fileDialog; }
    // The box that reports a schedule file that could not be read or written; null before.
    QMessageBox *fileProblemBox() const { return m_fileProblemBox; }

    // Where the entries are shown, and the Clear on Load box a load follows.
    void setView(QGridLayout *mainLayout, QCheckBox *clearOnLoad);
    // The box that shows the cut buffer window; closing the window unchecks it.
    void followShowBox(QCheckBox *showCutBuffer);
    // Entries write their lines into this log window from now on.
    void setLogArea(LogArea *logArea) { m_logArea = logArea; }

    // See Body::loadScheduleFile and Body::saveScheduleFile.
    bool loadScheduleFile(const QString &path);
    bool saveScheduleFile(const QString &path);
    // Reads a schedule file into new entries, not yet wired or shown; false with `why` when it
    // cannot be read.
    bool readEntries(const QString &path, QList<ScheduleEdit *> &entries, QString *why);
    // Entries read from a file, wired like new ones, go below the list; validating is the caller's.
    void appendEntries(const QList<ScheduleEdit *> &entries);
    void reportFileProblem(const QString &title, const QString &path, const QString &reason);

signals:
    void log(const QString &msg, const QColor &c);
    // The list changed (entries added, removed or moved).
    void scheduleChanged();
    // An entry of the list or the cut buffer was validated.
    void entryValidated();

public slots:
    void newAtTop();
    void newAtBottom();
    void clear();
    void emptyCutBuffer();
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

private:
    ScheduleEdit *newEntry();
    void connectEntry(ScheduleEdit *entry);
    ScheduleEdit *sendingEntry() const;
    void insertFromCutBuffer(int offset);

    QWidget *m_window;
    QList<ScheduleEdit *> ss;
    CutBuffer *m_cutBuffer = nullptr;
    bool savingSchedule = false;
    std::unique_ptr<LayoutFrame> m_cutBufferWindow;
    QFileDialog *m_fileDialog = nullptr;
    QMessageBox *m_fileProblemBox = nullptr;
    Csv *m_csv = nullptr;
    DataFileClashes *m_clashes = nullptr;
    LogArea *m_logArea = nullptr;
    QGridLayout *m_mainLayout = nullptr;
    QCheckBox *m_clearOnLoad = nullptr;
};
