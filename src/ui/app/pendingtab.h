#pragma once

#include "store/bookinfo.h"
#include "ui/common/mainpart.h"

#include <QTreeWidget>

// A tab of the main window whose part of the program is not built yet: it keeps its place
// and caption, and what the tree and the status bar show for it.
class PendingTab : public MainPart {
    Q_OBJECT
public:
    PendingTab(const QString& caption, const QString& objectName, CategoryTreeOptions::Mode mode,
               const QString& statusTitle = QString())
        : m_caption(caption), m_mode(mode), m_statusTitle(statusTitle) {
        setObjectName(objectName);
    }

    QString caption() const override { return m_caption; }
    QString statusTitle() const override { return m_statusTitle; }
    CategoryTreeOptions::Mode treeMode() const override { return m_mode; }
    void build(MainWindowContext& context) override { m_session = &context.session(); }
    bool fillTree(QTreeWidget* tree) override {
        if (!companyIndex || !m_session || !m_session->isOpen())
            return false;
        // The companies' letter index.
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Alle Firmen anzeigen")});
        for (const QString& l : BookInfo::companyLetters(m_session->book()))
            new QTreeWidgetItem(root, QStringList{l});
        root->setExpanded(true);
        return true;
    }

    bool companyIndex = false;

private:
    QString m_caption;
    CategoryTreeOptions::Mode m_mode;
    QString m_statusTitle;
    BookSession* m_session = nullptr;
};
