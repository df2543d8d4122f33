/*
 * Collects settings from command-line options and configuration files into one store. Both sources
 * end in set(), so whichever is read later wins for a key, and nothing read earlier is cleared.
 * Each setting has a value, its first item, and a rest, the whole text after the key. Lookups
 * either fold case or need the exact spelling, depending on the method.
 */
#include "config/configstore.h"

#include "text/textutil.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
const QString kDefaultConfigFile = QStringLiteral("config.cfg");

bool startsWithDash(const QString &arg)
{
    return arg.startsWith(u'-');
}

// "-5", "-.5", "-٣": an option's value may be a negative number.
bool isNegativeNumber(const QString &arg)
{
    return arg.size() >= 2 && arg[0] == u'-' && (arg[1].isNumber() || arg[1] == u'.');
}

bool isIntegerOne(const QString &text)
{
    bool ok = false;
    return text.toInt(&ok) == 1 && ok;
}

// The value is read from the rest without being removed: `KEY a b` gives the value `a`, and the
// rest still covers `a b`.
QString splitLine(const QString &line, QString &key, QString &value)
{
    const QString rest = nextItem(line, key);
    nextItem(rest, value);
    return rest;
}
} // namespace

ConfigStore &ConfigStore::instance()
{
    static ConfigStore store;
    return store;
}

void ConfigStore::parseArgs(int argc, const char *const *argv)
{
    QStringList args;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        args << QString::fromUtf8(argv[i]);
    parseArgs(args);
}

// Arguments before the first option, such as the program name, are skipped. `-c a.cfg b -v` sets
// -c to `a.cfg` with the rest `a.cfg b`, then -v with an empty value.
void ConfigStore::parseArgs(const QStringList &args)
{
    const qsizetype n = args.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &arg = args[i];
        if (!startsWithDash(arg))
            continue;
        QString value;
        if (i + 1 < n && (!startsWithDash(args[i + 1]) || isNegativeNumber(args[i + 1])))
            value = args[i + 1];
        QStringList restItems;
        qsizetype j = i + 1;
        while (j < n && !startsWithDash(args[j]))
            restItems << args[j++];
        set(arg, value, restItems.join(u' '));
        i = j - 1; // the next argument examined is the first one not taken into the rest
    }
}

// The result tells only whether this file itself could be read; a failed include is logged and
// does not change it.
bool ConfigStore::readFile(const QString &fileName)
{
    QStringList reading;
    return readFileNested(fileName, reading);
}

bool ConfigStore::readFileNested(const QString &fileName, QStringList &reading)
{
    const QFileInfo info(fileName);
    // Devices and pipes are refused: they could be read without end or block start-up.
    QFile file(fileName);
    if (fileName.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Can't open config file : ") + fileName;
        return false;
    }
    // The canonical path makes two spellings of one file, or a symbolic link to it, compare equal.
    const QString canonical = info.canonicalFilePath();
    if (reading.contains(canonical)) {
        qDebug().noquote() << QStringLiteral("Config file included within itself, skipped : ") +
                                  fileName;
        return false;
    }
    reading.push_back(canonical);

    bool inCommentBlock = false;
    bool firstLine = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        // The newline goes first, since only then is the '\r' of a CRLF ending the last byte.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A UTF-8 byte order mark would otherwise become part of the first key.
        if (firstLine && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        firstLine = false;

        const QString line = stripComment(QString::fromUtf8(bytes));
        if (isBlankOrComment(line))
            continue;
        QString key, value;
        const QString rest = splitLine(line, key, value);
        const QString upperKey = key.toUpper();
        // Tested before the skip below, so that a block can be ended from inside it: `%COMMENT 1`
        // opens one, any other value closes it. The flag is local, so an included file starts
        // outside a block.
        if (upperKey == u"%COMMENT") {
            inCommentBlock = isIntegerOne(value);
            if (inCommentBlock)
                continue;
        } else if (inCommentBlock) {
            continue;
        }
        if (upperKey == u"INCLUDE") {
            // Read in place, so lines after the include override its settings. A relative name is
            // resolved against the working directory, not the including file's folder.
            readFileNested(value, reading);
            continue;
        }
        set(key, value, rest);
    }
    // The list holds just the files being read now, so one file may be included twice in a row but
    // not within itself.
    reading.pop_back();
    return true;
}

// After `Port 1` and `PORT 2`, value("port") is 2, exactValue("Port") is still 1, and
// rests("port") holds both rests in order.
void ConfigStore::set(const QString &key, const QString &value, const QString &rest)
{
    const QString upperKey = key.toUpper();
    m_history.push_back({key, upperKey, value, rest});
    m_exact.insert(key, {value, rest});
    m_folded.insert(upperKey, {value, rest});
    m_rests[upperKey].push_back(rest);
}

QString ConfigStore::value(const QString &key, const QString &defaultValue) const
{
    // The default stands in for an absent key only; a key stored with an empty value returns that
    // empty value.
    const auto it = m_folded.constFind(key.toUpper());
    return it == m_folded.cend() ? defaultValue : it->value;
}

QString ConfigStore::exactValue(const QString &key, const QString &defaultValue) const
{
    const auto it = m_exact.constFind(key);
    return it == m_exact.cend() ? defaultValue : it->value;
}

bool ConfigStore::contains(const QString &key) const
{
    return m_exact.contains(key);
}

QStringList ConfigStore::rests(const QString &key) const
{
    return m_rests.value(key.toUpper());
}

QString ConfigStore::configFileName() const
{
    QString name = kDefaultConfigFile;
    // Option names match by exact case here, and -config wins over -c when both are given.
    if (contains(QStringLiteral("-c")))
        name = exactValue(QStringLiteral("-c"), kDefaultConfigFile);
    if (contains(QStringLiteral("-config")))
        name = exactValue(QStringLiteral("-config"), kDefaultConfigFile);
    return name;
}

QString ConfigStore::rootDir() const
{
    return value(QStringLiteral("-root"), value(QStringLiteral("ROOT_DIR"), QDir::homePath()));
}
