#pragma once
// Progress of a long load: after a threshold a non-modal progress dialog shows the rows read
// and how much of the file, then the entries checked, with Cancel. The loader calls step()
// between chunks and check() between slices of entries in the GUI thread, which also lets the
// event loop turn, and asks cancelled().
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class QWidget;

class LoadProgress : public QObject
{
    Q_OBJECT
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit LoadProgress(QWidget *window, QObject *parent = nullptr);
    ~LoadProgress() override;

    // A load shorter than this shows no dialog (default 300 ms); tests set a fake clock.
    void setThreshold(int msecs) { m_threshold = msecs; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The event loop turns at most this often during a load (default 50 ms).
    void setTurnInterval(int msecs) { m_turnInterval = msecs; }

    // Starts a load of `file` (its name is shown); false, and nothing starts, while another
    // load is going on: loads do not nest.
    bool begin(const QString &file);
    // `done` of `total` bytes read so far, `rows` rows taken.
    void step(qint64 done, qint64 total, qint64 rows = -1);
    // `done` of `total` entries checked (after reading, before the list takes them).
    void check(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }
    // Ends the load; the dialog goes.
    void finish();
    bool isBusy() const { return m_busy; }
    // The dialog, once the load has lasted past the threshold; null before.
    QProgressDialog *dialog() const { return m_dialog; }

    // "Loading [file]", then the rows read and the bytes read of the file size.
    static QString text(const QString &file, qint64 done, qint64 total, qint64 rows);
    // "Loading [file]", then the entries checked of all.
    static QString checkText(const QString &file, qint64 done, qint64 total);

signals:
    void canceled();

private:
    void show();
    // Shows `value` of the bar's range and `label` once past the threshold, and lets the event
    // loop turn.
    void advance(int value, const QString &label);

    QWidget *m_window;
    QPointer<QProgressDialog> m_dialog;
    Clock m_clock;
    qint64 m_started = 0;
    qint64 m_lastTurn = 0;
    int m_threshold = 300;
    int m_turnInterval = 50;
    QString m_file;
    bool m_busy = false;
    bool m_cancelled = false;
};
