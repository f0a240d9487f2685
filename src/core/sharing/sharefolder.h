#pragma once

// The folder through which the copies of a shared book meet. The program only writes and
// reads files in it; a sync service the user already runs (or a network share) carries them
// between the computers. Such a service delivers files late, out of order, twice, in part,
// or renamed as conflict copies, so the folder is read with that in mind:
// - a change is written under a temporary name and renamed when whole, but a file read
//   before the service has delivered all of it fails its hash and waits for a later round;
// - a change is known by the copy and number inside it, not by its file name, so a conflict
//   copy or a second delivery of the same change is taken over once;
// - a change is handed out only after every change it built on (the earlier changes of its
//   copy and what that copy had taken over from the others), so a change that arrives
//   before those waits for them.

#include "changefile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace Sharing {

class ShareFolder {
public:
    explicit ShareFolder(QString path);

    QString path() const { return m_path; }
    // The folder where the change files are kept.
    QString changesFolder() const;
    // Whether the folder can be read now (a network share or a removable disk may be away).
    bool reachable() const;

    // Writes the change as its file: whole or not at all. False, with the German reason,
    // when it cannot be written (the change stays in the book and is written in a later
    // round).
    bool write(const Change& change, QString* error = nullptr) const;

    struct Scan {
        // Changes to take over, each after everything it built on.
        std::vector<Change> ready;
        // Changes that must wait for one they built on that has not arrived yet.
        int waiting = 0;
        // Files not (yet) whole: delivered in part, or damaged; read again in the next round.
        QStringList incomplete;
        // Further deliveries of a change already in the list or taken over before.
        int duplicates = 0;
        // Files that hold a change of another book, or whose copy and number a different
        // change already claims: never taken over, named to the user.
        QStringList foreign;
    };
    // The changes of the other copies of book that this copy has not taken over yet.
    // done: per copy the highest number taken over (for this copy: the highest it made).
    Scan pending(const QString& book, const QString& ownCopy, const Progress& done) const;

private:
    QString m_path;
};

} // namespace Sharing
