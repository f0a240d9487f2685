#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Opening files, addresses and programs. Never builds a shell command line.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString& urlOrPath) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;

    // Until the desktop's shell is installed (or after installing nullptr), nothing is
    // opened: a recording shell stands in.
    static Shell& current();
    static void install(std::shared_ptr<Shell> shell);
};

// Records what would have been opened; used by tests.
class RecordingShell : public Shell {
public:
    bool openUrl(const QString& urlOrPath) override {
        opened << urlOrPath;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments).join(QLatin1Char(' '));
        return true;
    }
    QStringList opened;
    QStringList started;
};
