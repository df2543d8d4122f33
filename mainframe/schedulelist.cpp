#include "mainframe/schedulelist.h"

#include "app/configstore.h"
#include "files/csv.h"
#include "log/logarea.h"
#include "mainframe/cutbuffer.h"
#include "mainframe/datafileclashes.h"
#include "schedule/scheduleedit.h"
#include "widgets/layoutframe.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

namespace {
const QColor ProblemColor(255, 0, 0);

// Unchecks Show Cut Buffer when the operator closes the cut buffer window itself, so that
// checking the box shows the window again.
class CutBufferCloseWatcher : public QObject
{
public:
    CutBufferCloseWatcher(QCheckBox *showBox, QObject *parent) : QObject(parent), m_showBox(showBox) {}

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
} // namespace

ScheduleList::ScheduleList(QWidget *window, std::function<bool(const ScheduleEdit *)> held, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_cutBufferWindow = std::make_unique<LayoutFrame>();
    m_cutBufferWindow->Layout->setAlignment(Qt::AlignTop);
    m_cutBuffer = new CutBuffer([this] { return newEntry(); }, std::move(held), m_cutBufferWindow.get(), this);
    connect(m_cutBuffer, &CutBuffer::dropped, this, [this](int count) {
        emit log(tr("The cut buffer keeps at most %1 entries: the %n oldest were removed.", nullptr, count)
                     .arg(CutBuffer::MaxItems),
                 Qt::black);
    });

    m_fileDialog = new QFileDialog(window);
    m_fileDialog->setModal(false);
    m_fileDialog->setWindowTitle(tr("Select Meas. Schedule"));
    m_fileDialog->setNameFilters({tr("csv (*.csv)"), tr("any (*, *.*)")});
    const ConfigStore &config = ConfigStore::instance();
    const QString location = config.value(QStringLiteral("CSV_FILE_LOCATION"), config.rootDir());
    QDir dir(location);
    if (!dir.exists() && !QDir().mkpath(location))
        qDebug().noquote() << "Can't create the schedule directory" << location;
    m_fileDialog->setDirectory(dir.absolutePath());
    connect(m_fileDialog, &QFileDialog::fileSelected, this, &ScheduleList::scheduleFileSelected);

    m_csv = new Csv(this);
    m_clashes = new DataFileClashes([this] { return ss; }, this);
}

ScheduleList::~ScheduleList() = default;

void ScheduleList::setView(QGridLayout *mainLayout, QCheckBox *clearOnLoad)
{
    m_mainLayout = mainLayout;
    m_clearOnLoad = clearOnLoad;
}

void ScheduleList::followShowBox(QCheckBox *showCutBuffer)
{
    connect(showCutBuffer, &QCheckBox::toggled, m_cutBufferWindow.get(), &QWidget::setVisible);
    m_cutBufferWindow->installEventFilter(new CutBufferCloseWatcher(showCutBuffer, this));
}

void ScheduleList::recheckClashes() { m_clashes->recheck(); }

ScheduleEdit *ScheduleList::newEntry()
{
    auto *entry = new ScheduleEdit;
    connectEntry(entry);
    return entry;
}

void ScheduleList::connectEntry(ScheduleEdit *entry)
{
    connect(entry, &ScheduleEdit::insertUp, this, &ScheduleList::insertUp);
    connect(entry, &ScheduleEdit::insertDown, this, &ScheduleList::insertDown);
    connect(entry, &ScheduleEdit::copy, this, &ScheduleList::copy);
    connect(entry, &ScheduleEdit::cut, this, &ScheduleList::cut);
    connect(entry, &ScheduleEdit::validated, this, &ScheduleList::entryValidated);
    m_clashes->watch(entry);
    if (m_logArea)
        connect(entry, &ScheduleEdit::log, m_logArea, qOverload<const QString &, const QColor &>(&LogArea::log));
}

QList<ScheduleEdit *> ScheduleList::cutBufferEntries() const { return m_cutBuffer->entries(); }

ScheduleEdit *ScheduleList::sendingEntry() const { return qobject_cast<ScheduleEdit *>(sender()); }

void ScheduleList::newAtTop()
{
    ss.prepend(newEntry());
    showSs();
}

void ScheduleList::newAtBottom()
{
    ss.append(newEntry());
    showSs();
}

void ScheduleList::clear()
{
    // Last first, so that taking them back one by one rebuilds the former order.
    while (!ss.isEmpty())
        m_cutBuffer->append(ss.takeLast(), false);
    m_cutBuffer->keepToBounds();
    showSs();
}

void ScheduleList::emptyCutBuffer()
{
    const qsizetype before = m_cutBuffer->size();
    const int removed = m_cutBuffer->empty();
    if (removed < before)
        emit log(tr("Cut buffer emptied: %n entries removed; those the run still measures stay.", nullptr, removed),
                 Qt::black);
    else
        emit log(tr("Cut buffer emptied: %n entries removed.", nullptr, removed), Qt::black);
    showSs();
}

void ScheduleList::comeBackAtBottom()
{
    if (ScheduleEdit *entry = m_cutBuffer->takeLast())
        ss.append(entry);
    showSs();
}

void ScheduleList::insertFromCutBuffer(int offset)
{
    if (m_cutBuffer->isEmpty())
        return;
    const qsizetype i = ss.indexOf(sendingEntry());
    if (i >= 0) {
        if (ScheduleEdit *entry = m_cutBuffer->takeLast())
            ss.insert(i + offset, entry);
    }
    showSs();
}

void ScheduleList::insertUp() { insertFromCutBuffer(0); }

void ScheduleList::insertDown() { insertFromCutBuffer(1); }

void ScheduleList::copy()
{
    ScheduleEdit *from = sendingEntry();
    if (from && ss.contains(from)) {
        ScheduleEdit *entry = newEntry();
        entry->fromRow(from->toRow());
        entry->takeRowFindingsOf(*from); // the defaults of a cut row stay marked in the copy
        m_cutBuffer->append(entry);
    }
    showSs();
}

void ScheduleList::cut()
{
    ScheduleEdit *entry = sendingEntry();
    if (entry && ss.removeOne(entry))
        m_cutBuffer->append(entry);
    showSs();
}

void ScheduleList::showSs()
{
    // Adding a widget to another grid takes it out of the one it was in.
    m_cutBuffer->layOut(m_cutBufferWindow->Layout);
    for (qsizetype i = 0; i < ss.size(); ++i) {
        m_mainLayout->addWidget(ss[i], int(i), 0);
        ss[i]->No->setText(QString::number(i + 1));
    }
    emit scheduleChanged();
}

void ScheduleList::saveSchedule()
{
    savingSchedule = true;
    m_fileDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_fileDialog->setFileMode(QFileDialog::AnyFile);
    m_fileDialog->show();
}

void ScheduleList::loadSchedule()
{
    savingSchedule = false;
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->show();
}

void ScheduleList::scheduleFileSelected(const QString &fname)
{
    if (savingSchedule)
        saveScheduleFile(fname);
    else
        loadScheduleFile(fname);
}

bool ScheduleList::saveScheduleFile(const QString &name)
{
    // A new name without a suffix is given the one of schedule files; an existing file or
    // folder of that name is what the operator chose.
    const QFileInfo info(name);
    const bool bare = info.suffix().isEmpty() && !name.endsWith(QLatin1Char('.'));
    const QString path = bare && !info.exists() ? name + QStringLiteral(".csv") : name;
    QList<CsvRow> rows;
    rows.reserve(ss.size());
    for (const ScheduleEdit *entry : ss)
        rows.append(CsvRow{entry->toRow(), entry->Exec->isChecked()});
    QString why;
    if (!m_csv->writeRows(path, rows, &why)) {
        reportFileProblem(tr("The schedule could not be saved"), path, why);
        return false;
    }
    emit log(tr("Schedule saved to [%1].").arg(path), Qt::black);
    return true;
}

bool ScheduleList::readEntries(const QString &path, QList<ScheduleEdit *> &entries, QString *why)
{
    return m_csv->readRows(path, [&entries](const QStringList &items, int line, bool exec) {
        auto *entry = new ScheduleEdit;
        entry->fromRow(items, line);
        if (!exec)
            entry->Exec->setChecked(false);
        entries << entry;
    }, why);
}

void ScheduleList::appendEntries(const QList<ScheduleEdit *> &entries)
{
    for (ScheduleEdit *entry : entries) {
        connectEntry(entry);
        ss.append(entry);
    }
    showSs();
}

bool ScheduleList::loadScheduleFile(const QString &path)
{
    QList<ScheduleEdit *> loaded;
    QString why;
    if (!readEntries(path, loaded, &why)) {
        // Read before Clear on Load, so a file that cannot be read changes nothing.
        qDeleteAll(loaded);
        reportFileProblem(tr("The schedule could not be loaded"), path, why);
        return false;
    }
    if (m_clearOnLoad && m_clearOnLoad->isChecked())
        clear();
    appendEntries(loaded);
    for (ScheduleEdit *entry : ss)
        entry->validate();
    emit log(tr("Schedule loaded from [%1]: %n entries.", nullptr, int(loaded.size())).arg(path), Qt::black);
    const CsvLoadReport &gaps = m_csv->loadReport();
    if (!gaps.isEmpty())
        reportFileProblem(
            tr("Not every line of the schedule became an entry"), path,
            gaps.texts(m_csv->entryLimit(), Csv::MaxLineLength).join(QLatin1Char('\n')));
    return true;
}

void ScheduleList::reportFileProblem(const QString &title, const QString &path, const QString &reason)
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
