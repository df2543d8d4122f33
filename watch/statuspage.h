#pragma once
// The page at "/": one self-contained file from the resources (markup, style and script, no
// outside assets), with its texts in the language the program runs in.
#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>

class StatusPage
{
    Q_DECLARE_TR_FUNCTIONS(StatusPage)
public:
    // Every text the page shows, by the key its script looks up.
    static QJsonObject labels();
    static QByteArray html();
};
