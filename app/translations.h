#pragma once
// The interface's translations: our Japanese catalog and the toolkit's own (file dialogs,
// message-box buttons, shortcut key names), installed together unless "-e" asks for the
// source texts. A catalog that cannot be loaded leaves its texts untranslated.
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

class QCoreApplication;

class Translations
{
public:
    // `toolkitDir` holds the toolkit's catalogs ("qtbase_ja.qm").
    void install(QCoreApplication &app, bool sourceTexts,
                 const QString &toolkitDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    bool oursInstalled() const { return m_oursInstalled; }
    bool toolkitInstalled() const { return m_toolkitInstalled; }

private:
    QTranslator m_ours;
    QTranslator m_toolkit;
    bool m_oursInstalled = false;
    bool m_toolkitInstalled = false;
};
