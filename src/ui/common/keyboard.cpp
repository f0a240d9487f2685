/*
 * Provides keyboard helpers for the program's windows. Event filters send Return and list moves to
 * callbacks. Accelerator letters in menus are kept unique, and test reports list shared mnemonics
 * and Tab faults. keepAcceleratorsUnique() calls keep(), which attaches at most one
 * AcceleratorKeeper per menu or bar; its run() passes the entries through assign(), which keeps
 * captions whose letter is still free and gives the rest a letter from withFreeLetter(). Every
 * filter object is a child of the widget it watches, so it is deleted with that widget.
 */
#include "keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>

namespace Keyboard {

namespace {

// Only Ctrl, Alt and Shift are tested, so keypad Enter, which carries the keypad modifier, still
// counts as Return.
bool isReturn(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

// Lets the view handle the key first and then looks where its cursor went.
class KeyChoice : public QObject {
public:
    // Parented to the view, so it lives exactly as long as the view does.
    KeyChoice(QAbstractItemView* view, std::function<void(int)> choose, std::function<void()> onReturn)
        : QObject(view), m_view(view), m_choose(std::move(choose)), m_return(std::move(onReturn)) {
        view->installEventFilter(this);
    }

protected:
    // sendEvent() below runs the same event through this filter again; m_forwarding lets that
    // second pass through to the view instead of recursing.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_view || e->type() != QEvent::KeyPress || m_forwarding)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (isReturn(k) && m_return) {
            m_return();
            return true;
        }
        // -1 when the view has no current index.
        const int before = m_view->currentIndex().row();
        m_forwarding = true;
        QCoreApplication::sendEvent(m_view, e);
        m_forwarding = false;
        const int after = m_view->currentIndex().row();
        // Space and Select choose even when the row stays the same, e.g. Space on row 3 calls
        // choose(3).
        const bool select = k->key() == Qt::Key_Space || k->key() == Qt::Key_Select;
        // Down from row 2 to row 3 calls choose(3); a key that leaves the row where it was, or
        // leaves no current row, chooses nothing.
        if (after >= 0 && (after != before || select))
            m_choose(after);
        // The view already handled the key through sendEvent(), so the original event is eaten to
        // keep it from arriving twice.
        return true;
    }

private:
    QPointer<QAbstractItemView> m_view;
    std::function<void(int)> m_choose;
    std::function<void()> m_return;
    bool m_forwarding = false;
};

// Eats unmodified Return or Enter presses on the widget and calls the function; every other event
// passes on.
class ReturnKey : public QObject {
public:
    ReturnKey(QWidget* w, std::function<void()> fn) : QObject(w), m_fn(std::move(fn)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !isReturn(static_cast<QKeyEvent*>(e)))
            return false;
        m_fn();
        return true;
    }

private:
    std::function<void()> m_fn;
};

// Position of the accelerator's "&" in a caption, -1 without one ("&&" is a plain "&").
qsizetype acceleratorPos(const QString& caption) {
    // The loop stops one short of the end, so a trailing "&" marks nothing. In "A&&B &C" the pair
    // at 1 is skipped (i jumps to 2), and the "&" at 4 before 'C' is returned.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// Separators, hidden actions and blank captions get no letter and are never reported.
QList<QAction*> entries(const QList<QAction*>& actions) {
    QList<QAction*> out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && !a->text().trimmed().isEmpty())
            out << a;
    return out;
}

// A "&" that is not followed by a letter or digit would be taken as one anyway: it is
// shown as a plain "&".
QString escapeLoneAmpersand(QString caption) {
    // "A & B" gives at 2 followed by a space, so a second "&" is inserted there, giving "A && B".
    const qsizetype at = acceleratorPos(caption);
    if (at >= 0 && !caption.at(at + 1).isLetterOrNumber())
        caption.insert(at, QLatin1Char('&'));
    return caption;
}

// Only the marking "&" is removed; doubled "&&" pairs stay as they are.
QString withoutAccelerator(QString caption) {
    const qsizetype at = acceleratorPos(caption);
    if (at >= 0)
        caption.remove(at, 1);
    return caption;
}

// used holds lower-case letters already taken in this menu, and the letter chosen here is added to
// it. With used {"n"}, "Neu laden" fails at 'N' and takes the word start 'l', giving "Neu &laden".
// When no character is free, the caption comes back without an accelerator.
QString withFreeLetter(const QString& caption, QSet<QString>& used) {
    auto free = [&](qsizetype i) {
        const QChar c = caption.at(i);
        return c.isLetterOrNumber() && !used.contains(QString(c.toLower()));
    };
    auto take = [&](qsizetype i) {
        used.insert(QString(caption.at(i).toLower()));
        QString out = caption;
        out.insert(i, QLatin1Char('&'));
        return out;
    };
    // Word starts first, then any letter.
    for (qsizetype i = 0; i < caption.size(); ++i)
        if ((i == 0 || !caption.at(i - 1).isLetterOrNumber()) && free(i))
            return take(i);
    // The second pass allows any letter or digit that is not itself a "&".
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption.at(i) != QLatin1Char('&') && free(i))
            return take(i);
    // Captions of signs alone ("-", "*") take a sign.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Signs have no case, so they are stored and checked as they stand.
        const QChar c = caption.at(i);
        if (c.isPrint() && !c.isSpace() && c != QLatin1Char('&') && c != QLatin1Char('"') &&
            !used.contains(QString(c)))
            return take(i);
    }
    return caption;
}

// used is taken by value, so the caller's set is unchanged. For "&Datei" then "&Drucken": Datei
// keeps 'd', while Drucken loses its "&", finds every word start taken, and gets "D&rucken" in the
// second loop. The letters kept in the first loop all take precedence over the free letters handed
// out after them.
void assign(const QList<QAction*>& actions, QSet<QString> used) {
    const QList<QAction*> list = entries(actions);
    QList<QAction*> open;
    for (QAction* a : list) {
        QString text = escapeLoneAmpersand(a->text());
        // Runs after the escaping, so a lone "&" no longer counts as a letter here.
        const QString letter = acceleratorOf(text);
        if (!letter.isEmpty() && !used.contains(letter)) {
            used.insert(letter);
            if (text != a->text())
                a->setText(text);
            continue;
        }
        if (!letter.isEmpty())
            text = withoutAccelerator(text);
        if (text != a->text())
            a->setText(text);
        open << a;
    }
    for (QAction* a : open) {
        const QString text = withFreeLetter(a->text(), used);
        if (text != a->text())
            a->setText(text);
    }
}

// Mnemonics of the window's own labels and buttons, outside its menu bar.
QSet<QString> widgetLetters(QWidget* window, const QMenuBar* bar) {
    QSet<QString> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((bar && bar->isAncestorOf(w)) || w->window() != window)
            continue;
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        const QString letter = acceleratorOf(caption);
        if (!letter.isEmpty())
            out.insert(letter);
    }
    return out;
}

class AcceleratorKeeper : public QObject {
public:
    // For a menu, aboutToShow makes it check again each time it opens.
    explicit AcceleratorKeeper(QWidget* owner) : QObject(owner), m_owner(owner) {
        owner->installEventFilter(this);
        if (auto* menu = qobject_cast<QMenu*>(owner))
            connect(menu, &QMenu::aboutToShow, this, [this] { run(); });
        run();
    }

    void run() {
        // assign() may change captions, which sends ActionChanged back to the owner and would call
        // run() again while it is still running.
        if (m_running || !m_owner)
            return;
        m_running = true;
        // A bar's letters also avoid those of the window's labels and buttons; a menu starts from
        // an empty set.
        if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()))
            assign(bar->actions(), widgetLetters(bar->window(), bar));
        else
            assign(m_owner->actions(), {});
        // Each submenu gets its own keeper; keep() attaches it only on the first call.
        for (QAction* a : m_owner->actions())
            if (a->menu())
                keepAcceleratorsUnique(a->menu());
        m_running = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // A bar looks again when shown: the window's labels and buttons exist by then.
        if (watched == m_owner && (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionChanged ||
                                   e->type() == QEvent::ActionRemoved || e->type() == QEvent::Show))
            run();
        // Never consumes the event.
        return false;
    }

private:
    QPointer<QWidget> m_owner;
    bool m_running = false;
};

void keep(QWidget* owner) {
    // The property marks an owner that already has a keeper, so repeated calls attach no second
    // one.
    if (owner->property("tw_acceleratorsKept").toBool())
        return;
    owner->setProperty("tw_acceleratorsKept", true);
    new AcceleratorKeeper(owner);
}

// Gives the caption as it is shown: "Speichern &unter" becomes "Speichern unter", and "A && B"
// becomes "A & B".
QString plain(const QString& caption) {
    return withoutAccelerator(caption).replace(QStringLiteral("&&"), QStringLiteral("&")).trimmed();
}

void faultsOf(const QString& name, const QList<QAction*>& actions, QStringList& out, bool everyEntry = true) {
    // Letters are compared only among the entries of one menu level; each submenu is checked on
    // its own, under its plain caption. A QMap reports the shared letters in sorted order.
    QMap<QString, QStringList> byLetter;
    for (QAction* a : entries(actions)) {
        const QString letter = acceleratorOf(a->text());
        if (letter.isEmpty()) {
            if (everyEntry)
                out << QStringLiteral("%1: \"%2\" has no letter").arg(name, plain(a->text()));
        } else
            byLetter[letter] << plain(a->text());
        if (a->menu())
            faultsOf(plain(a->text()), a->menu()->actions(), out, everyEntry);
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("%1: \"%2\" shared by %3").arg(name, it.key(), it.value().join(", "));
}

// Parts of composite controls (the line edit of a spin box, the buttons of a tab bar).
bool isInnerPart(QWidget* w, QWidget* window) {
    // Checks ancestors up to the window. A widget with a focus proxy also counts as an inner part,
    // because its proxy takes the focus.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p) ||
            qobject_cast<QMenuBar*>(p) || qobject_cast<QScrollBar*>(p) || qobject_cast<QCalendarWidget*>(p) ||
            qobject_cast<QLineEdit*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return w->focusProxy() != nullptr;
}

bool takesInput(QWidget* w) {
    // Read-only text fields take no input and are not checked for Tab.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return !e->isReadOnly();
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w);
}

bool keepsTab(QWidget* w) {
    // A "tabIsInput" property exempts the widget, e.g. a sheet where Tab indents.
    if (w->property("tabIsInput").toBool())
        return false;
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
        return v->tabKeyNavigation();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return !e->isReadOnly() && !e->tabChangesFocus();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return !e->isReadOnly() && !e->tabChangesFocus();
    return false;
}

QString describe(QWidget* w) {
    // Gives e.g. "QPushButton \"OK\"" for an unnamed button, or just the object name for a widget
    // without a caption.
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = plain(b->text());
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

} // namespace

void chooseOnKeys(QAbstractItemView* view, std::function<void(int)> choose, std::function<void()> onReturn) {
    new KeyChoice(view, std::move(choose), std::move(onReturn));
}

void onReturn(QWidget* widget, std::function<void()> fn) {
    new ReturnKey(widget, std::move(fn));
}

void moveToEndOfTabOrder(QWidget* container) {
    // One walk of the focus chain collects the container's tab-taking widgets in chain order and
    // notes the last one outside it. With chain A, P1, B, P2 and P1, P2 inside, last is B, and the
    // widgets become chained B, P1, P2.
    QWidget* window = container->window();
    auto takesTab = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
    QList<QWidget*> inside;
    QWidget* last = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!takesTab(w))
            continue;
        if (container->isAncestorOf(w))
            inside << w;
        else
            last = w;
    }
    for (QWidget* w : inside) {
        // Without any widget outside, the first inner widget keeps its place in the chain.
        if (last)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

QString acceleratorOf(const QString& caption) {
    const qsizetype at = acceleratorPos(caption);
    // acceleratorPos() never returns the last index, so at + 1 is in range. Lower case lets 'S'
    // and 's' count as the same letter.
    return at < 0 ? QString() : QString(caption.at(at + 1).toLower());
}

void keepAcceleratorsUnique(QMenuBar* bar) {
    keep(bar);
}

void keepAcceleratorsUnique(QMenu* menu) {
    keep(menu);
}

void keepAcceleratorsUniqueIn(QWidget* root) {
    // Only bars get keepers here; their menus get theirs from the bar's run().
    for (QMenuBar* bar : root->findChildren<QMenuBar*>())
        keep(bar);
}

bool isQtOwnMenu(const QMenu* menu) {
    // Any QCalendarWidget among the ancestors counts, however deep.
    for (const QObject* p = menu->parent(); p; p = p->parent())
        if (qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

QStringList acceleratorFaults(QMenuBar* bar) {
    QStringList out;
    faultsOf(QStringLiteral("Menüleiste"), bar->actions(), out);
    return out;
}

QStringList acceleratorFaults(QMenu* menu, bool everyEntry) {
    QStringList out;
    // The menu is named by its object name, or else by its plain title.
    faultsOf(menu->objectName().isEmpty() ? plain(menu->title()) : menu->objectName(), menu->actions(), out,
             everyEntry);
    return out;
}

QStringList windowFaults(QWidget* window) {
    QStringList out;
    QMap<QString, QStringList> letters;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Only widgets visible within this window are checked, so hidden pages report nothing.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // Only the bar's top entries share letters with the window's widgets; the menus below them
        // are checked by acceleratorFaults().
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : entries(bar->actions()))
                if (const QString l = acceleratorOf(a->text()); !l.isEmpty())
                    letters[l] << QStringLiteral("Menü \"%1\"").arg(plain(a->text()));
            continue;
        }
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        if (const QString l = acceleratorOf(caption); !l.isEmpty())
            letters[l] << QStringLiteral("\"%1\"").arg(plain(caption));
        // Inner parts and widgets that take no input are left out of the Tab checks, but their
        // letters are already counted.
        if (isInnerPart(w, window) || !takesInput(w))
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("Tab does not reach %1").arg(describe(w));
        if (keepsTab(w))
            out << QStringLiteral("%1 keeps Tab").arg(describe(w));
    }
    for (auto it = letters.cbegin(); it != letters.cend(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("\"%1\" shared by %2").arg(it.key(), it.value().join(", "));
    return out;
}

QString literalMenuText(const QString& name) {
    // "Müller & Söhne" becomes "Müller && Söhne", which acceleratorPos() skips as a plain "&".
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace Keyboard
