#include "mainframe/closeguard.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace
{
constexpr int StopWaitMs = 5000;
}

CloseGuard::CloseGuard(QWidget *window, bool unattended, std::function<void()> stopRun,
                       std::function<void()> flush, QObject *parent)
    : QObject(parent), m_window(window), m_unattended(unattended), m_stopRun(std::move(stopRun)),
      m_flush(std::move(flush))
{
    m_stopWait.setSingleShot(true);
    m_stopWait.setInterval(StopWaitMs);
    connect(&m_stopWait, &QTimer::timeout, this, [this] {
        emit log(tr("The run did not end in time; Vimbrel closes anyway."), Qt::red);
        closeNow();
    });
}

bool CloseGuard::mayClose()
{
    if (m_closing || !m_running)
        return true;
    if (m_stopping)
        return false;
    if (m_unattended)
        stopThenClose();
    else
        ask();
    return false;
}

void CloseGuard::noticeRunGoing()
{
    m_running = true;
}

void CloseGuard::noticeRunFinished()
{
    m_running = false;
    if (m_stopping)
        closeNow();
}

void CloseGuard::ask()
{
    if (!m_question) {
        m_question = new QMessageBox(QMessageBox::Question, tr("Vimbrel / Close During a Run"),
                                     QString(), QMessageBox::Yes | QMessageBox::Cancel, m_window);
        m_question->setDefaultButton(QMessageBox::Cancel);
        m_question->button(QMessageBox::Yes)->setText(tr("Stop and Close"));
        connect(m_question, &QMessageBox::finished, this, [this](int answer) {
            if (answer != QMessageBox::Yes)
                return;
            // The run may have ended by itself meanwhile; its end sent "Stop" already.
            if (m_running)
                stopThenClose();
            else
                closeNow();
        });
    }
    m_question->setText(
        tr("A run is in progress.\nStop it and close Vimbrel? \"Stop\" is sent to the target; "
           "the entry being measured counts as stopped."));
    if (!m_question->isVisible())
        m_question->open();
}

void CloseGuard::stopThenClose()
{
    m_stopping = true;
    emit log(tr("Closing during a run: \"Stop\" is sent to the target."), Qt::black);
    m_stopWait.start();
    m_stopRun();
}

void CloseGuard::closeNow()
{
    m_stopWait.stop();
    m_stopping = false;
    m_closing = true;
    if (m_flush)
        m_flush();
    // Outside the caller's stack: the window's close may end the program.
    QTimer::singleShot(0, this, [this] {
        if (m_window)
            m_window->close();
    });
}
