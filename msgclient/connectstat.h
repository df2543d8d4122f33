#pragma once
// Keeps the connect button and the status label in step with the connection state.
#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;

class ConnectStat : public QObject
{
    Q_OBJECT
public:
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };

    ConnectStat() = default;

    void attach(QLabel *label, QPushButton *button);
    // Stores the state; 0, 1 and 2 redraw label and button, any other value only is stored.
    void setState(int state);
    int state() const { return m_state; }

signals:
    void askConnect();
    void askDisconnect();

private slots:
    void connectBClicked();

private:
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_button;
    int m_state = Disconnected;
};
