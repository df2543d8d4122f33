// An entry form and a lone entry model, fed the same rows and the same edits (the form through
// its widgets, as the operator and the list make them), must agree on everything a reader of
// an entry sees: its row, errors, warnings, field colours, blocks and derived values.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "entryfixture.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

// Each test drives a ScheduleEdit, called w, and a ScheduleEntry, called m, side by side and calls
// compare() after the changes. Neither side is judged against fixed values: a behaviour altered in
// both alike passes, one altered in only one of them fails.
class TestEntryEquivalence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void edits_data();
    void edits();

private:
    // Holds the block files written by initTestCase() as well as those saved by the edit scripts,
    // and is removed with the test object.
    QTemporaryDir m_dir;
};

namespace
{
QWidget *fieldWidget(ScheduleEdit &w, EntryField field)
{
    // Indexed by the number of the field, so the order must be that of EntryField: HolderNo is 0,
    // BlockUnit 17, Exec 18. A field added to the enum needs its widget at the same place here and
    // its name at the same place in fieldNamed().
    QWidget *const fields[] = {w.HolderNo,     w.SampleId,     w.Comment,      w.RefSample,
                               w.DataFile,     w.TargetElm,    w.TargetCore,   w.MeasDark,
                               w.Tuning,       w.MonoCrystal,  w.ScanType,     w.MeasMode,
                               w.BlockDefType, w.StdBlockType, w.BlockDefFile, w.MeasTimes,
                               w.Blocks,       w.BlockUnit,    w.Exec};
    return fields[int(field)];
}

EntryField fieldNamed(const QString &name)
{
    static const QStringList names{"HolderNo",     "SampleId",     "Comment",      "RefSample",
                                   "DataFile",     "TargetElm",    "TargetCore",   "MeasDark",
                                   "Tuning",       "MonoCrystal",  "ScanType",     "MeasMode",
                                   "BlockDefType", "StdBlockType", "BlockDefFile", "MeasTimes",
                                   "Blocks",       "BlockUnit",    "Exec"};
    const int i = int(names.indexOf(name));
    // A misspelt name in a script stops the program here; cast to a field, the -1 would index in
    // front of the widget table.
    if (i < 0)
        qFatal("no field %s", qPrintable(name));
    return EntryField(i);
}

QLineEdit *nodeField(const OneBlocks *set, int k, int part)
{
    OneBlock *node = set->node(k);
    // Parts are numbered as the model numbers them in editNode() and nodeMark(): 0 is the start, 1
    // the points, 2 the step.
    QLineEdit *const fields[] = {node->StartPos, node->Points, node->Delta};
    return fields[part];
}

QStringList csv(const QString &line)
{
    // Empty cells are kept, since a cell's place gives its meaning: "a,,b" yields three. Quotes
    // have no effect, so no test row may hold a comma inside a cell.
    return line.split(QLatin1Char(','));
}

// One step of an edit script, done to the form as the operator or the list would do it, and
// to the model as the form forwards it.
void apply(ScheduleEdit &w, ScheduleEntry &m, const QString &step, const QString &dir)
{
    // A step is an operation, usually a field or number, then the value. The value is joined again
    // from the remaining words, so "text MeasTimes 1 2" sets "1 2".
    const QStringList parts = step.split(QLatin1Char(' '));
    const QString &op = parts.at(0);
    const QString rest = parts.mid(2).join(QLatin1Char(' '));
    auto path = [&dir](const QString &name) { return dir + QLatin1Char('/') + name; };
    // "text" stands for a change made by the program and "type" for one made by the operator.
    // setText() emits no textEdited, so "type" sends it by hand and tells the model through
    // operatorEdited(). The casts are unchecked: a script must name a line edit here and a combo
    // box for "choice" and "pick".
    if (op == QLatin1String("text") || op == QLatin1String("type")) {
        const EntryField f = fieldNamed(parts.at(1));
        auto *edit = static_cast<QLineEdit *>(fieldWidget(w, f));
        edit->setText(rest);
        m.setText(f, rest);
        if (op == QLatin1String("type")) {
            emit edit->textEdited(edit->text());
            m.operatorEdited(f);
        }
    } else if (op == QLatin1String("finish")) {
        const EntryField f = fieldNamed(parts.at(1));
        // Nothing has keyboard focus in this test, so leaving the field is played by emitting the
        // signal.
        emit static_cast<QLineEdit *>(fieldWidget(w, f))->editingFinished();
        m.finishText(f);
    } else if (op == QLatin1String("choice") || op == QLatin1String("pick")) {
        const EntryField f = fieldNamed(parts.at(1));
        auto *box = static_cast<QComboBox *>(fieldWidget(w, f));
        const int idx = parts.at(2).toInt();
        box->setCurrentIndex(idx);
        m.setChoice(f, idx);
        // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user.
        // "choice" is thus the program's change, and "pick" adds the operator's part.
        if (op == QLatin1String("pick")) {
            emit box->activated(idx);
            m.operatorEdited(f);
        }
    } else if (op == QLatin1String("blocks")) {
        w.Blocks->setValue(parts.at(1).toInt());
        m.setBlocks(parts.at(1).toInt());
    } else if (op == QLatin1String("node")) {
        // Written as "node 1 2 7": node 1, part 2 (the step), text 7. The form edits the set that
        // its scan type selects.
        const int k = parts.at(1).toInt();
        const int part = parts.at(2).toInt();
        const QString text = parts.mid(3).join(QLatin1Char(' '));
        // The edit is taken, then the finding it answers goes (the model has no half-typed node).
        QLineEdit *edit = nodeField(w.selectedBlocks(), k, part);
        edit->setText(text);
        // setText() clears the modified flag, while real typing sets it. It is set by hand so that
        // the handler of editingFinished sees the field as an operator would leave it.
        edit->setModified(true);
        emit edit->editingFinished();
        emit edit->textEdited(text);
        // editNode() takes no set and works on the selected one, but a finding is filed under its
        // set as well, so the kind must be worked out from the scan type.
        const BlockSet::SetKind kind =
            m.choice(EntryField::ScanType) == 1 ? BlockSet::StepSet : BlockSet::QuickSet;
        m.editNode(k, part, text);
        m.operatorEditedNode({kind, k, part});
    } else if (op == QLatin1String("nodetype")) {
        // Typed, not yet left: the field's text is the node's, its position not yet taken.
        const int k = parts.at(1).toInt();
        const int part = parts.at(2).toInt();
        const QString text = parts.mid(3).join(QLatin1Char(' '));
        QLineEdit *edit = nodeField(w.selectedBlocks(), k, part);
        edit->setText(text);
        // Unlike "node", neither the modified flag nor editingFinished follows, so the form must
        // not take the text as a position yet.
        emit edit->textEdited(text);
        const BlockSet::SetKind kind =
            m.choice(EntryField::ScanType) == 1 ? BlockSet::StepSet : BlockSet::QuickSet;
        m.typeNode(kind, k, part, text);
        m.operatorEditedNode({kind, k, part});
    } else if (op == QLatin1String("rel")) {
        w.toRel();
        m.toRel();
    } else if (op == QLatin1String("abs")) {
        w.toAbs();
        m.toAbs();
    } else if (op == QLatin1String("exec")) {
        w.Exec->setChecked(parts.at(1) == QLatin1String("1"));
        m.setExec(parts.at(1) == QLatin1String("1"));
    } else if (op == QLatin1String("row")) {
        // Cuts off the leading "row " and splits the rest at commas only, because cells such as
        // "Def. User" contain spaces.
        const QStringList row = csv(step.mid(4));
        // Both calls change their entry and run once each inside the macro, so the results agree
        // and the rows are read in a single step.
        QCOMPARE(w.fromRow(row, 3), m.fromRow(row, 3));
    } else if (op == QLatin1String("validate")) {
        QCOMPARE(w.validate(), m.validate());
    } else if (op == QLatin1String("listwarn")) {
        w.setListWarnings({rest});
        m.setListWarnings({rest});
    } else if (op == QLatin1String("load")) {
        w.loadBlockFile(path(parts.at(1)));
        m.loadBlockFile(path(parts.at(1)));
    } else if (op == QLatin1String("save")) {
        // Both write the same file in turn: the field then names it in both.
        const QString name = path(parts.at(1));
        // Reads under the completed name, since a script may give a bare one such as "save out"
        // and the saved file then has another name.
        auto written = [&name] {
            QFile file(ScheduleEntry::completedBlockFileName(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        w.saveBlockFile(name);
        // Must be read before the model saves, because the model overwrites the same file.
        const QByteArray byForm = written();
        m.saveBlockFile(name);
        QCOMPARE(written(), byForm);
    } else {
        // QFAIL and QCOMPARE only return from this function. The caller has to ask
        // currentTestFailed() to learn that a step went wrong.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void compareNodes(const OneBlocks *theirs, const BlockSet &mine, const QString &what)
{
    QCOMPARE(mine.count(), theirs->count());
    QCOMPARE(mine.unit(), theirs->unit());
    QCOMPARE(mine.spacing(), theirs->spacing());
    // Runs to the largest node number and not to count(), so nodes beyond the blocks in use are
    // compared as well. They can come back into view when the number of blocks is raised.
    for (int k = 0; k <= mine.maximum(); ++k) {
        const OneBlock *node = theirs->node(k);
        const BlockNode &n = mine.node(k);
        const QString where = QStringLiteral("%1 node %2").arg(what).arg(k);
        QVERIFY2(n.startText == node->StartPos->text(),
                 qPrintable(where + ": " + n.startText + " vs " + node->StartPos->text()));
        QVERIFY2(n.pointsText == node->Points->text(), qPrintable(where));
        QVERIFY2(n.deltaText == node->Delta->text(), qPrintable(where));
        // NaN never equals itself, so two positions that are both NaN have to be accepted
        // separately.
        QVERIFY2(n.position == node->nodePosition() ||
                     (std::isnan(n.position) && std::isnan(node->nodePosition())),
                 qPrintable(where));
        QCOMPARE(n.relative, node->isRelative());
    }
}

void compare(ScheduleEdit &w, ScheduleEntry &m)
{
    QCOMPARE(m.toRow(), w.toRow());
    QCOMPARE(m.errors(), w.errors());
    QCOMPARE(m.warnings(), w.warnings());
    QCOMPARE(m.rowErrors(), w.rowErrors());
    QCOMPARE(m.rowWarnings(), w.rowWarnings());
    // Exec is the last field and is compared by itself further down. Every field before it is
    // checked for colour, and line edits and combo boxes also for their content; Blocks is a spin
    // box and fits neither cast, so its value too is compared below.
    for (int f = 0; f < int(EntryField::Exec); ++f) {
        const EntryField field = EntryField(f);
        QWidget *widget = fieldWidget(w, field);
        // The form keeps no mark to ask for, only the background it paints, so the model's mark is
        // turned into its colour first.
        QVERIFY2(markColour(m.mark(field)) == backgroundOf(widget),
                 qPrintable(widget->objectName()));
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            QCOMPARE(m.text(field), edit->text());
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            QCOMPARE(m.choice(field), box->currentIndex());
    }
    QCOMPARE(m.blocks(), w.Blocks->value());
    QCOMPARE(m.exec(), w.Exec->isChecked());
    // Both sets are compared whichever is selected, so an edit that strays into the hidden set is
    // caught at once and not only after the next change of scan type.
    const std::pair<BlockSet::SetKind, const OneBlocks *> sets[] = {
        {BlockSet::QuickSet, w.quickBlocks()}, {BlockSet::StepSet, w.stepBlocks()}};
    for (const auto &[kind, theirs] : sets) {
        for (int k = 0; k <= theirs->maximum(); ++k) {
            for (int part = 0; part < 3; ++part) {
                const QColor shown = backgroundOf(nodeField(theirs, k, part));
                QVERIFY2(markColour(m.nodeMark({kind, k, part})) == shown,
                         qPrintable(
                             QStringLiteral("set %1 node %2 part %3").arg(kind).arg(k).arg(part)));
            }
        }
    }
    compareNodes(w.quickBlocks(), m.quickBlocks(), QStringLiteral("quick"));
    compareNodes(w.stepBlocks(), m.stepBlocks(), QStringLiteral("step"));
    QCOMPARE(m.quickCount(), w.quickCount());
    QCOMPARE(m.stepCount(), w.stepCount());
    QCOMPARE(m.quickTimes(), w.quickTimes());
    QCOMPARE(m.stepTimes(), w.stepTimes());
    QCOMPARE(m.edgeEnergy(), w.edgeEnergy());
    QCOMPARE(m.targetZ(), w.targetZ());
    QCOMPARE(m.targetEdgeIndex(), w.targetEdgeIndex());
    QCOMPARE(m.autoEdgeIndex(), w.autoEdgeIndex());
    QCOMPARE(m.crystalIndex(), w.crystalIndex());
    QCOMPARE(m.crystalName(), w.crystalName());
    QCOMPARE(m.crystalSpacing(), w.crystalSpacing());
    QCOMPARE(m.crystalErrors(), w.crystalErrors());
    QCOMPARE(m.blockErrors(), w.blockErrors());
    QCOMPARE(m.currentBlockFileProblem(), w.currentBlockFileProblem());
    // Asks for five times even where an entry names fewer, so both sides must also agree on what
    // they return past the end of the list.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(m.measTime(k), w.measTime(k));
    QCOMPARE(m.hasErrors(), w.hasErrors());
    QCOMPARE(m.hasWarnings(), w.hasWarnings());
}

// Three blocks in eV. From column 18 on, each node takes three cells: start, points and step. The
// numbers fit together: 6912 + 18 x 10 = 7092, 7092 + 80 x 0.5 = 7132, and 7132 + 80 x 3.5 = 7412,
// the end node, whose last two cells are empty. The measuring times in column 15 are parted by
// spaces, as a comma would start a new cell.
const char *const UserRowFe =
    "3,Fe foil,user blocks,,Fefoil_K,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,2 1 2,3,eV,"
    "6912,18,10,7092,80,0.5,7132,80,3.5,7412,,";
} // namespace

namespace
{
// The handler that was active before quietBlockFileLines() was installed; messages that are not
// dropped go on to it.
QtMessageHandler g_handler = nullptr;

// Loading a bad block file logs each of its problems; both sides log the same.
void quietBlockFileLines(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    // Only warnings with this beginning are dropped. Any other message must still reach the test
    // log.
    if (type == QtWarningMsg && msg.startsWith(QLatin1String("Block file")))
        return;
    g_handler(type, context, msg);
}
} // namespace

void TestEntryEquivalence::initTestCase()
{
    g_handler = qInstallMessageHandler(quietBlockFileLines);
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
    // A block file of both scan types, and a measured data file beside it.
    QFile prm(m_dir.filePath(QStringLiteral("fixture.prm")));
    QVERIFY(prm.open(QIODevice::WriteOnly | QIODevice::Text));
    // Three sets in one file: lines without a prefix, quick lines (Q) and step lines (S). The step
    // nodes are written relative to the edge, such as R-200, so loading covers absolute and
    // relative positions.
    prm.write("N 2\nU 0\nB 0 8700 20 1\nB 1 8900 50 2\nB 2 9100 0 0\n"
              "QN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n"
              "SN 3\nSB 0 R-200 40 1\nSB 1 R-20 200 2\nSB 2 R100 90 4\nSB 3 R600 0 0\n");
    prm.close();
    QFile bad(m_dir.filePath(QStringLiteral("bad.prm")));
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Text));
    // Broken in several ways at once: counts that do not match the node lines or are missing,
    // words in place of numbers, a negative step and a huge number of points. Form and model must
    // report the same problems.
    bad.write("QN 14\nQB 0 100 0 -1\nQB 1 abc 5 x\nU 3\nSN\nSB 0 R-10 2000000 0\n");
    bad.close();
    QFile measured(m_dir.filePath(QStringLiteral("measured.dat")));
    QVERIFY(measured.open(QIODevice::WriteOnly | QIODevice::Text));
    // Begins with a data header instead of block lines and has a block count with no nodes after
    // it.
    measured.write("  9809  header\nQN 3\n");
    // Closing writes the buffered text out, so that the tests find complete files.
    measured.close();
}

void TestEntryEquivalence::rows_data()
{
    QTest::addColumn<QString>("row");
    QFile examples(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv"));
    QVERIFY(examples.open(QIODevice::ReadOnly | QIODevice::Text));
    int n = 0;
    while (!examples.atEnd()) {
        const QString line = QString::fromUtf8(examples.readLine()).trimmed();
        // Blank lines and # lines are skipped without being counted, so "example 2" is the second
        // data row and not the second line of the file.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            QTest::addRow("example %d", ++n) << line;
    }
    const QString fe = QString::fromLatin1(UserRowFe);
    QTest::newRow("user blocks") << fe;
    // Cuts at telling places: 6 drops the edge, 16 the block count, 17 the unit, 18 every node,
    // and 20 ends inside node 0, after its points. A cut of 0 leaves an empty line, which csv()
    // turns into a single empty cell.
    for (int cut : {0, 1, 6, 7, 12, 16, 17, 18, 20, 25, 28, 29})
        QTest::addRow("user blocks cut after %d columns", cut)
            << csv(fe).mid(0, cut).join(QLatin1Char(','));
    // An unusable word in nearly every column, so many findings arise from one row and their order
    // is compared too.
    QTest::newRow("bad choices") << "x,,,,,Qq,X9,maybe,?,Ge220,Slow,Both,Any,FULL,,abc,,parsec";
    QTest::newRow("count not a number") << "1,S,c,,f,Cu,K,N,N,-,Step,Trans,Def. User,XAFS,,1,zz,eV";
    // Built from the list of units itself, so a unit added there is tested without a change here.
    // Points and some steps are left empty on purpose, to cover cells that are present but blank.
    for (const QString &unit : Units::names()) {
        QTest::addRow("user blocks in %s", qPrintable(unit))
            << "2,S,c,,f,Cu,K,N,N,Si111,Step,Fluo,Def. User,XANES,,1 2,2," + unit +
                   ",R-100,,1,R0,,,R400";
    }
    // This row and the next hold the same angles on different crystals, so each must be turned
    // into energies with the spacing of its own crystal.
    QTest::newRow("angles on the second crystal")
        << "4,S,c,,f,Mo,K,-,-,Si311,Step,Trans,Def. User,XAFS,,1,2,deg,R0.5,10,,R0,20,,R-0.5,,";
    QTest::newRow("angles on the first crystal")
        << "4,S,c,,f,Mo,K,-,-,Si111,Step,Trans,Def. User,XAFS,,1,2,deg,R0.5,10,,R0,20,,R-0.5,,";
    // Here -1 stands in a column of angles, where it names no energy.
    QTest::newRow("deg out of reach")
        << "4,S,c,,f,Cu,K,-,-,Si111,Step,Trans,Def. User,XAFS,,1,1,deg,-1,10,,-1,,";
    // The element is given by its atomic number, 26 for Fe, in place of its symbol.
    QTest::newRow("element by number, edge by digit")
        << "5,S,c,,f,26,1,-,-,-,Quick,Fluo,Std.,EXAFS,,60,1,keV";
    QTest::newRow("quick scan standard XANES") << "6,S,c,,f,Zn,K,-,-,-,Q,T,S,XANES,,30,1,A";
    // The leading "@/" stands for the temporary directory and is replaced in rows().
    QTest::newRow("File entry with a block file")
        << "7,S,c,,f,Cu,K,-,-,-,Step,Trans,Def. File,XAFS,@/fixture.prm,1,3,eV";
    QTest::newRow("File entry with a bad block file")
        << "7,S,c,,f,Cu,K,-,-,-,Quick,Trans,Def. File,XAFS,@/bad.prm,1,1,eV";
    QTest::newRow("File entry with a measured file")
        << "7,S,c,,f,Cu,K,-,-,-,Quick,Trans,Def. File,XAFS,@/measured.dat,1,1,eV";
    QTest::newRow("texts outside Latin-1")
        << "8\u2460,S\u00e9,c\u4e00,,f\u2603,Cu,K,-,-,-,Quick,T,S,XAFS,,1,1,eV";
    // Huge, tiny, infinite and NaN starts, and an R with no number behind it. Overflow and NaN
    // must come out alike on both sides; compareNodes() allows for NaN.
    QTest::newRow("extreme node values")
        << "9,S,c,,f,Cu,K,-,-,-,Step,T,U,XAFS,,1,3,eV,R1e308,-1e-320,1e308,nan,5,inf,R,0,0,,,";
}

void TestEntryEquivalence::rows()
{
    QFETCH(QString, row);
    row.replace(QStringLiteral("@/"), m_dir.path() + QLatin1Char('/'));
    ScheduleEdit w;
    ScheduleEntry m;
    // Two fresh entries must agree before a row is read, or a later difference could not be blamed
    // on the reading.
    compare(w, m);
    QCOMPARE(w.fromRow(csv(row), 2), m.fromRow(csv(row), 2));
    compare(w, m);
    // A copy through the row, taking over what reading the original found.
    ScheduleEdit wc;
    ScheduleEntry mc;
    wc.fromRow(w.toRow());
    mc.fromRow(m.toRow());
    // toRow() gives the values an entry holds now, so a copy made from it has not itself met the
    // bad cells of the first row. The findings are handed over after the copy's own reading.
    wc.takeRowFindingsOf(w);
    mc.takeRowFindingsOf(m);
    compare(wc, mc);
    // What the engine does with a File entry just before it sends the blocks.
    w.loadBlockFile(w.BlockDefFile->text());
    m.loadBlockFile(m.text(EntryField::BlockDefFile));
    compare(w, m);
}

void TestEntryEquivalence::edits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("new entry") << QStringList{};
    // Goes to and fro between the scan types after changing the block count and the times, so what
    // each type keeps for itself, and what it gets back on return, is compared at every swap.
    QTest::newRow("scan type swap") << QStringList{
        "choice ScanType 1", "blocks 3",          "text MeasTimes 2,2,2", "choice ScanType 0",
        "choice ScanType 1", "choice MeasMode 1", "choice ScanType 0"};
    QTest::newRow("swap with bad times") << QStringList{"text MeasTimes abc", "finish MeasTimes",
                                                        "choice ScanType 1", "choice ScanType 0"};
    // Validates while the field already reads Mo but has not been left, so both must deal alike
    // with a text that is newer than the target they last took.
    QTest::newRow("target typed and left") << QStringList{
        "text TargetElm Fe", "finish TargetElm", "text TargetCore l2", "finish TargetCore",
        "text TargetElm Mo", "validate",         "finish TargetElm"};
    QTest::newRow("unknown element") << QStringList{"text TargetElm Qq", "finish TargetElm",
                                                    "text TargetElm 30", "finish TargetElm"};
    // The crystal is changed while degrees are shown (unit 3) and again after the return to eV
    // (unit 0), so angle texts have to follow the new spacing while the energies stay put.
    QTest::newRow("every unit, relative and absolute") << QStringList{"choice ScanType 1",
                                                                      "choice BlockUnit 1",
                                                                      "rel",
                                                                      "choice BlockUnit 2",
                                                                      "abs",
                                                                      "choice BlockUnit 3",
                                                                      "rel",
                                                                      "choice MonoCrystal 2",
                                                                      "choice BlockUnit 0",
                                                                      "choice MonoCrystal 0"};
    // Raises the blocks to 6, sets the last node, then drops to 2, so edited nodes fall out of use
    // yet are still compared. In degrees, -1 names no energy, and the "nodetype" steps leave texts
    // standing that have not been taken as positions when validation or a change of unit comes.
    QTest::newRow("user blocks edited")
        << QStringList{"choice ScanType 1",  "choice BlockDefType 2",
                       "node 0 0 8500",      "node 0 1 33",
                       "node 1 0 R-10",      "node 1 2 7",
                       "node 4 0 R+900",     "node 2 1 0",
                       "validate",           "blocks 6",
                       "node 6 0 12000",     "validate",
                       "blocks 2",           "validate",
                       "choice BlockUnit 3", "node 1 0 -1",
                       "validate",           "nodetype 0 1 0",
                       "validate",           "nodetype 1 0 R5",
                       "choice BlockUnit 0", "nodetype 1 2 abc",
                       "finish MeasTimes"};
    // Changes the standard block type both while user blocks are chosen and while standard ones
    // are.
    QTest::newRow("standard sets taken as user blocks")
        << QStringList{"choice ScanType 1",     "choice BlockDefType 2", "choice StdBlockType 1",
                       "choice StdBlockType 2", "choice BlockDefType 0", "choice StdBlockType 1",
                       "choice BlockDefType 2"};
    // Loads the same file first as a quick scan and then as a step scan, so each set of the file
    // is used. It then saves in eV and in degrees, and ends with a bad, a measured and an absent
    // file, each loaded over blocks that were good before.
    QTest::newRow("block file loaded and saved")
        << QStringList{"choice BlockDefType 1",
                       "text BlockDefFile " + m_dir.filePath("fixture.prm"),
                       "finish BlockDefFile",
                       "load fixture.prm",
                       "choice ScanType 1",
                       "load fixture.prm",
                       "save out",
                       "choice BlockUnit 3",
                       "save deg",
                       "load bad.prm",
                       "validate",
                       "load measured.dat",
                       "load absent.prm"};
    // The row has a bad dark setting, crystal and unit, and stops after the points of node 0
    // although it announces two blocks. The later steps use "type", "pick" and "node" because only
    // an operator's edit answers a finding; with "text" or "choice" the model would not be told of
    // one.
    QTest::newRow("row findings edited away") << QStringList{
        "row 1,S,c,,f,Cu,K,maybe,N,Ge9,Step,Trans,Def. User,XAFS,,1,2,parsec,8700,10",
        "type HolderNo 2",
        "pick MeasDark 1",
        "node 2 0 9300",
        "type TargetElm Cu",
        "pick MonoCrystal 0",
        "pick BlockUnit 1",
        "pick BlockUnit 0",
        "node 0 2 5"};
    // The row ends with the element, so the edge is a missing cell and not an empty one. Typing in
    // it, and then in a field the row did contain, must clear the same findings on both sides.
    QTest::newRow("row cut before the edge, then typed") << QStringList{
        "row 1,S,c,,f,Fe", "type TargetCore k", "finish TargetCore", "type SampleId x"};
    QTest::newRow("list warnings and exec") << QStringList{"listwarn the same data file twice",
                                                           "validate",
                                                           "exec 0",
                                                           "listwarn",
                                                           "validate",
                                                           "exec 1"};
    // Compared right after the text is set and again after the field is left, so the model must
    // match what the line edit gives back at both moments.
    QTest::newRow("line breaks typed") << QStringList{"text Comment a\nb", "finish Comment",
                                                      "text DataFile x\r\ny", "finish DataFile"};
    // Reads three rows into the same pair, from three step blocks to a quick scan to four step
    // blocks, so anything left over from the row before shows up. The two swaps at the end bring
    // the set that was hidden back into use.
    QTest::newRow("rows over rows")
        << QStringList{QStringLiteral("row ") + QString::fromLatin1(UserRowFe),
                       "row 2,S,c,,f,Cu,K,-,-,-,Quick,Trans,Std.,XANES,,5,1,keV",
                       "row 2,S,c,,f,Zn,K,-,-,-,Step,Trans,Def. "
                       "User,XAFS,,1,4,eV,R-200,10,,R0,10,,R100,10,,R300,10,,R900",
                       "choice ScanType 0", "choice ScanType 1"};
}

void TestEntryEquivalence::edits()
{
    QFETCH(QStringList, steps);
    ScheduleEdit w;
    ScheduleEntry m;
    for (const QString &step : std::as_const(steps)) {
        apply(w, m, step, m_dir.path());
        // Stops at the first failing step and names it. Without this the script would run on with
        // two entries that already differ, and the later messages would hide the cause.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("at step ") + step));
        // Comparing after every step, not just at the end, catches differences that a later step
        // would cover up again.
        compare(w, m);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step ") + step));
    }
}

QTEST_MAIN(TestEntryEquivalence)
#include "tst_entryequivalence.moc"
