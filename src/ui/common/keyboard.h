#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QMenu;
class QMenuBar;
class QWidget;

// Working a window without the mouse.
namespace Keyboard {

// Moving through the list by keys (arrows, Home/End, Page keys, typed first letters,
// Space) chooses the row the key lands on, as a click does; Return calls onReturn
// (when given) instead of pressing the window's default button.
void chooseOnKeys(QAbstractItemView* view, std::function<void(int row)> choose,
                  std::function<void()> onReturn = {});

// Return in the widget calls fn instead of pressing the window's default button.
void onReturn(QWidget* widget, std::function<void()> fn);

// Puts the controls inside container at the end of its window's Tab order (in their own
// order), e.g. side panels built before the content they stand beside.
void moveToEndOfTabOrder(QWidget* container);

// The letter after the single "&" of a caption, lower case; empty without one.
QString acceleratorOf(const QString& caption);

// A name from the book shown in a menu entry as it stands: "&" is doubled so that it marks
// no letter ("Müller & Söhne").
QString literalMenuText(const QString& name);

// Every entry of the bar and of its menus gets an accelerator letter that no other entry
// of the same menu has (the bar's letters also avoid the mnemonics of the window's labels
// and buttons). Captions that already carry a unique letter keep it; a menu checks again
// each time it opens, so entries that parts put in later get theirs too.
void keepAcceleratorsUnique(QMenuBar* bar);
void keepAcceleratorsUnique(QMenu* menu);
// The same for every menu bar below root (the window's own and those of its dialogs).
void keepAcceleratorsUniqueIn(QWidget* root);
// Menus that Qt's own controls make and keep (the month menu of a calendar).
bool isQtOwnMenu(const QMenu* menu);

// Faults for tests, each as "menu: entry, entry": letters shared within one menu (the bar
// and all its submenus), and entries without a letter (unless everyEntry is false, for
// popups that are worked with the arrow keys).
QStringList acceleratorFaults(QMenuBar* bar);
QStringList acceleratorFaults(QMenu* menu, bool everyEntry = true);

// Faults of one window as it is shown now: mnemonics (labels, buttons, the menu bar's
// titles) shared by two visible widgets, input controls that Tab cannot reach, and views
// or text fields that keep Tab for themselves. A widget whose "tabIsInput" property is
// true (a rich-text sheet where Tab indents) may keep Tab.
QStringList windowFaults(QWidget* window);

} // namespace Keyboard
