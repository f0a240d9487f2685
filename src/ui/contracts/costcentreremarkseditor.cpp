/*
 * Shows a cost centre's remarks in a read-only memo. A mouse press on the memo's viewport, caught
 * by the event filter, turns the memo into an editor. While editing, the save button and a popup
 * (save, undo, cancel) are available, and losing focus queues askAboutChanges. start and end
 * switch between the two states: end(true) reads the stored text back from the book, end(false)
 * keeps what is on screen. Cost centre number 0, as set by showRemarks, blocks both editing and
 * saving.
 */
#include "costcentreremarkseditor.h"

#include "contracts/costcentre.h"
#include "contracts/costcentreremarks.h"
#include "contractwidgets.h"
#include "session/booksession.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ContractWidgets;

CostCentreRemarksEditor::CostCentreRemarksEditor(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(boldLabel(QStringLiteral("Bemerkungen:"), this));
    auto* hint = new QLabel(QStringLiteral("(ins Memo klicken zum schreiben)"), this);
    Appearance::instance().addHint(hint);
    head->addWidget(hint);
    head->addStretch();
    m_saveButton = new QPushButton(QStringLiteral("Bem. Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("ButtonBemSpeichern"));
    m_saveButton->hide();
    head->addWidget(m_saveButton);
    column->addLayout(head);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemoBemerkungen"));
    m_memo->setReadOnly(true);
    m_memo->setFixedHeight(92);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both are watched: focus events arrive at the memo, mouse presses at its viewport.
    m_memo->installEventFilter(this);
    m_memo->viewport()->installEventFilter(this);
    column->addWidget(m_memo);

    m_menu = new QMenu(this);
    QAction* saveAction = m_menu->addAction(QStringLiteral("Bemerkungen Speichern"));
    QAction* undoAction = m_menu->addAction(QStringLiteral("Undo"));
    QAction* cancelAction = m_menu->addAction(QStringLiteral("Abbrechen"));
    connect(saveAction, &QAction::triggered, this, &CostCentreRemarksEditor::save);
    connect(undoAction, &QAction::triggered, this, &CostCentreRemarksEditor::undo);
    connect(cancelAction, &QAction::triggered, this, &CostCentreRemarksEditor::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &CostCentreRemarksEditor::save);
    // The popup appears only while editing; otherwise a right click does nothing.
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_editing)
            m_menu->exec(m_memo->viewport()->mapToGlobal(pos));
    });
}

void CostCentreRemarksEditor::showRemarks(qint64 nr, const QString& name, const QString& remarks,
                                          bool enabled, bool listed) {
    m_nr = nr;
    m_name = name;
    m_listed = listed;
    m_memo->setPlainText(remarks);
    m_memo->setEnabled(enabled);
}

void CostCentreRemarksEditor::start() {
    if (m_editing)
        return;
    // Editing needs a listed cost centre with a number other than 0; otherwise the user gets an
    // information message instead.
    if (!m_listed || m_nr == 0) {
        Messages::information(CostCentres::noCostCentreSelected());
        return;
    }
    m_editing = true;
    m_memo->setReadOnly(false);
    // The white background marks edit mode; end clears the memo's style sheet again.
    setBackground(m_memo, Qt::white);
    m_saveButton->show();
}

void CostCentreRemarksEditor::end(bool reload) {
    m_editing = false;
    m_memo->setReadOnly(true);
    m_memo->setStyleSheet(QString());
    m_saveButton->hide();
    // Only with a cost centre and an open book is the stored info read anew, replacing the text on
    // screen.
    if (reload && m_nr != 0 && m_session && m_session->isOpen())
        if (const auto c = CostCentres::read(m_session->book(), m_nr))
            m_memo->setPlainText(c->info);
}

void CostCentreRemarksEditor::save() {
    if (!m_editing || m_nr == 0 || !m_session || !m_session->isOpen())
        return;
    // The text is taken before end(false), which keeps it on screen. saved then hands the stored
    // text to the owner.
    const QString text = m_memo->toPlainText();
    end(false);
    CostCentres::setRemarks(m_session->book(), m_nr, text);
    Q_EMIT saved(text);
}

void CostCentreRemarksEditor::undo() {
    end(true);
}

void CostCentreRemarksEditor::cancel() {
    end(false);
}

void CostCentreRemarksEditor::askAboutChanges() {
    if (!m_editing || m_nr == 0 || m_asking)
        return;
    // The guard stops a second question while one is open, for instance one queued by the focus
    // the dialog itself takes.
    m_asking = true;
    const bool keep = Messages::confirm(CostCentres::remarksQuestion(m_name));
    m_asking = false;
    if (keep)
        save();
    else
        end(true);
}

bool CostCentreRemarksEditor::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_memo->viewport() && e->type() == QEvent::MouseButtonPress && !m_editing) {
        start();
    } else if (watched == m_memo && e->type() == QEvent::FocusOut && m_editing) {
        // Leaving the memo for anything but its save button (or a popup or dialog of its
        // own) asks whether to keep the changes.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // The question is queued, so it comes after the focus change has finished and not inside
        // this event.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != m_saveButton)
            QMetaObject::invokeMethod(
                this, [this] { askAboutChanges(); }, Qt::QueuedConnection);
    }
    // Events are always passed on; the filter never consumes them.
    return QWidget::eventFilter(watched, e);
}
