#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The web browsers the program can open addresses in: the commands of the browsers the user
// may choose (setting "browser"), and the desktop's default browser. A browser counts as
// installed when one of its commands is found on the search path.
namespace Browsers {

enum Number : int { Chrome = 1, Edge = 2, Firefox = 3, Brave = 4, Avg = 5, System = 6 };
constexpr int kFirst = Chrome;
constexpr int kLast = System;

struct Browser {
    int number = System;
    QString menuText; // "Chrome"
    QString caption;  // "IE: Chrome", on the switch buttons
    QString status;   // "Standard-Browser: Chrome", in the status bar
    QStringList commands;
    // Takes "--" as the end of its options, so that nothing after it is read as one.
    bool endOfOptions = false;
};

// Numbers outside 1 to 6 stand for the desktop's default.
const Browser& browser(int number);

// The program of the browser on the search path (the PATH when searchPaths is empty);
// empty when none of its commands is there. The desktop's default needs no program.
QString findProgram(int number, const QStringList& searchPaths = {});
// Why a browser cannot be chosen; empty for one that can.
QString unavailableHint(int number);

// The browser after `number` in the order 1, 2, ..., 6, 1, ... that is available.
int next(int number, const std::function<bool(int)>& available);

// The address as it may be handed to a browser: http, https, mailto and file addresses;
// "www.…" and other bare host names are taken as http. Anything else (other schemes, blanks,
// text that could be read as an option) gives nothing and a German message.
std::optional<QString> checkedAddress(const QString& text, QString* error = nullptr);

// The arguments for opening a checked address with a browser's program.
QStringList arguments(int number, const QString& address);

} // namespace Browsers
