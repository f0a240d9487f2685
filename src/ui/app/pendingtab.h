#pragma once

#include "ui/common/mainpart.h"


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

private:
    QString m_caption;
    CategoryTreeOptions::Mode m_mode;
    QString m_statusTitle;
};
