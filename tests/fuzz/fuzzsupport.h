#pragma once
// Shared pieces of the fuzz harnesses: a quiet message handler (the readers write a
// diagnostic per bad line, which would slow fuzzing to a crawl), a process-wide
// application object, a private scratch folder, and a check that aborts so libFuzzer
// records the input.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

inline void fuzzQuietMessages()
{
    if (!qEnvironmentVariableIsSet("VIMBREL_FUZZ_VERBOSE"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// Creates the application object of type App once (offscreen for widget harnesses).
template <typename App> App *fuzzApp()
{
    static App *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fuzzQuietMessages();
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new App(argc, argv);
    }();
    return app;
}

inline const QTemporaryDir &fuzzScratchDir()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString fuzzWriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(fuzzScratchDir().path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
