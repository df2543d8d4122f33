// Every field and button of the main window, an entry, the prompt window, the connection
// panel and the other windows has a name that assistive technology reads, and an entry's
// names tell its visible fields apart.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "bodyfixture.h"
#include "entryform.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "msgclient/tarvo.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "widgets/layoutframe.h"

namespace
{
// Fields and buttons an operator works with; the parts of a spin box or combo box are the box's.
bool isInteractive(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    if (p && (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)))
        return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

// Inside the toolkit's own dialogs the toolkit names its widgets.
bool inToolkitDialog(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<const QFileDialog *>(p) || qobject_cast<const QMessageBox *>(p))
            return true;
    return false;
}

// A button is named by its text unless it has a name of its own; a field needs one of its own
// (a combo box's accessible text on this platform is its current value).
QString accessibleName(QWidget *w)
{
    if (!w->accessibleName().trimmed().isEmpty() || !qobject_cast<QAbstractButton *>(w))
        return w->accessibleName().trimmed();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString describe(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p; p = p->parentWidget())
        path.prepend(QString::fromLatin1(p->metaObject()->className()) + u':' + p->objectName());
    return path.join(u'/');
}

QList<QWidget *> interactiveWidgets(QWidget *root)
{
    QList<QWidget *> found;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all)
        if (isInteractive(w) && !inToolkitDialog(w))
            found.append(w);
    return found;
}
} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyFieldAndButtonIsNamed_data();
    void everyFieldAndButtonIsNamed();
    void entryNamesTellTheVisibleFieldsApart();
    void blockNodesAreNamedByTheirPlace();
    void comboBoxesAreLabelledWithTheirName();

private:
    ScheduleEdit *entryWithNodes(int blocks);
    std::unique_ptr<Body> m_body;
};

void TestAccessibleNames::initTestCase()
{
    QVERIFY(setUpBodyTables());
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
}

void TestAccessibleNames::init()
{
    m_body = std::make_unique<Body>();
}

void TestAccessibleNames::cleanup()
{
    m_body.reset();
}

ScheduleEdit *TestAccessibleNames::entryWithNodes(int blocks)
{
    m_body->findChild<QAbstractButton *>(QStringLiteral("NewAtBottom"))->click();
    ScheduleEdit *entry = formOf(m_body->schedule().last());
    entry->Blocks->setValue(blocks);
    return entry;
}

void TestAccessibleNames::everyFieldAndButtonIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("atLeast"); // interactive widgets the walk must meet
    QTest::newRow("main window with an entry") << "main" << 40;
    QTest::newRow("an entry alone") << "entry" << 30;
    QTest::newRow("connection panel") << "tarvo" << 5;
    QTest::newRow("prompt window with a prompt") << "prompter" << 1;
    QTest::newRow("log window") << "log" << 4;
    QTest::newRow("cut buffer with an entry") << "cutbuffer" << 30;
}

void TestAccessibleNames::everyFieldAndButtonIsNamed()
{
    QFETCH(QString, window);
    QFETCH(int, atLeast);
    ScheduleEdit *entry = entryWithNodes(4);
    QWidget *root = m_body.get();
    if (window == "entry") {
        root = entry;
    } else if (window == "tarvo") {
        root = m_body->tarvo();
    } else if (window == "prompter") {
        m_body->prompter()->addPrompt(QStringLiteral("Change the gases."), PromptICGases);
        root = m_body->prompter();
    } else if (window == "log") {
        root = m_body->logArea();
    } else if (window == "cutbuffer") {
        ScheduleEntry *cut = entry->entry();
        emit entry->cut();
        formOf(cut); // the window shows it: its form is built, the window being hidden
        root = m_body->cutBufferWindow();
    }
    const QList<QWidget *> widgets = interactiveWidgets(root);
    QVERIFY2(widgets.size() >= atLeast, qPrintable(QString::number(widgets.size())));
    QStringList unnamed;
    for (QWidget *w : widgets)
        if (accessibleName(w).isEmpty())
            unnamed << describe(w);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

void TestAccessibleNames::entryNamesTellTheVisibleFieldsApart()
{
    m_body->show();
    ScheduleEdit *entry = entryWithNodes(3);
    QMap<QString, QString> seen;
    QStringList twice;
    for (QWidget *w : interactiveWidgets(entry)) {
        if (!w->isVisibleTo(entry))
            continue;
        const QString name = accessibleName(w);
        if (seen.contains(name))
            twice << name + QStringLiteral(": ") + seen.value(name) + QStringLiteral(", ") +
                         describe(w);
        seen.insert(name, describe(w));
    }
    QVERIFY2(seen.size() > 30, qPrintable(QString::number(seen.size())));
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u'\n')));
}

void TestAccessibleNames::blockNodesAreNamedByTheirPlace()
{
    ScheduleEdit *entry = entryWithNodes(3);
    for (OneBlocks *set : {entry->quickBlocks(), entry->stepBlocks()}) {
        OneBlock *second = set->node(1);
        QVERIFY(second);
        QCOMPARE(accessibleName(second->StartPos), QStringLiteral("Start position of node 2"));
        QCOMPARE(accessibleName(second->Points), QStringLiteral("Point count of node 2"));
        QCOMPARE(accessibleName(second->Delta), QStringLiteral("Step of node 2"));
        QCOMPARE(accessibleName(set->node(3)->StartPos),
                 QStringLiteral("Start position of node 4"));
    }
}

// Assistive technology on this platform reads a combo box as its current value and finds what it
// is through the caption that labels it: the caption carries the box's name.
void TestAccessibleNames::comboBoxesAreLabelledWithTheirName()
{
    ScheduleEdit *entry = entryWithNodes(2);
    const QList<QComboBox *> boxes = entry->findChildren<QComboBox *>();
    QCOMPARE(boxes.size(), 8);
    const QList<QLabel *> labels = entry->findChildren<QLabel *>();
    for (QComboBox *box : boxes) {
        QLabel *caption = nullptr;
        for (QLabel *l : labels)
            if (l->buddy() == box)
                caption = l;
        QVERIFY2(caption, qPrintable(box->objectName()));
        QCOMPARE(caption->accessibleName(), box->accessibleName());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        const auto labelledBy = iface->relations(QAccessible::Label);
        QVERIFY2(!labelledBy.isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(labelledBy.first().first->text(QAccessible::Name), box->accessibleName());
    }
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
