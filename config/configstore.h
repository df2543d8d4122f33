#pragma once
// The process-wide key/value store of settings: command-line options and configuration-file
// lines, in the order they were entered. Filled once at start-up, read-only afterwards (reads
// from any thread need no lock then).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class ConfigStore
{
public:
    // One configuration-file line or one command-line option.
    struct Entry {
        QString key;      // as written ("-c", "TARVO_PORT", "crystal")
        QString upperKey; // key.toUpper()
        QString value;    // first item after the key, "" when none
        QString rest;     // everything after the key, leading white space included
    };

    ConfigStore() = default;

    // The one store of the process; tests build their own instances instead.
    static ConfigStore &instance();

    // Enters every option ("-x ...") of the argument vector, argv[0] included.
    void parseArgs(int argc, const char *const *argv);
    void parseArgs(const QStringList &args);

    // Reads a configuration file with its includes; false when the file itself cannot be
    // opened (a missing include only writes a diagnostic). A file that is already being read
    // (an include cycle) is skipped with a diagnostic.
    bool readFile(const QString &fileName);

    void set(const QString &key, const QString &value, const QString &rest);

    // Case-insensitive lookup; the last entry wins.
    QString value(const QString &key, const QString &defaultValue = QString()) const;
    // Case-sensitive lookup; the last entry wins.
    QString exactValue(const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &key) const;
    // The rests of every entry whose key matches case-insensitively, in entry order.
    QStringList rests(const QString &key) const;

    const QVector<Entry> &history() const { return m_history; }

    // The configuration file start-up reads: "config.cfg", else "-c", else "-config".
    QString configFileName() const;
    // Root of the file dialogs: "-root", else ROOT_DIR, else the home directory.
    QString rootDir() const;

private:
    struct Slot {
        QString value;
        QString rest;
    };
    bool readFileNested(const QString &fileName, QStringList &reading);

    QVector<Entry> m_history;
    QHash<QString, Slot> m_exact;
    QHash<QString, Slot> m_folded;
    QHash<QString, QStringList> m_rests; // by upper-cased key
};
