#pragma once

#include <QString>

// Who writes into a book: a stable id of this installation and the user and host it runs as.
struct ProgramInstance {
    QString id;
    QString user; // "user@host"

    bool isValid() const { return !id.isEmpty(); }
    // This program: the id is derived from the machine and the program home, so it stays the
    // same across restarts without being stored anywhere.
    static ProgramInstance current();
    // The program home the id is derived from; the start hands it over before the first
    // book is opened (without it, the machine alone).
    static void setProgramHome(const QString& dir);
};
