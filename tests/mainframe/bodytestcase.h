#pragma once
// The fixture of the main-window tests: a fresh window per test, without a connection, and
// the spies of what its client was asked to send.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include "execview/execctrl.h"
#include "log/logarea.h"
#include "mainframe/body.h"
#include "mainframe/cutbuffer.h"
#include "mainframe/runprogress.h"
#include "mainframe/schedulelist.h"
#include "mainframe/scheduleundo.h"
#include "msgclient/tarvo.h"
#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "widgets/entrylistarea.h"
#include "widgets/layoutframe.h"

#include "bodyfixture.h"

inline const QColor RunningLook{211, 255, 241};
inline const QColor EndedWellLook{176, 192, 192};
inline const QColor EndedBadlyLook{255, 192, 192};
inline const QColor StoppedLook{255, 214, 150};

// The schedule as the letters kept in the entries' SampleId fields.
inline QString letters(const QList<ScheduleEntry *> &entries)
{
    QString s;
    for (ScheduleEntry *e : entries)
        s += e->text(EntryField::SampleId);
    return s;
}

// What the client was asked to send while it is not connected: the lines themselves.
inline QStringList sentLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy) {
        QString text = args.at(0).toString();
        const QString prefix = QStringLiteral("Tarvo is not ready (");
        if (text.startsWith(prefix) && text.endsWith(u')'))
            text = text.mid(prefix.size()).chopped(1);
        lines << text;
    }
    return lines;
}

class BodyTestCase : public QObject
{
protected:
    QPushButton *button(const char *name) const { return m_body->findChild<QPushButton *>(name); }
    QCheckBox *checkBox(const char *name) const { return m_body->findChild<QCheckBox *>(name); }
    QLineEdit *lineEdit(const char *name) const { return m_body->findChild<QLineEdit *>(name); }

    void setUpCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUpBodyTables());
        m_scheduleDir = m_dir.filePath(QStringLiteral("schedules/not/yet"));
        setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
        setConfigLine(QStringLiteral("CSV_FILE_LOCATION"), QLatin1Char(' ') + m_scheduleDir);
        setConfigLine(QStringLiteral("NAME_ON_TARVO"), QStringLiteral(" Pelmot"));
        setConfigLine(QStringLiteral("TARGET_NAME_ON_TARVO"), QStringLiteral(" Dorvak"));
        setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARVO"),
                      QStringLiteral(" Logger hello"));
        setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET"),
                      QStringLiteral(" Node1  cmd   a"));
        setConfigLine(QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET"), QStringLiteral(" Node2"));
    }

    void setUpBody()
    {
        m_body = std::make_unique<Body>();
        m_sent = std::make_unique<QSignalSpy>(m_body->tarvo(), &Tarvo::sendingAskToTarvo);
        m_answered = std::make_unique<QSignalSpy>(m_body->tarvo(), &Tarvo::sendingAnsToTarvo);
        flushEngine(); // the engine has been set up
    }

    void tearDownBody()
    {
        m_sent.reset();
        m_answered.reset();
        m_body.reset();
    }

    // Answers the window's question box of that object name (it is shown) with `answer`.
    void answerQuestion(const char *boxName, QMessageBox::StandardButton answer)
    {
        QMessageBox *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = m_body->findChild<QMessageBox *>(boxName)) && box->isVisible(), 10000);
        QVERIFY(box->button(answer));
        box->button(answer)->click();
    }
    void answerEmptyQuestion(QMessageBox::StandardButton answer)
    {
        answerQuestion("EmptyCutBufferQuestion", answer);
    }

    // The entry's form in the list or the cut buffer window, built when it has none.
    ScheduleEdit *form(ScheduleEntry *e) const { return m_body->scheduleList()->formOf(e); }

    ScheduleEntry *addAtBottom(const QString &letter, const QString &holder = QStringLiteral("1"))
    {
        button("NewAtBottom")->click();
        ScheduleEntry *e = m_body->schedule().last();
        ScheduleEdit *f = form(e);
        f->SampleId->setText(letter);
        f->HolderNo->setText(holder);
        f->validate();
        return e;
    }

    // Every entry's form, built now where it was not, shows the entry's row number.
    void checkNumbers() const
    {
        const QList<ScheduleEntry *> &ss = m_body->schedule();
        for (qsizetype i = 0; i < ss.size(); ++i)
            QCOMPARE(form(ss[i])->No->text(), QString::number(i + 1));
    }

    void deliver(const QString &line)
    {
        const AMsg m = receivedMsg(line);
        QVERIFY2(m.valid, qPrintable(line));
        switch (m.type) {
        case MsgType::Answer:
            emit m_body->tarvo()->anyAns(m);
            break;
        case MsgType::Event:
            emit m_body->tarvo()->anyEvent(m);
            break;
        default:
            emit m_body->tarvo()->anyAsk(m);
            break;
        }
    }

    // Everything sent to the engine so far has been taken in, and what it showed is shown.
    void flushEngine()
    {
        QMetaObject::invokeMethod(
            m_body->engine(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(
            m_body->engine(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_scheduleDir;
    std::unique_ptr<Body> m_body;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_answered;
};
