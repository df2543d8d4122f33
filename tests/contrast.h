#pragma once
// The contrast of a widget's text with its background, as a reader sees it: relative luminance
// of the two colours the widget paints with (after its style sheet is applied), 1 to 21.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>
#include <QWidget>

#include <cmath>
#include <utility>

inline double relativeLuminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text and background roles the widget paints its own text with.
inline std::pair<QPalette::ColorRole, QPalette::ColorRole> textRoles(const QWidget *w)
{
    const auto *combo = qobject_cast<const QComboBox *>(w);
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QTextEdit *>(w) || (combo && combo->isEditable()))
        return {QPalette::Text, QPalette::Base};
    if (qobject_cast<const QAbstractButton *>(w) || combo)
        return {QPalette::ButtonText, QPalette::Button};
    return {QPalette::WindowText, QPalette::Window};
}

inline double contrastOf(QWidget *w)
{
    w->ensurePolished();
    const auto [text, background] = textRoles(w);
    return contrastRatio(w->palette().color(text), w->palette().color(background));
}
