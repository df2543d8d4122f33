#pragma once
// A temporary folder for the files a test writes and hands to the code under test.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class FileDir : public QTemporaryDir
{
public:
    // Writes `content` to `name` in the folder: the file's path, or "" when it cannot be written.
    QString write(const QString &name, const QByteArray &content) const
    {
        const QString path = filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(content);
        return path;
    }
};
