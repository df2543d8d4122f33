#pragma once
// The main window: the run controls, the schedule area, the status panel and the client panel.
#include <QWidget>

#include <memory>

namespace Ui {
class Body;
}

class Body : public QWidget
{
    Q_OBJECT

public:
    explicit Body(QWidget *parent = nullptr);
    ~Body() override;

signals:
    // Emitted when the main window is closed; start-up closes every other window then.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Body> ui;
};
