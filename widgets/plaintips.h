#pragma once
// Tool tips written as rich text reach assistive technology as raw markup, because a widget
// without a description of its own is described by its tool tip. Each such widget gets the tool
// tip's plain text as its accessible description.
class QWidget;

// `root` and every widget under it whose tool tip is rich text and that has no description yet.
void describeRichToolTips(QWidget *root);
