#pragma once
// Tells the operator in the main window, once, that the record of the run (log file or run
// report) cannot be written, and that the run goes on; the note goes when writing works again.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QWidget;

class RecordAlarm : public QObject
{
    Q_OBJECT
public:
    explicit RecordAlarm(QWidget *window);
    ~RecordAlarm() override;

    // The note is shown (false in unattended runs, which print the log instead).
    void setShown(bool shown) { m_shown = shown; }
    bool isRaised() const { return !m_failing.isEmpty(); }
    QMessageBox *box() const { return m_box; }

public slots:
    void noticeFailed(const QString &path, const QString &reason);
    void noticeRestored(const QString &path);

private:
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_box;
    QSet<QString> m_failing; // files that cannot be written now
    bool m_shown = true;
};
