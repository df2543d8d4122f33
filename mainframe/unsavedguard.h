#pragma once
// Closing the main window with edits that are not saved: the operator is asked (Save,
// Discard, Cancel) and the window closes only after Save or Discard; the recovery copy stays
// until then. An unattended run is not asked.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;
class ScheduleList;

class UnsavedGuard : public QObject
{
    Q_OBJECT
public:
    UnsavedGuard(QWidget *window, ScheduleList *list, bool unattended, QObject *parent = nullptr);

    // From the window's closeEvent: true when it may close now; otherwise the operator is
    // asked and the window closes by itself after Save or Discard.
    bool mayClose();
    // The question; null before the first.
    QMessageBox *question() const { return m_question; }
    // The file the schedule was saved to last in this session; empty when none (or loaded since).
    QString savedPath() const { return m_savedPath; }

signals:
    void log(const QString &msg, const QColor &c);

private:
    void ask();
    void answered(int button);
    void closeAgain();

    QPointer<QWidget> m_window;
    ScheduleList *m_list;
    bool m_unattended;
    QString m_savedPath;
    bool m_answered = false;      // Save or Discard for the schedule as it is now
    bool m_savingToClose = false; // the Save dialog is open for the question's Save
    QMessageBox *m_question = nullptr;
};
