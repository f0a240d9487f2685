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

// Records what would have been opened; used by tests. With succeed off every call
// fails, as the desktop's shell does when nothing can open the address or program.
class RecordingShell : public Shell {
public:
    bool openUrl(const QString& urlOrPath) override {
        opened << urlOrPath;
        return succeed;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments).join(QLatin1Char(' '));
        commands << (QStringList{program} + arguments);
        return succeed;
    }
    QStringList opened;
    QStringList started;
    // Each started program with its arguments, one entry per argument.
    QList<QStringList> commands;
    bool succeed = true;
};
