#include "widgets/plaintips.h"

#include <QHash>
#include <QTextDocumentFragment>
#include <QWidget>

namespace
{
QString plainTextOf(const QString &richText)
{
    // Forms are built by the thousand from the same few tool tips.
    static QHash<QString, QString> known;
    auto it = known.constFind(richText);
    if (it != known.constEnd())
        return it.value();
    const QString plain = QTextDocumentFragment::fromHtml(richText).toPlainText().trimmed();
    known.insert(richText, plain);
    return plain;
}

void describe(QWidget *w)
{
    const QString tip = w->toolTip();
    if (tip.isEmpty() || !w->accessibleDescription().isEmpty() || !Qt::mightBeRichText(tip))
        return;
    const QString plain = plainTextOf(tip);
    // A tool tip of an empty paragraph says nothing: it is dropped.
    if (plain.isEmpty())
        w->setToolTip(QString());
    else
        w->setAccessibleDescription(plain);
}
} // namespace

void describeRichToolTips(QWidget *root)
{
    if (!root)
        return;
    describe(root);
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (QWidget *w : children)
        describe(w);
}
