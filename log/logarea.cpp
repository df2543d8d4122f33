#include "log/logarea.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtDebug>
#include <climits>
#include <cmath>
#include <utility>

#include "ui_LogArea.h"

LogArea::LogArea(QWidget *parent, unsigned int lineLimit)
    : QFrame(parent), ui(std::make_unique<Ui::LogArea>()), m_lineLimit(lineLimit)
{
    ui->setupUi(this);
    QTextDocument *doc = ui->LogDisp->document();
    doc->setUndoRedoEnabled(false);
    // Every line ends in "\n", so the document holds one empty block after the last line.
    if (m_lineLimit > 0)
        doc->setMaximumBlockCount(int(qMin<unsigned int>(m_lineLimit, INT_MAX - 1)) + 1);

    setLogFileName(defaultLogFileName(QDateTime::currentDateTime()));
    connect(ui->LogFileName, &QLineEdit::editingFinished, this, &LogArea::noticedFileNameEdited);
    // A name set from outside counts at once; one being typed only when the operator is done.
    connect(ui->LogFileName, &QLineEdit::textChanged, this, [this] {
        if (!ui->LogFileName->hasFocus())
            noticedFileNameEdited();
    });
    connect(ui->IsWriteTo, &QCheckBox::toggled, this, &LogArea::noticedWriteToToggled);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogArea::flushDisplay);
    connect(ui->LogDisp, &QTextEdit::selectionChanged, this, &LogArea::noticedSelectionChanged);
    // The lines' colours (black, red, blue) are chosen for paper: the display keeps a white
    // page under a dark desktop palette too.
    QPalette paper = ui->LogDisp->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    ui->LogDisp->setPalette(paper);
    m_retryTimer.setInterval(FileRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &LogArea::retryFile);
}

LogArea::~LogArea() = default;

QColor LogArea::inkFor(const QColor &lineColour)
{
    // Relative luminance as for text contrast; a colour too light for the white page (pure red
    // is 4.0 : 1) is darkened until it reads at 4.5 : 1.
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    QColor ink = lineColour.isValid() ? lineColour : QColor(Qt::black);
    while (1.05 / (luminance(ink) + 0.05) < 4.5 && ink.value() > 0)
        ink = ink.darker(110);
    return ink;
}

QString LogArea::defaultLogFileName(const QDateTime &at)
{
    return QDir::current().absoluteFilePath(
        QStringLiteral("log-%1.dat").arg(at.toString(QStringLiteral("yyMMdd-hhmmss"))));
}

QString LogArea::stampedLine(const QString &msg, const QDateTime &at)
{
    return at.toString(QStringLiteral("yy/MM/dd hh:mm:ss.zzz: ")) + msg;
}

QString LogArea::boundedMessage(const QString &msg)
{
    if (msg.size() <= MaxMessageLength)
        return msg;
    qsizetype cut = MaxMessageLength;
    if (msg.at(cut - 1).isHighSurrogate())
        --cut; // a character is not split in two
    const qsizetype restBytes = msg.mid(cut).toUtf8().size();
    return msg.left(cut) + tr("... [%1 more bytes]").arg(restBytes);
}

void LogArea::useLogFolder(const QString &folder, bool writeTo)
{
    const QString dir =
        folder.trimmed().isEmpty() ? QDir::currentPath() : QDir(folder.trimmed()).absolutePath();
    QDir().mkpath(dir); // a folder that cannot be made shows as a log file that cannot be written
    setLogFileName(QDir(dir).absoluteFilePath(
        QFileInfo(defaultLogFileName(QDateTime::currentDateTime())).fileName()));
    setWriteTo(writeTo);
}

void LogArea::setLogFileName(const QString &fileName)
{
    ui->LogFileName->setText(fileName);
    noticedFileNameEdited();
}

bool LogArea::isWriteTo() const
{
    return ui->IsWriteTo->isChecked();
}
void LogArea::setWriteTo(bool on)
{
    ui->IsWriteTo->setChecked(on);
}
bool LogArea::isKeepAtEnd() const
{
    return ui->KeepAtEnd->isChecked();
}
void LogArea::setKeepAtEnd(bool on)
{
    ui->KeepAtEnd->setChecked(on);
}
bool LogArea::isVerbose() const
{
    return ui->Verbose->isChecked();
}
void LogArea::setVerbose(bool on)
{
    ui->Verbose->setChecked(on);
}

void LogArea::log(const QString &msg, const QColor &c)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, msg, c] { log(msg, c); }, Qt::QueuedConnection);
        return;
    }
    const QString line = stampedLine(boundedMessage(msg), QDateTime::currentDateTime());
    if (isWriteTo())
        writeToFile(line);
    scheduleFlush();
    m_pending.append({line, c.isValid() ? c : QColor(Qt::black)});
}

void LogArea::log(const QString &msg)
{
    log(msg, QColor(Qt::black));
}

void LogArea::vlog(const QString &msg, const QColor &c)
{
    if (isVerbose())
        log(msg, c);
}

void LogArea::vlog(const QString &msg)
{
    vlog(msg, QColor(Qt::black));
}

// Cutting the oldest lines off makes the display lay out every line it holds again, so a
// burst is shown in a few large batches rather than line by line.
void LogArea::scheduleFlush()
{
    if (m_flushTimer.isActive())
        return;
    const qint64 since = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : flushIntervalMs;
    m_flushTimer.start(
        int(qBound<qint64>(0, qint64(flushIntervalMs) - since, qint64(flushIntervalMs))));
}

void LogArea::flushDisplay()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    m_sinceFlush.start();
    insertLines(std::exchange(m_pending, {}));
}

void LogArea::insertLines(const QVector<Pending> &lines)
{
    QTextEdit *disp = ui->LogDisp;
    const QTextCursor current = disp->textCursor();
    if (current.hasSelection()) {
        // The operator's selection stays as it is: the lines go to the end, the view stays put,
        // and the oldest lines stay while it is held (within a bound).
        QTextDocument *doc = disp->document();
        if (m_lineLimit > 0 && !m_limitHeld) {
            const qint64 held = qint64(m_lineLimit) * SelectionHoldFactor + 1;
            doc->setMaximumBlockCount(int(qMin<qint64>(held, INT_MAX - 1)));
            m_limitHeld = true;
        }
        const int anchor = current.anchor();
        const int position = current.position();
        const int blocksBefore = doc->blockCount();
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        QTextCharFormat format;
        end.beginEditBlock();
        for (const Pending &p : lines) {
            format.setForeground(inkFor(p.color));
            end.insertText(p.text + QLatin1Char('\n'), format);
        }
        end.endEditBlock();
        if (doc->blockCount() < blocksBefore + lines.size())
            return; // the held bound was reached: the oldest lines went, and the selection with
                    // them
        QTextCursor again(doc);
        again.setPosition(anchor);
        again.setPosition(position, QTextCursor::KeepAnchor);
        const int scroll = disp->verticalScrollBar()->value();
        disp->setTextCursor(again);
        disp->verticalScrollBar()->setValue(scroll);
        return;
    }
    const bool keepAtEnd = isKeepAtEnd();
    QTextCursor cursor = current;
    QTextCharFormat format;
    QColor shown;
    auto insert = [&](const Pending &p) {
        if (p.color != shown) {
            format.setForeground(inkFor(p.color));
            shown = p.color;
        }
        cursor.insertText(p.text + QLatin1Char('\n'), format);
        if (keepAtEnd)
            cursor.movePosition(QTextCursor::End);
    };
    cursor.beginEditBlock();
    // The first line goes to the cursor; with the view kept at the end every later one goes
    // to the end, so those the line limit would push out at once are left out.
    insert(lines.first());
    qsizetype from = 1;
    if (keepAtEnd && m_lineLimit > 0 && lines.size() - from > qsizetype(m_lineLimit))
        from = lines.size() - qsizetype(m_lineLimit);
    for (qsizetype i = from; i < lines.size(); ++i)
        insert(lines[i]);
    cursor.endEditBlock();
    disp->setTextCursor(cursor);
    if (keepAtEnd)
        disp->ensureCursorVisible();
}

void LogArea::noticedSelectionChanged()
{
    if (!m_limitHeld || ui->LogDisp->textCursor().hasSelection())
        return;
    m_limitHeld = false;
    ui->LogDisp->document()->setMaximumBlockCount(
        int(qMin<unsigned int>(m_lineLimit, INT_MAX - 1)) + 1);
}

QString LogArea::displayedText()
{
    flushDisplay();
    return ui->LogDisp->toPlainText();
}

void LogArea::noticedFileNameEdited()
{
    const QString name = ui->LogFileName->text().trimmed();
    if (name == m_fileName)
        return;
    m_fileName = name;
    // Lines held for the old file stay out of the new one, which begins with the next line.
    m_file.close();
    m_file.dropHeld();
    m_retryTimer.stop();
    m_failureReported = false;
}

void LogArea::noticedWriteToToggled(bool on)
{
    if (!on) {
        m_file.close();
        m_file.dropHeld();
        m_retryTimer.stop();
    }
    m_failureReported = false;
}

void LogArea::writeToFile(const QString &line)
{
    QString reason;
    if (m_file.append(m_fileName, line, &reason))
        noticeFileWorks();
    else
        reportFileFailure(reason);
}

void LogArea::retryFile()
{
    QString reason;
    if (m_file.retry(&reason))
        noticeFileWorks();
}

void LogArea::noticeFileWorks()
{
    m_retryTimer.stop();
    if (!m_failureReported)
        return;
    m_failureReported = false;
    scheduleFlush();
    m_pending.append({stampedLine(tr("The log file is written again [%1]").arg(m_fileName),
                                  QDateTime::currentDateTime()),
                      QColor(Qt::black)});
    emit logFileRestored(m_fileName);
}

void LogArea::reportFileFailure(const QString &reason)
{
    if (!m_retryTimer.isActive())
        m_retryTimer.start();
    if (m_failureReported)
        return;
    m_failureReported = true;
    const QString text = tr("Cannot write to the log file [%1]: %2").arg(m_fileName, reason);
    qWarning().noquote() << text;
    scheduleFlush();
    m_pending.append({stampedLine(text, QDateTime::currentDateTime()), QColor(Qt::red)});
    emit logFileFailed(m_fileName, reason);
}
