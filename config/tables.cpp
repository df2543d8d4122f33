#include "config/tables.h"

#include "config/configstore.h"
#include "text/textutil.h"

#include <QDebug>

#include <cmath>

double configDouble(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok); // QString::toDouble always reads the C locale
    return ok && std::isfinite(v) ? v : 0.0;
}

int configInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

namespace
{
// The items of a configuration rest. White space after the last item is no item: an empty
// token would make an empty cell select that choice. Returns false when there was some.
bool restItems(QString remaining, QStringList &items)
{
    while (!remaining.isEmpty()) {
        if (remaining.trimmed().isEmpty())
            return false;
        QString item;
        remaining = nextItem(remaining, item);
        items << item;
    }
    return true;
}
} // namespace

void ChoiceTable::add(const QString &rest)
{
    QStringList tokens;
    if (!restItems(rest, tokens))
        m_notes << QStringLiteral("choice %1 (\"%2\"): the blank after its last token is ignored")
                       .arg(m_names.size())
                       .arg(tokens.value(0));
    m_names << (tokens.isEmpty() ? QString() : tokens.first());
    for (QString &token : tokens)
        token = token.toUpper();
    m_tokens << tokens;
}

int ChoiceTable::indexOf(const QString &text, bool *found) const
{
    const QString upper = text.toUpper();
    for (int i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i].contains(upper)) {
            if (found)
                *found = true;
            return i;
        }
    }
    if (found)
        *found = false;
    return 0;
}

void CrystalTable::add(const QString &rest)
{
    CrystalDef crystal;
    QString spacing, lower, upper;
    QString remaining = nextItem(rest, crystal.name);
    remaining = nextItem(remaining, spacing);
    remaining = nextItem(remaining, lower);
    remaining = nextItem(remaining, upper);
    if (!restItems(remaining, crystal.acceptedNames))
        m_notes << QStringLiteral("crystal %1 (\"%2\"): the blank after its last name is ignored")
                       .arg(m_crystals.size())
                       .arg(crystal.name);
    crystal.acceptedNames << crystal.name;
    crystal.spacing = configDouble(spacing);
    crystal.lower = configDouble(lower);
    crystal.upper = configDouble(upper);
    if (crystal.upper > m_upperLimit)
        m_upperLimit = crystal.upper;
    m_crystals << crystal;
}

int CrystalTable::indexOfName(const QString &name) const
{
    for (int i = 0; i < m_crystals.size(); ++i) {
        if (m_crystals[i].acceptedNames.contains(name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

const CrystalDef *CrystalTable::byName(const QString &name) const
{
    const int i = indexOfName(name);
    return i < 0 ? nullptr : &m_crystals.at(i);
}

void MeasModeCodeTable::add(const QString &rest)
{
    QString mode, code;
    nextItem(nextItem(rest, mode), code);
    MeasModeCode row;
    row.mode = (mode == u"F" || mode == u"Fluo" || mode == u"1") ? 1 : 0;
    row.code = configInt(code);
    m_rows << row;
}

int MeasModeCodeTable::codeFor(int measMode) const
{
    for (const MeasModeCode &row : m_rows) {
        if (row.mode == measMode)
            return row.code;
    }
    return 0;
}

void ModeTable::add(const QString &rest)
{
    QString number, first, second;
    nextItem(nextItem(nextItem(rest, number), first), second);
    ModeRange range;
    range.number = configInt(number);
    range.lower = configDouble(first);
    range.upper = configDouble(second);
    if (range.lower > range.upper)
        std::swap(range.lower, range.upper);
    m_rows << range;
}

int ModeTable::indexFor(double energyEv) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].lower <= energyEv && energyEv <= m_rows[i].upper)
            return i;
    }
    return m_defaultIndex;
}

int ConfiguredTables::measModeCode(int scanType, int measMode) const
{
    switch (scanType) {
    case 0:
        return quickCodes.codeFor(measMode);
    case 1:
        return stepCodes.codeFor(measMode);
    default:
        return 0;
    }
}

const ChoiceTable *ConfiguredTables::choiceTable(const QString &key) const
{
    const QString upper = key.toUpper();
    if (upper == u"DARK")
        return &dark;
    if (upper == u"TUNE")
        return &tune;
    if (upper == u"SCAN_TYPE")
        return &scanType;
    if (upper == u"MEAS_MODE")
        return &measMode;
    if (upper == u"BLK_SETUP")
        return &blkSetup;
    if (upper == u"STD_TYPE")
        return &stdType;
    return nullptr;
}

namespace
{
// A default that names no row is kept (its users check hasRow()), but said once at start-up.
void readDefaultIndex(ModeTable &modes, const ConfigStore &config, const QString &key,
                      const QString &tableKey)
{
    modes.setDefaultIndex(configInt(config.value(key, QStringLiteral("0"))));
    if (modes.count() > 0 && !modes.hasRow(modes.defaultIndex()))
        qDebug().noquote() << QStringLiteral("%1 %2 names no row of the %3 table (%4 rows)")
                                  .arg(key)
                                  .arg(modes.defaultIndex())
                                  .arg(tableKey)
                                  .arg(modes.count());
}
} // namespace

ConfiguredTables ConfiguredTables::fromConfig(const ConfigStore &config)
{
    ConfiguredTables t;
    for (const QString &rest : config.rests(QStringLiteral("Crystal")))
        t.crystals.add(rest);

    const std::pair<const char *, ChoiceTable *> choices[] = {
        {"DARK", &t.dark},          {"TUNE", &t.tune},          {"SCAN_TYPE", &t.scanType},
        {"MEAS_MODE", &t.measMode}, {"BLK_SETUP", &t.blkSetup}, {"STD_TYPE", &t.stdType},
    };
    for (const auto &[key, table] : choices) {
        for (const QString &rest : config.rests(QString::fromLatin1(key)))
            table->add(rest);
        for (const QString &note : table->notes())
            qDebug().noquote() << key << note;
    }
    for (const QString &note : t.crystals.notes())
        qDebug().noquote() << "Crystal" << note;

    t.quickCodes.clear();
    for (const QString &rest : config.rests(QStringLiteral("Q_MEAS_MODE")))
        t.quickCodes.add(rest);
    t.stepCodes.clear();
    for (const QString &rest : config.rests(QStringLiteral("S_MEAS_MODE")))
        t.stepCodes.add(rest);

    for (const QString &rest : config.rests(QStringLiteral("HOCMode")))
        t.hocModes.add(rest);
    readDefaultIndex(t.hocModes, config, QStringLiteral("DefaultHOCMode"),
                     QStringLiteral("HOCMode"));
    for (const QString &rest : config.rests(QStringLiteral("MonoMode")))
        t.monoModes.add(rest);
    readDefaultIndex(t.monoModes, config, QStringLiteral("DefaultMonoMode"),
                     QStringLiteral("MonoMode"));
    return t;
}

namespace
{
ConfiguredTables &processTables()
{
    static ConfiguredTables tables;
    return tables;
}
} // namespace

const ConfiguredTables &ConfiguredTables::instance()
{
    return processTables();
}

void ConfiguredTables::setInstance(const ConfiguredTables &tables)
{
    processTables() = tables;
}
