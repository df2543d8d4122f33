/*
 * Shows the connection state on a label and a button and turns clicks into a request to connect or
 * disconnect. It never changes the state itself: the owner acts on the signals and reports back
 * through setState(). attach() draws nothing, so setState() has to follow it.
 */
#include "msgclient/connectstat.h"

#include <QLabel>
#include <QPushButton>

void ConnectStat::attach(QLabel *label, QPushButton *button)
{
    // Without this, attaching the same button twice would emit two requests for one click.
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_label = label;
    m_button = button;
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &ConnectStat::connectBClicked);
}

void ConnectStat::setState(int state)
{
    // Stored before the switch, so a value without a case still changes what the next click asks
    // for.
    m_state = state;
    QString labelText, labelStyle, buttonText, buttonStyle;
    switch (state) {
    case Disconnected:
        labelText = tr("Disconnected");
        labelStyle = QStringLiteral("background-color: rgb(176, 192, 192); color: rgb(0, 0, 0);");
        buttonText = tr("Connect");
        buttonStyle = QStringLiteral("background-color: rgb(96, 255, 181); color: rgb(0, 0, 0);");
        break;
    case Connecting:
        labelText = tr("Connecting");
        labelStyle = QStringLiteral("background-color: rgb(255, 243, 162); color: rgb(0, 0, 0);");
        buttonText = tr("Connecting");
        buttonStyle = QStringLiteral("background-color: rgb(240, 240, 240); color: rgb(0, 0, 0);");
        break;
    case Connected:
        labelText = tr("Connected");
        labelStyle = QStringLiteral("background-color: rgb(211, 255, 241); color: rgb(0, 0, 0);");
        buttonText = tr("Disconnect");
        buttonStyle = QStringLiteral("background-color: rgb(255, 255, 128); color: rgb(0, 0, 0);");
        break;
    default:
        return;
    }
    // Each QPointer turns null when its widget is destroyed, so the two are checked separately.
    if (m_label) {
        m_label->setText(labelText);
        m_label->setStyleSheet(labelStyle);
    }
    if (m_button) {
        m_button->setText(buttonText);
        m_button->setStyleSheet(buttonStyle);
    }
}

void ConnectStat::connectBClicked()
{
    // A click while Connecting asks for disconnection too, as does any state other than
    // Disconnected.
    if (m_state != Disconnected)
        emit askDisconnect();
    else
        emit askConnect();
}
