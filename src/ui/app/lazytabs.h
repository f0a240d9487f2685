#pragma once

#include "ui/common/mainpart.h"

#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QTabWidget;

// The place of a tab that is built when it is first needed: it stands in the tab widget
// with the caption and object name of its part, which is made and built the first time the
// tab is shown, a request between parts that the part carries out comes (wakeOn), a menu
// entry of the part is chosen (wakeOnAction), or the window is asked for the part by name
// or class. Until then the start does not pay for its widgets.
class LazyTab : public MainPart {
    Q_OBJECT
public:
    using Make = std::function<MainPart*()>;
    LazyTab(const QString& objectName, const QString& caption, const QMetaObject* partClass, Make make);

    QString caption() const override { return m_caption; }
    // Whether the part it stands for is of that class or derives from it.
    bool standsFor(const QMetaObject* partClass) const { return m_partClass->inherits(partClass); }
    // Makes the part; the window then builds it in this tab's place (see LazyTabs).
    MainPart* makePart() const { return m_make(); }

    // A request between parts that the part carries out: the first one has the part built,
    // which then hears it as it would have. The part must be the request's only receiver.
    template <class... Args> void wakeOn(PartLinks& links, void (PartLinks::*request)(Args...)) {
        connect(&links, request, this, [this, &links, request](Args... args) {
            if (!m_woken && needPart())
                Q_EMIT(links.*request)(args...);
        });
    }
    // A menu entry that the part enables and carries out: it is enabled at once, and the
    // first choice has the part built and then carried out.
    void wakeOnAction(QAction* action);

Q_SIGNALS:
    // The part is needed now: the window builds it before this returns.
    void needed(LazyTab* tab);

private:
    // Asks for the part once; true when it was built by this call.
    bool needPart();

    QString m_caption;
    const QMetaObject* m_partClass;
    Make m_make;
    bool m_woken = false;
};

// The lazy tabs of the main window and how one becomes its part: made, put into the tab
// widget at its place instead of the stand-in, listed with the window's parts, built with
// the window's context, given its steps of the open-book and close-book sequences and,
// with a book open, told that the book is open.
class LazyTabs : public QObject {
    Q_OBJECT
public:
    struct Window {
        QTabWidget* tabs = nullptr;
        MainWindowContext* context = nullptr;
        std::vector<MainPart*>* parts = nullptr;
        // The part's steps in the book's open and close sequences.
        std::function<void(MainPart*)> addSteps;
        // After a part was built (the window's keys and tab order take it in).
        std::function<void(MainPart*)> built;
    };
    LazyTabs(const Window& window, QObject* parent);

    // Takes a stand-in, which stands in the tab widget already; its part will be listed
    // among the window's parts at position (the order of registration).
    void add(LazyTab* tab, std::size_t position);

    // The part of the stand-in at that place in the tab widget, built now; nullptr when
    // that tab is no stand-in.
    MainPart* buildAt(int index);
    // The part of that object name or class, built now; nullptr when no stand-in has it.
    MainPart* buildNamed(const QString& objectName);
    MainPart* buildOfClass(const QMetaObject* partClass);
    // Every part not built yet, built now.
    void buildAll();
    // How many tabs wait to be built.
    int waiting() const;

private:
    struct Entry {
        QPointer<LazyTab> tab;
        std::size_t position = 0;
    };
    MainPart* build(Entry& entry);

    Window m_window;
    std::vector<Entry> m_entries;
};
