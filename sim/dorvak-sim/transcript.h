#pragma once
// Every line the target receives, in order, flushed line by line so a reader sees
// it at once and nothing is lost when the process is killed.
#include <QFile>
#include <QString>

class Transcript
{
public:
    bool open(const QString &path, QString &error); // empty path: no transcript
    void write(const QString &line);

private:
    QFile file_;
};
