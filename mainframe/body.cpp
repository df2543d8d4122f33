#include "mainframe/body.h"

#include "ui_Body.h"

#include <QCloseEvent>

Body::Body(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Body>())
{
    ui->setupUi(this);
}

Body::~Body() = default;

void Body::closeEvent(QCloseEvent *event)
{
    emit closed();
    QWidget::closeEvent(event);
}
