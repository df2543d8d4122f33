#include "widgets/layoutframe.h"

LayoutFrame::LayoutFrame(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
}
