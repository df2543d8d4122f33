// Every coloured state of the window stays readable under a light and a dark desktop palette:
// each background the program sets comes with a text colour of at least 4.5 : 1 against it.
#include <QApplication>
#include <QComboBox>

#include "mainframe/entrylook.h"
#include "msgclient/connectstat.h"

#include "../contrast.h"
#include "bodytestcase.h"

namespace
{
// A dark desktop theme as a toolkit style hands it over: light text on dark grounds.
QPalette darkPalette()
{
    // The two grounds carry the same near-white text: by the WCAG formula 0xee on 0x35 gives about
    // 10.6 : 1 and 0xee on 0x2a about 12.4 : 1. A failure in the dark row therefore points to a
    // colour set elsewhere, not to these pairs.
    QPalette p;
    const QColor ground(0x35, 0x35, 0x35), field(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, field);
    p.setColor(QPalette::AlternateBase, ground);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, ground);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, field);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

// Compared with >=, so a ratio of exactly 4.5 passes.
constexpr double LeastContrast = 4.5;
} // namespace

// Runs every check once per desktop palette. Each _data() slot calls palettes() for the two rows,
// init() sets the row's palette and builds the window under it, and the test puts widgets into
// their states and hands them to checkReadable(). A new check needs its own _data() slot calling
// palettes(), or it runs under the desktop's palette alone.
class TestPaletteContrast : public BodyTestCase
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void init();
    void cleanup();

    void entryStates_data() { palettes(); }
    void entryStates();
    void fieldMarks_data() { palettes(); }
    void fieldMarks();
    void lamps_data() { palettes(); }
    void lamps();
    void connectionStates_data() { palettes(); }
    void connectionStates();
    void logDisplay_data() { palettes(); }
    void logDisplay();

private:
    void palettes();
    // Every enabled widget in `top` that paints text is readable on its own background.
    void checkReadable(QWidget *top, const QString &what);
    // The palette found before a row changed it. cleanup() puts it back, so that the next init()
    // doesn't take the dark one for the desktop's.
    QPalette m_desktop;
};

void TestPaletteContrast::palettes()
{
    // init() chooses by the row's tag, not by this column, so the tag "dark" must stay as spelled
    // there. Qt Test wants a column before the first row.
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestPaletteContrast::init()
{
    m_desktop = QApplication::palette();
    // The QByteArray makes this a comparison of text rather than of two pointers.
    const bool dark = QTest::currentDataTag() == QByteArray("dark");
    // Set before the body is built, so that colours worked out during construction already see
    // this palette.
    QApplication::setPalette(dark ? darkPalette() : m_desktop);
    setUpBody();
    m_body->show();
}

void TestPaletteContrast::cleanup()
{
    // The window goes first, so that it doesn't get the palette change below.
    tearDownBody();
    QApplication::setPalette(m_desktop);
}

void TestPaletteContrast::checkReadable(QWidget *top, const QString &what)
{
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    // findChildren() returns descendants only; a lamp passed as `top` would otherwise not be
    // checked itself.
    widgets.prepend(top);
    for (QWidget *w : std::as_const(widgets)) {
        // The casts accept subclasses too: a QPushButton or a QCheckBox counts as a
        // QAbstractButton.
        const bool paintsText = qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) ||
                                qobject_cast<QAbstractButton *>(w) ||
                                qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w);
        // A widget inside a disabled parent counts as disabled as well. Hidden widgets are still
        // checked.
        if (!paintsText || !w->isEnabled())
            continue;
        const double ratio = contrastOf(w);
        // A failure leaves this function only: the remaining widgets are skipped, but the calling
        // test goes on to its next state.
        QVERIFY2(ratio >= LeastContrast,
                 qPrintable(QStringLiteral("%1: %2 \"%3\" has a contrast of %4 : 1")
                                .arg(what, QString::fromLatin1(w->metaObject()->className()),
                                     w->objectName())
                                .arg(ratio, 0, 'f', 2)));
    }
}

void TestPaletteContrast::entryStates()
{
    ScheduleEntry *e = addAtBottom(QStringLiteral("A"));
    using S = RunProgress::EntryState;
    const std::pair<S, const char *> states[] = {{S::NotRun, "not run"},
                                                 {S::Measuring, "measuring"},
                                                 {S::EndedWell, "ended well"},
                                                 {S::EndedWithError, "error"},
                                                 {S::Stopped, "stopped"}};
    // One form passes through all the states, so each look also has to replace the colours of the
    // one before.
    for (const auto &[state, name] : states) {
        EntryLook::apply(form(e), state);
        checkReadable(form(e), QString::fromLatin1(name));
    }
}

void TestPaletteContrast::fieldMarks()
{
    // An error (no holder), a warning (two entries, one data file) and the marked buttons.
    ScheduleEntry *a = addAtBottom(QStringLiteral("A"), QString());
    ScheduleEntry *b = addAtBottom(QStringLiteral("B"));
    form(b)->DataFile->setText(a->text(EntryField::DataFile));
    // setText() doesn't emit editingFinished, so it is emitted here as if the operator had left
    // the field.
    emit form(b)->DataFile->editingFinished();
    // Without the marks the contrast checks would pass on plain fields and prove nothing.
    QVERIFY(a->hasErrors());
    QVERIFY(b->hasWarnings());
    checkReadable(form(a), QStringLiteral("entry with an error"));
    checkReadable(form(b), QStringLiteral("entry with a warning"));
    checkReadable(m_body.get(), QStringLiteral("main window"));
}

void TestPaletteContrast::lamps()
{
    ExecCtrl *panel = m_body->execCtrl();
    // The cast needs the lamps numbered from 0 to LampCount - 1 without gaps.
    for (int l = 0; l < ExecCtrl::LampCount; ++l) {
        for (bool on : {true, false}) {
            panel->setLamp(ExecCtrl::Lamp(l), on);
            checkReadable(panel->lamp(ExecCtrl::Lamp(l)),
                          QStringLiteral("lamp %1 %2").arg(l).arg(on ? "on" : "off"));
        }
    }
    // Each lamp was switched off last, so the window is checked with all of them off.
    checkReadable(m_body.get(), QStringLiteral("main window"));
}

void TestPaletteContrast::connectionStates()
{
    QWidget panel;
    auto *label = new QLabel(QStringLiteral("state"), &panel);
    auto *button = new QPushButton(QStringLiteral("button"), &panel);
    // Declared after the panel, hence destroyed before it, while the label and button still exist.
    ConnectStat stat;
    stat.attach(label, button);
    for (int state : {0, 1, 2}) {
        stat.setState(state);
        checkReadable(&panel, QStringLiteral("connection state %1").arg(state));
    }
}

void TestPaletteContrast::logDisplay()
{
    // Its lines are black, red and blue: they need the light page they were chosen for.
    LogArea *log = m_body->logArea();
    QVERIFY(log);
    auto *display = log->findChild<QTextEdit *>(QStringLiteral("LogDisp"));
    QVERIFY(display);
    for (const QColor &line : {QColor(Qt::black), QColor(Qt::red), QColor(Qt::blue),
                               QColor(Qt::darkGreen), QColor(Qt::magenta), QColor(Qt::gray)}) {
        // On a white page pure red reaches only about 4.0 : 1, so its ink would have to be darker
        // while keeping hue 0.
        const QColor ink = LogArea::inkFor(line);
        QVERIFY2(contrastRatio(ink, display->palette().color(QPalette::Base)) >= LeastContrast,
                 qPrintable(line.name()));
        QCOMPARE(ink.hue(), line.hue()); // still red where it was red
    }
    checkReadable(log, QStringLiteral("log"));
}

QTEST_MAIN(TestPaletteContrast)
#include "tst_palettecontrast.moc"
