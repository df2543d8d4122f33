#include "files/csv.h"

#include "schedule/oneline.h"
#include "schedule/scheduleentry.h"
#include "text/textutil.h"
#include "xray/xraydatabase.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

CsvRow Csv::rowOf(const ScheduleEntry &entry)
{
    return CsvRow{entry.toRow(), entry.exec()};
}

QList<CsvRow> Csv::rowsOf(const QList<ScheduleEntry *> &entries)
{
    QList<CsvRow> rows;
    rows.reserve(entries.size());
    for (const ScheduleEntry *e : entries)
        rows.append(rowOf(*e));
    return rows;
}

void Csv::writeRow(QTextStream &out, const QStringList &items, bool exec)
{
    if (!exec)
        out << UncheckedMark << '\n';
    writeCsvLine(out, items);
}

void Csv::writeBody(QTextStream &out, const QList<ScheduleEntry *> &ses)
{
    for (const ScheduleEntry *se : ses)
        writeRow(out, se->toRow(), se->exec());
}

namespace
{
// Makes the entry of each row taken, in file order.
Csv::RowSink entryMaker(QList<ScheduleEntry *> &ses)
{
    return [&ses](const QStringList &items, int line, bool exec) {
        auto *entry = new ScheduleEntry;
        entry->fromRow(items, line);
        if (!exec)
            entry->setExec(false);
        ses << entry;
    };
}
} // namespace

void Csv::startReport()
{
    m_unchecked = false;
    m_cancelled = false;
    m_report = CsvLoadReport();
}

namespace
{
// A schedule row, even one cut off, has a holder number (or none yet) in its first column,
// or an element and an edge in columns 6 and 7. A run report, for one, has none of them.
bool isScheduleRow(const QStringList &items)
{
    bool number = false;
    const QString holder = items.first().trimmed();
    holder.toInt(&number);
    if (holder.isEmpty() || number)
        return true;
    const XrayDataBase &db = XrayDataBase::instance();
    return (items.size() >= 6 && db.atom(items.at(5)).Z > 0) ||
           (items.size() >= 7 && db.edgeIndex(items.at(6)) >= 0);
}
} // namespace

namespace
{
// The mark as its own line, or as the first item of a line whose other items are empty: a
// spreadsheet quotes it and pads the line to the width of the longest row.
bool isUncheckedMark(const QStringList &items)
{
    return !items.isEmpty() && items.first().trimmed() == Csv::UncheckedMark &&
           std::all_of(items.cbegin() + 1, items.cend(),
                       [](const QString &item) { return item.isEmpty(); });
}

// ';' or '\t' when a line's items are separated by it and not by commas: the commas give fewer
// items than a row's block count needs, and there are more of the other outside quotes, at
// least four. A null character for a comma-separated line: every line we write has its 18
// items, whatever its texts hold.
QChar foreignSeparator(const QString &line, qsizetype commaItems)
{
    if (commaItems >= ScheduleEntry::FixedRowColumns - 1)
        return QChar();
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    constexpr int Least = 4;
    if (semicolons >= Least && semicolons > commas && semicolons >= tabs)
        return u';';
    if (tabs >= Least && tabs > commas)
        return u'\t';
    return QChar();
}
} // namespace

void Csv::takeLine(const QString &line, int lineNo, const RowSink &take, int &added)
{
    const QStringList items = readCsvLine(line);
    if (isUncheckedMark(items)) {
        m_unchecked = true;
        return;
    }
    // A line of empty items is an empty line that a spreadsheet padded.
    if (std::all_of(items.cbegin(), items.cend(),
                    [](const QString &item) { return item.isEmpty(); }))
        return;
    // The mark is for the line right after it.
    const bool unchecked = std::exchange(m_unchecked, false);
    if (items.first().startsWith(u'#')) {
        m_report.add(CsvLoadReport::Comment, lineNo);
        return;
    }
    // Items separated otherwise are refused, not guessed at: where a spreadsheet separates by
    // semicolons or tabs it often writes decimal commas, which a measuring-time list
    // ("1,5") would read as two times.
    const QChar separator = foreignSeparator(line, items.size());
    if (!separator.isNull()) {
        m_refusal = separator == u';'
                        ? tr("line %1 has its items separated by semicolons, not by commas: save "
                             "the schedule as comma-separated CSV (UTF-8) and load it again")
                              .arg(lineNo)
                        : tr("line %1 has its items separated by tabs, not by commas: save the "
                             "schedule as comma-separated CSV (UTF-8) and load it again")
                              .arg(lineNo);
        return;
    }
    if (!isScheduleRow(items)) {
        m_report.add(CsvLoadReport::NotRow, lineNo);
        return;
    }
    if (added >= m_entryLimit) {
        m_report.add(CsvLoadReport::PastLimit, lineNo);
        return;
    }
    take(items, lineNo, !unchecked);
    ++added;
}

namespace
{
// Reads on to just after the next line end (or to the end of the file) in large blocks;
// returns the bytes passed over.
qint64 passOverLine(QIODevice &file, QByteArray &buffer)
{
    qint64 passed = 0;
    while (!file.atEnd()) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got <= 0)
            break;
        const void *end = std::memchr(buffer.constData(), '\n', size_t(got));
        if (end) {
            const qint64 used = static_cast<const char *>(end) - buffer.constData() + 1;
            file.seek(file.pos() - (got - used)); // the next line starts right after it
            return passed + used;
        }
        passed += got;
    }
    return passed;
}

// Reads one line with its end, as QIODevice::readLine does with `most` + 1 bytes of room, into
// `buffer`, which grows as the line needs: most lines are short, and a large buffer for each
// read would cost more than the read.
qint64 readLineGrowing(QIODevice &file, QByteArray &buffer, qint64 most)
{
    qint64 n = 0;
    for (;;) {
        const qint64 room = buffer.size() - 1 - n; // readLine adds a terminating zero
        const qint64 got = file.readLine(buffer.data() + n, room + 1);
        if (got < 0)
            return n > 0 ? n : got;
        n += got;
        if (got < room || buffer[n - 1] == '\n' || buffer.size() - 1 >= most || file.atEnd())
            return n;
        buffer.resize(qMin(2 * (buffer.size() - 1), most) + 1);
    }
}
} // namespace

namespace
{
// The text of a line; false when its bytes are not UTF-8.
bool utf8Text(const char *line, qint64 n, QString *text)
{
    const bool ascii = std::all_of(line, line + n, [](char c) { return uchar(c) < 0x80; });
    if (ascii) {
        *text = QString::fromLatin1(line, n);
        return true;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    *text = decoder(QByteArrayView(line, n));
    return !decoder.hasError();
}
} // namespace

// The rows of the file, read in pieces into one buffer: an overlong line is passed over without
// being held whole.
int Csv::readFileBody(QIODevice &file, const RowSink &take, const Progress &progress)
{
    constexpr qint64 Piece = MaxLineLength + 2; // the longest line with its CR LF
    constexpr qint64 ProgressBytes = 64 * 1024;
    constexpr int ProgressLines = 256;
    constexpr qint64 FirstPiece = 4096;
    QByteArray buffer(FirstPiece + 1, Qt::Uninitialized); // readLine adds a terminating zero
    int added = 0;
    int lineNo = 0;
    startReport();
    const qint64 total = file.size();
    qint64 toldAt = 0;
    int linesSinceTold = 0;
    bool first = true;
    while (!file.atEnd()) {
        if (progress &&
            (++linesSinceTold >= ProgressLines || file.pos() - toldAt >= ProgressBytes)) {
            linesSinceTold = 0;
            toldAt = file.pos();
            if (!progress(toldAt, total)) {
                m_cancelled = true;
                return added;
            }
        }
        ++lineNo;
        qint64 n = readLineGrowing(file, buffer, Piece);
        if (n < 0)
            break;
        if ((n == 0 || buffer[n - 1] != '\n') && !file.atEnd()) {
            qDebug() << "Skipped a line of" << n + passOverLine(file, buffer) << "bytes";
            m_report.add(CsvLoadReport::Overlong, lineNo);
            first = false;
            continue;
        }
        const char *line = buffer.constData();
        if (n > 0 && line[n - 1] == '\n')
            --n;
        if (n > 0 && line[n - 1] == '\r')
            --n;
        if (first && n >= 3 && std::memcmp(line, "\xEF\xBB\xBF", 3) == 0) {
            line += 3; // a byte-order mark is honoured, not read as text
            n -= 3;
        }
        first = false;
        QString text;
        if (!utf8Text(line, n, &text)) {
            m_refusal = tr("line %1 is not UTF-8 text (the file may be saved in Latin-1 or a "
                           "Windows code page): save the schedule as UTF-8 and load it again")
                            .arg(lineNo);
            break;
        }
        takeLine(text, lineNo, take, added);
        if (!m_refusal.isEmpty())
            break;
    }
    if (progress)
        progress(total, total);
    return added;
}

void Csv::writeCsvLine(QTextStream &out, const QStringList &contents)
{
    for (qsizetype i = 0; i < contents.size(); ++i) {
        if (i > 0)
            out << ',';
        out << toCsvItem(oneLineText(contents[i])); // a line break would split the row
    }
    out << '\n';
}

QStringList Csv::readCsvLine(const QString &line)
{
    QStringList items;
    QString item;
    for (qsizetype pos = 0; pos < line.size();) {
        pos = csvItemAt(line, pos, item);
        items << item;
    }
    return items;
}

bool Csv::save(const QString &filePath, const QList<QByteArray> &keep,
               const std::function<void(QTextStream &)> &body, QString *error)
{
    // Renaming over a pipe or a device would replace it with a plain file.
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile()) {
        setError(error, info.isDir() ? tr("it is a directory") : tr("it is not a plain file"));
        return false;
    }
    // Written to a temporary file and renamed over the old one at commit, so a
    // failed or interrupted save leaves the previous schedule whole.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        setError(error, file.errorString());
        return false;
    }
    for (const QByteArray &part : keep) // through the file's buffer, not joined first
        file.write(part);
    if (!writeTo(file, body, error) || file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool Csv::writeTo(QIODevice &device, const std::function<void(QTextStream &)> &body, QString *error)
{
    if (!device.isWritable()) {
        setError(error, device.errorString());
        return false;
    }
    QTextStream out(&device);
    body(out);
    out.flush();
    if (out.status() != QTextStream::Ok) {
        setError(error, device.errorString());
        return false;
    }
    return true;
}

bool Csv::writeCsv(QIODevice &device, const QList<ScheduleEntry *> &ses, QString *error)
{
    return writeTo(
        device, [&](QTextStream &out) { writeBody(out, ses); }, error);
}

bool Csv::writeCsv(const QString &filePath, const QList<ScheduleEntry *> &ses, QString *error)
{
    QString why;
    if (!save(
            filePath, {}, [&](QTextStream &out) { writeBody(out, ses); }, &why)) {
        qDebug().noquote() << "Can't open" << filePath << "to write";
        setError(error, why);
        return false;
    }
    return true;
}

bool Csv::writeRows(const QString &filePath, const QList<CsvRow> &rows, QString *error)
{
    const auto body = [&](QTextStream &out) {
        for (const CsvRow &row : rows)
            writeRow(out, row.items, row.exec);
    };
    QString why;
    if (!save(filePath, {}, body, &why)) {
        qDebug().noquote() << "Can't open" << filePath << "to write";
        setError(error, why);
        return false;
    }
    return true;
}

bool Csv::writeLines(const QString &filePath, const QList<QByteArray> &lines, QString *error)
{
    QString why;
    if (!save(
            filePath, lines, [](QTextStream &) {}, &why)) {
        qDebug().noquote() << "Can't open" << filePath << "to write";
        setError(error, why);
        return false;
    }
    return true;
}

bool Csv::appendCsv(const QString &filePath, const QList<ScheduleEntry *> &ses, QString *error)
{
    QByteArray keep;
    QFile old(filePath);
    if (QFileInfo(filePath).isFile()) { // save() refuses what is there and is no plain file
        if (!old.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << "Can't open" << filePath << "to append";
            setError(error, old.errorString());
            return false;
        }
        keep = old.readAll();
        if (!keep.isEmpty() && !keep.endsWith('\n'))
            keep += '\n';
    }
    QString why;
    if (!save(
            filePath, {keep}, [&](QTextStream &out) { writeBody(out, ses); }, &why)) {
        qDebug().noquote() << "Can't open" << filePath << "to append";
        setError(error, why);
        return false;
    }
    return true;
}

bool Csv::readCsv(const QString &filePath, QList<ScheduleEntry *> &ses, QString *error)
{
    return readRows(filePath, entryMaker(ses), error);
}

bool Csv::readCsv(const QString &filePath, QList<ScheduleEntry *> &ses, QString *error,
                  const Progress &progress)
{
    return readRows(filePath, entryMaker(ses), error, progress);
}

bool Csv::readRows(const QString &filePath, const RowSink &take, QString *error,
                   const Progress &progress)
{
    QFile file(filePath);
    const QFileInfo info(filePath);
    // A device or a pipe could be read without end; only plain files are schedules.
    const bool plain = !info.exists() || info.isFile();
    if (!plain || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Can't open" << filePath;
        setError(error, info.isDir() ? tr("it is a directory")
                        : !plain     ? tr("it is not a plain file")
                                     : file.errorString());
        return false;
    }
    return readRows(file, take, error, progress);
}

bool Csv::readCsv(QIODevice &device, QList<ScheduleEntry *> &ses, QString *error,
                  const Progress &progress)
{
    return readRows(device, entryMaker(ses), error, progress);
}

bool Csv::readRows(QIODevice &device, const RowSink &take, QString *error, const Progress &progress)
{
    // A pipe or a socket may never end, and a line too long is passed over by seeking.
    if (device.isSequential()) {
        setError(error, tr("it is not a plain file"));
        return false;
    }
    if (!device.isReadable()) {
        setError(error, device.errorString());
        return false;
    }
    m_refusal.clear();
    const QByteArray start = device.peek(2);
    if (start == QByteArray("\xFF\xFE", 2) || start == QByteArray("\xFE\xFF", 2)) {
        if (!readUtf16Body(device, take, progress, start.at(0) == '\xFF'))
            startReport();
    } else {
        readFileBody(device, take, progress);
    }
    if (!m_refusal.isEmpty()) {
        setError(error, m_refusal);
        return false;
    }
    return true;
}

// UTF-16 (as some spreadsheets save "Unicode text") is read as the same text in UTF-8.
bool Csv::readUtf16Body(QIODevice &device, const RowSink &take, const Progress &progress,
                        bool littleEndian)
{
    constexpr qint64 MaxUtf16Bytes = 256 * 1024 * 1024;
    if (device.size() - device.pos() > MaxUtf16Bytes) {
        m_refusal = tr("it is UTF-16 text of more than %1 MiB: save the schedule as UTF-8 and "
                       "load it again")
                        .arg(MaxUtf16Bytes / (1024 * 1024));
        return false;
    }
    device.read(2); // the byte-order mark
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    QByteArray utf8 = QString(decoder(device.readAll())).toUtf8();
    if (decoder.hasError()) {
        m_refusal = tr("it begins as UTF-16 text but is not UTF-16 throughout: save the schedule "
                       "as UTF-8 and load it again");
        return false;
    }
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    readFileBody(buffer, take, progress);
    return true;
}
