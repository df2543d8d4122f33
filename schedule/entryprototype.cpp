// A new schedule entry is a copy of the one built for the tables in use: building one runs
// every reaction of the form.
#include <QVector>
#include <algorithm>
#include <iterator>
#include <memory>

#include "config/tables.h"
#include "schedule/entryscope.h"
#include "schedule/scheduleentry.h"

namespace
{
// What a new entry's values depend on: the configured tables and the element table. Copies
// are held, so data that is still shared with them is the same data.
struct EntryInputs {
    QStringList choices[6];
    QVector<CrystalDef> crystals;
    QMap<QString, aAtom> bySymbol;
    QMap<int, aAtom> byNumber;
    QStringList edgeNames;
    // The texts of a validation follow the translation in use.
    QString probeText;

    static EntryInputs current()
    {
        const ConfiguredTables &tables = ConfiguredTables::instance();
        const XrayDataBase &db = XrayDataBase::instance();
        return {{tables.dark.displayNames(), tables.tune.displayNames(),
                 tables.scanType.displayNames(), tables.measMode.displayNames(),
                 tables.blkSetup.displayNames(), tables.stdType.displayNames()},
                tables.crystals.crystals(),
                db.bySymbol(),
                db.byNumber(),
                db.edgeNames(),
                EntryTexts::tr("Holder No. must be specified.")};
    }
    bool sameAs(const EntryInputs &o) const
    {
        for (int i = 0; i < 6; ++i) {
            if (!choices[i].isSharedWith(o.choices[i]))
                return false;
        }
        return crystals.isSharedWith(o.crystals) && bySymbol.isSharedWith(o.bySymbol) &&
               byNumber.isSharedWith(o.byNumber) && edgeNames.isSharedWith(o.edgeNames) &&
               probeText == o.probeText;
    }
};

struct Prototype {
    EntryInputs inputs;
    std::unique_ptr<ScheduleEntry> entry;
};
} // namespace

// Building an entry runs every reaction of the form; a new entry is a copy of the one built
// last for the same tables in the same thread.
ScheduleEntry::ScheduleEntry(QObject *parent) : ScheduleEntry(prototype(), parent) {}

const ScheduleEntry &ScheduleEntry::prototype()
{
    thread_local Prototype prototype;
    EntryInputs inputs = EntryInputs::current();
    if (!prototype.entry || !prototype.inputs.sameAs(inputs)) {
        prototype.entry.reset(new ScheduleEntry(BuildTag()));
        prototype.inputs = std::move(inputs);
    }
    return *prototype.entry;
}

// The block sets are copied at once rather than built and then replaced.
ScheduleEntry::ScheduleEntry(const ScheduleEntry &prototype, QObject *parent)
    : QObject(parent), m_quick(prototype.m_quick), m_step(prototype.m_step)
{
    takeValuesOf(prototype);
}

ScheduleEntry::ScheduleEntry(BuildTag)
{
    build();
}

void ScheduleEntry::takeValuesOf(const ScheduleEntry &o)
{
    m_texts = o.m_texts;
    std::copy(std::begin(o.m_choices), std::end(o.m_choices), std::begin(m_choices));
    m_blocks = o.m_blocks;
    m_exec = o.m_exec;
    m_quick = o.m_quick;
    m_step = o.m_step;
    m_setsBuilt = o.m_setsBuilt;
    m_spacing = o.m_spacing;
    m_quickCount = o.m_quickCount;
    m_stepCount = o.m_stepCount;
    m_quickTimes = o.m_quickTimes;
    m_stepTimes = o.m_stepTimes;
    m_rowFindings = o.m_rowFindings;
    m_listWarnings = o.m_listWarnings;
    m_loadWarnings = o.m_loadWarnings;
    m_errors = o.m_errors;
    m_warnings = o.m_warnings;
    std::copy(std::begin(o.m_marks), std::end(o.m_marks), std::begin(m_marks));
    std::copy(&o.m_nodeMarks[0][0][0],
              &o.m_nodeMarks[0][0][0] + sizeof m_nodeMarks / sizeof(FieldMark),
              &m_nodeMarks[0][0][0]);
    m_building = o.m_building;
}
