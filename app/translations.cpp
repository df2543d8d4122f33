/*
 * Loads and installs up to two catalogs independently, handing the application pointers to member
 * translators, so the translations last only as long as this object.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDebug>

void Translations::install(QCoreApplication &app, bool sourceTexts, const QString &toolkitDir)
{
    // Returns before either load, so neither installed flag changes.
    if (sourceTexts)
        return;
    if (m_toolkit.load(QStringLiteral("qtbase_ja"), toolkitDir))
        m_toolkitInstalled = app.installTranslator(&m_toolkit);
    else
        qDebug().noquote()
            << QStringLiteral("No toolkit catalog qtbase_ja in %1: its own texts stay in English")
                   .arg(toolkitDir);
    // Installed last, so that it is asked first.
    if (m_ours.load(QStringLiteral(":Vimbrel_ja_JP")))
        m_oursInstalled = app.installTranslator(&m_ours);
}
