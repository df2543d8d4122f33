#pragma once
// A frame holding a scrollable grid: users add their widgets to the grid `Layout`.
#include <QFrame>

#include "ui_LayoutFrame.h"

class LayoutFrame : public QFrame, public Ui::LayoutFrame
{
    Q_OBJECT
public:
    explicit LayoutFrame(QWidget *parent = nullptr);
};
