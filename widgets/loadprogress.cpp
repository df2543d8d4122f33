#include "widgets/loadprogress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <memory>

namespace
{
constexpr int Steps = 1000; // the bar's range: file sizes past 2 GiB do not fit an int
}

LoadProgress::LoadProgress(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
}

LoadProgress::~LoadProgress()
{
    delete m_dialog;
}

bool LoadProgress::begin(const QString &file)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_cancelled = false;
    m_file = file;
    m_started = m_lastTurn = m_clock();
    return true;
}

void LoadProgress::step(qint64 done, qint64 total, qint64 rows)
{
    if (!m_busy)
        return;
    advance(total > 0 ? int(std::clamp<qint64>(done, 0, total) * Steps / total) : 0,
            text(m_file, done, total, rows));
}

void LoadProgress::check(qint64 done, qint64 total)
{
    if (!m_busy)
        return;
    advance(total > 0 ? int(std::clamp<qint64>(done, 0, total) * Steps / total) : Steps,
            checkText(m_file, done, total));
}

void LoadProgress::advance(int value, const QString &label)
{
    const qint64 now = m_clock();
    const bool first = !m_dialog && now - m_started >= m_threshold;
    if (first)
        show();
    if (m_dialog) {
        m_dialog->setValue(value);
        m_dialog->setLabelText(label);
    }
    // Let the window repaint and answer the operator (and Cancel) between chunks, also before
    // the dialog shows, and at the end of reading and of checking: what follows runs in one go.
    if (first || value == Steps || now - m_lastTurn >= m_turnInterval) {
        m_lastTurn = now;
        QCoreApplication::processEvents();
    }
}

void LoadProgress::finish()
{
    m_busy = false;
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

void LoadProgress::show()
{
    m_dialog = new QProgressDialog(m_window);
    // Not modal: the window stays usable; a second load is refused by begin().
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setWindowTitle(tr("Vimbrel / Loading"));
    m_dialog->setCancelButtonText(tr("Cancel"));
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setRange(0, Steps);
    connect(m_dialog, &QProgressDialog::canceled, this, [this] {
        if (m_busy && !m_cancelled) {
            m_cancelled = true;
            emit canceled();
        }
    });
    m_dialog->show();
}

QString LoadProgress::text(const QString &file, qint64 done, qint64 total, qint64 rows)
{
    const QLocale locale;
    const QString read = locale.formattedDataSize(std::max<qint64>(done, 0));
    const QString size = locale.formattedDataSize(std::max<qint64>(total, 0));
    if (rows < 0)
        return tr("Loading [%1]\n%2 of %3").arg(file, read, size);
    return tr("Loading [%1]\nrows read: %n, %2 of %3", nullptr,
              int(std::min<qint64>(rows, INT_MAX)))
        .arg(file, read, size);
}

QString LoadProgress::checkText(const QString &file, qint64 done, qint64 total)
{
    const QLocale locale;
    return tr("Loading [%1]\nentries checked: %2 of %3")
        .arg(file, locale.toString(std::max<qint64>(done, 0)),
             locale.toString(std::max<qint64>(total, 0)));
}
