/*
 * Shows the booking under the grid's cursor in read-only fields and lets one remark area switch
 * between four texts held in m_details: the booking's remark, the cost centre's remark, and the
 * company's opening hours or info. showBooking copies the details and fills the fields. It enables
 * the company and cost centre parts only when their numbers exceed 1, then opens the cost centre
 * remark if there is one. Edit mode is entered by double click or the context menu, and every way
 * out passes through leaveEditMode. saveRemark writes the text to the record that m_target
 * selects. The event filter turns clicks on captions and fields into signals, asks before losing
 * edits on focus-out, and handles hover colouring of the remark buttons.
 */
#include "bookingdetails.h"
#include "bookingcolours.h"

#include "app/settings.h"
#include "contracts/documents.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/colours.h"
#include "ui/common/documentbox.h"
#include "ui/common/messages.h"
#include "ui/common/stylesheet.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Bookings;

using namespace BookingColours;

// The panel is built top to bottom, and m_save is created last. eventFilter treats a null m_save
// as "still being built", because the filters installed in buildFields can see events before the
// rest exists. The closing clear() puts every field and button into the no-booking state.
BookingDetailsPanel::BookingDetailsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelDetails"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 0, 0);
    v->setSpacing(4);

    v->addLayout(buildFields());

    m_documents = new DocumentBox(DocumentBox::Kind::Booking, this);
    v->addWidget(m_documents);

    v->addLayout(buildRemarkButtons());

    m_remarkTitle = new QLabel(this);
    m_remarkTitle->setObjectName(QStringLiteral("LabelBemerkungTitel"));
    m_remarkKind = new QLabel(this);
    m_remarkKind->setAlignment(Qt::AlignRight);
    v->addWidget(m_remarkTitle);
    v->addWidget(m_remarkKind);
    m_remark = new QPlainTextEdit(this);
    Appearance::instance().addData(m_remark);
    // The active button's caption colour depends on the appearance, so a colour change repaints
    // the buttons.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, &BookingDetailsPanel::paintButtons);
    m_remark->setObjectName(QStringLiteral("MemoBemerkung"));
    m_remark->setReadOnly(true);
    m_remark->setToolTip(QStringLiteral("Doppelklick für EditModus  (An/Abbrechen)"));
    m_remark->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of a plain text edit arrive at its viewport, so double clicks are caught there.
    // Focus changes arrive at the widget itself, so focus-out is caught by the second filter.
    m_remark->viewport()->installEventFilter(this);
    m_remark->installEventFilter(this);
    connect(m_remark, &QWidget::customContextMenuRequested, this, &BookingDetailsPanel::showRemarkMenu);
    connect(m_remark, &QPlainTextEdit::textChanged, this, &BookingDetailsPanel::updateScrollBar);
    v->addWidget(m_remark, 1);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QStringLiteral("ButtonSpeichern"));
    m_save->hide();
    connect(m_save, &QPushButton::clicked, this, &BookingDetailsPanel::saveRemark);
    v->addWidget(m_save);
    clear();
}

// Cost centre, customer number, contract dates, company, homepage and receipt.
QGridLayout* BookingDetailsPanel::buildFields() {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Puts the caption in column 0 and the field in column 1. With a mark label, field and mark
    // share column 1 in a row layout where the field takes the stretch. The caption is returned so
    // callers can keep it for hiding or click handling.
    auto addRow = [&](int row, const QString& caption, QLineEdit* edit, QLabel* mark = nullptr) {
        auto* l = new QLabel(caption, this);
        g->addWidget(l, row, 0);
        if (mark) {
            auto* box = new QHBoxLayout;
            box->setSpacing(4);
            box->addWidget(edit, 1);
            box->addWidget(mark);
            g->addLayout(box, row, 1);
        } else {
            g->addWidget(edit, row, 1);
        }
        return l;
    };
    m_costCentre = field(QStringLiteral("EditKostenstelle"));
    m_costCentreMark = new QLabel(QStringLiteral("(Kostenstelle)"), this);
    // The caption label is kept because clicks on it act like clicks on the field.
    m_costCentreLabel = addRow(0, QStringLiteral("Kostenstelle:"), m_costCentre, m_costCentreMark);
    m_customerNumber = field(QStringLiteral("EditKundennummer"));
    addRow(1, QStringLiteral("Kundennummer:"), m_customerNumber);
    m_begin = field(QStringLiteral("EditVertragsbeginn"));
    addRow(2, QStringLiteral("Vertragsbeginn:"), m_begin);
    m_end = field(QStringLiteral("EditVertragsende"));
    m_endLabel = addRow(3, QStringLiteral("Vertragsende:"), m_end);
    m_company = field(QStringLiteral("EditFirma"));
    m_companyMark = new QLabel(QStringLiteral("(Firma)"), this);
    m_companyLabel = addRow(4, QStringLiteral("Firma:"), m_company, m_companyMark);
    m_homepage = field(QStringLiteral("EditHomepage"));
    m_homepage->setCursor(Qt::PointingHandCursor);
    addRow(5, QStringLiteral("Hompage:"), m_homepage);
    m_receipt = field(QStringLiteral("EditKassenbon"));
    m_receipt->setFixedWidth(60);
    m_receipt->setAlignment(Qt::AlignCenter);
    m_receiptLabel = addRow(6, QStringLiteral("Kassenbon:"), m_receipt);
    // The hint spans no caption of its own and sits under the receipt field in row 7. It is
    // disabled so it draws greyed.
    auto* receiptHint = new QLabel(QStringLiteral("(Doppel-Klick zum ändern, Quick)"), this);
    receiptHint->setEnabled(false);
    g->addWidget(receiptHint, 7, 1);
    g->setColumnStretch(1, 1);
    // These widgets react to mouse releases or double clicks in eventFilter. The homepage is
    // watched only on its field, because its caption has no click handling.
    for (QWidget* w : std::initializer_list<QWidget*>{m_costCentreLabel, m_costCentre, m_companyLabel,
                                                      m_company, m_homepage, m_receiptLabel, m_receipt})
        w->installEventFilter(this);
    m_costCentreLabel->setCursor(Qt::PointingHandCursor);
    m_companyLabel->setCursor(Qt::PointingHandCursor);
    return g;
}

// The buttons choosing which remark the field shows.
QHBoxLayout* BookingDetailsPanel::buildRemarkButtons() {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_remarkButton = new QPushButton(QStringLiteral("Bemerkung"), this);
    m_hoursButton = new QPushButton(QStringLiteral("Öffnungszeiten"), this);
    m_infoButton = new QPushButton(QStringLiteral("Info"), this);
    for (QPushButton* b : {m_remarkButton, m_hoursButton, m_infoButton}) {
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    // With a cost centre, the button toggles between the two remarks. From CostCentre it goes to
    // Booking, and from Booking, hours or info it goes to CostCentre. Without a cost centre it
    // always shows the booking remark.
    connect(m_remarkButton, &QPushButton::clicked, this, [this] {
        if (hasCostCentre() && m_target == RemarkTarget::CostCentre)
            showRemark(RemarkTarget::Booking);
        else if (hasCostCentre())
            showRemark(RemarkTarget::CostCentre);
        else
            showRemark(RemarkTarget::Booking);
    });
    connect(m_hoursButton, &QPushButton::clicked, this, [this] { showRemark(RemarkTarget::OpeningHours); });
    connect(m_infoButton, &QPushButton::clicked, this, [this] { showRemark(RemarkTarget::CompanyInfo); });
    return buttons;
}

void BookingDetailsPanel::setBook(Book* book) {
    m_book = book;
    m_documents->setBook(book);
}

// Fields are read-only and take no focus, so the tab chain skips them. They only display values
// and click targets.
QLineEdit* BookingDetailsPanel::field(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    Appearance::instance().addData(e);
    return e;
}

// The one path back to read-only mode: it drops the sky-blue style and hides "Speichern". The
// area's text is left as it is, so callers decide whether to reload or keep it.
void BookingDetailsPanel::leaveEditMode() {
    m_editing = false;
    m_remark->setReadOnly(true);
    restyle(m_remark, QString());
    m_save->hide();
}

void BookingDetailsPanel::clear() {
    leaveEditMode();
    // A default BookingDetails has found false, which every action below checks before it acts.
    m_details = BookingDetails();
    for (QLineEdit* e : {m_costCentre, m_customerNumber, m_begin, m_end, m_company, m_homepage, m_receipt})
        e->clear();
    m_end->hide();
    m_endLabel->hide();
    m_costCentreMark->setEnabled(false);
    m_companyMark->setEnabled(false);
    m_documents->clear();
    m_remark->clear();
    m_remarkTitle->clear();
    m_remarkKind->clear();
    m_hoursButton->setEnabled(false);
    m_infoButton->setEnabled(false);
    m_remarkButton->setEnabled(false);
    restyle(m_receipt, QString());
}

// Edit mode ends first, so unsaved text in the area is dropped when the cursor moves to another
// booking. A not-found result goes through clear() for the empty state.
void BookingDetailsPanel::showBooking(const BookingDetails& d) {
    leaveEditMode();
    m_details = d;
    if (!d.found) {
        clear();
        return;
    }
    auto show = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        e->setCursorPosition(0); // long names show their beginning
        e->setToolTip(text);
    };
    show(m_costCentre, d.costCentre);
    show(m_customerNumber, d.customerNumber);
    show(m_begin, d.contractStart);
    show(m_end, d.contractEnd);
    // The contract end row appears only when there is an end date.
    m_end->setVisible(!d.contractEnd.isEmpty());
    m_endLabel->setVisible(!d.contractEnd.isEmpty());
    show(m_company, d.company);
    show(m_homepage, d.website);
    // Cost centre and company count as present only for numbers above 1, so 0 and 1 both mean
    // none. Opening hours and info need a company.
    m_costCentreMark->setEnabled(hasCostCentre());
    m_companyMark->setEnabled(hasCompany());
    m_remarkButton->setEnabled(true);
    m_hoursButton->setEnabled(hasCompany());
    m_infoButton->setEnabled(hasCompany());

    // The receipt flag exists only for single bookings: "ja" on light green, "nein" on light red.
    // For a fixed-cost booking the field stays empty and unstyled.
    if (d.single) {
        m_receipt->setText(d.receipt ? QStringLiteral("ja") : QStringLiteral("nein"));
        restyle(m_receipt,
                QStringLiteral("QLineEdit { %1 }")
                    .arg(Appearance::fieldCss(d.receipt ? QColor(170, 255, 170) : QColor(255, 164, 164))));
    } else {
        m_receipt->clear();
        restyle(m_receipt, QString());
    }

    m_documents->setOwner(Documents::forBooking(d.nr, d.single, d.costCentreNr));
    // A booking with a cost centre opens on the cost centre's remark, otherwise on its own.
    showRemark(hasCostCentre() ? RemarkTarget::CostCentre : RemarkTarget::Booking);
}

QString BookingDetailsPanel::remarkText() const {
    return m_remark->toPlainText();
}
QString BookingDetailsPanel::remarkTitle() const {
    return m_remarkTitle->text();
}

// A target whose owner is missing falls back to the booking remark. For example, OpeningHours with
// companyNr 1 becomes Booking, so m_target always names a text that exists. setPlainText fires
// textChanged, which updates the scroll bar.
void BookingDetailsPanel::showRemark(RemarkTarget target) {
    leaveEditMode();
    if ((target == RemarkTarget::OpeningHours || target == RemarkTarget::CompanyInfo) && !hasCompany())
        target = RemarkTarget::Booking;
    if (target == RemarkTarget::CostCentre && !hasCostCentre())
        target = RemarkTarget::Booking;
    m_target = target;
    switch (target) {
    case RemarkTarget::CostCentre:
        m_remarkTitle->setText(QStringLiteral("(Bemerkungsfeld der Kostenstelle)"));
        m_remarkKind->setText(QStringLiteral("(Kostenstelle)"));
        m_remark->setPlainText(m_details.costCentreInfo);
        break;
    case RemarkTarget::Booking:
        m_remarkTitle->setText(QStringLiteral("(Bemerkungsfeld einer Einzelbuchung)"));
        m_remarkKind->setText(QStringLiteral("(Einzelbuchung)"));
        m_remark->setPlainText(m_details.bookingInfo);
        break;
    case RemarkTarget::OpeningHours:
        m_remarkTitle->setText(QStringLiteral("(Öffnungszeiten der Firmenübersicht)"));
        m_remarkKind->setText(QStringLiteral("(Firma)"));
        m_remark->setPlainText(m_details.openingHours);
        break;
    case RemarkTarget::CompanyInfo:
        m_remarkTitle->setText(QStringLiteral("(Info / Bemerkungen der Firmenübersicht)"));
        m_remarkKind->setText(QStringLiteral("(Firma)"));
        m_remark->setPlainText(m_details.notes);
        break;
    }
    paintButtons();
}

void BookingDetailsPanel::paintButtons() {
    const QString active = QStringLiteral("QPushButton { color: %1; font-weight: bold; }")
                               .arg(Appearance::captionColour(Appearance::activeButton(), true).name());
    // The remark button stands for both the booking and the cost centre remark. It is only
    // highlighted when a booking is shown.
    const bool remark = m_target == RemarkTarget::Booking || m_target == RemarkTarget::CostCentre;
    restyle(m_remarkButton, remark && m_details.found ? active : QString());
    restyle(m_hoursButton, m_target == RemarkTarget::OpeningHours ? active : QString());
    restyle(m_infoButton, m_target == RemarkTarget::CompanyInfo ? active : QString());
}

void BookingDetailsPanel::updateScrollBar() {
    // From 14 lines of the document the vertical bar is always shown; below that it is always
    // hidden.
    m_remark->setVerticalScrollBarPolicy(m_remark->document()->lineCount() >= 14 ? Qt::ScrollBarAlwaysOn
                                                                                 : Qt::ScrollBarAlwaysOff);
}

// Refused without a booking or when already editing. Focus moves into the area, so a later
// focus-out triggers the save question in eventFilter.
void BookingDetailsPanel::startEdit() {
    if (!m_details.found || m_editing)
        return;
    m_editing = true;
    m_remark->setReadOnly(false);
    restyle(m_remark, QStringLiteral("QPlainTextEdit { %1 }").arg(Appearance::fieldCss(kSkyBlue)));
    m_save->show();
    m_remark->setFocus();
}

// Emits remarkFinished only when edit mode was actually on. The text in the area is not reloaded
// here.
void BookingDetailsPanel::cancelEdit() {
    if (!m_editing)
        return;
    leaveEditMode();
    Q_EMIT remarkFinished();
}

bool BookingDetailsPanel::saveRemark() {
    if (!m_editing) {
        Messages::information(
            QStringLiteral("Es ist kein Editmodus aktiviert (Doppelklick ins Memo, für EditModus)"));
        return false;
    }
    // With no open book it returns false without a message and stays in edit mode.
    if (!m_book || !m_book->isOpen())
        return false;
    // Both company targets save to the company number. For example, target OpeningHours stores
    // under companyNr with the target telling which text.
    const qint64 id = m_target == RemarkTarget::CostCentre ? m_details.costCentreNr
                      : m_target == RemarkTarget::Booking  ? m_details.nr
                                                           : m_details.companyNr;
    try {
        Bookings::saveRemark(*m_book, m_target, id, m_remark->toPlainText());
    } catch (const DbError& e) {
        // The text stays in the area and edit mode stays on: nothing is lost.
        Messages::error(QStringLiteral("Die Bemerkung konnte nicht gespeichert werden: ") + e.message());
        return false;
    }
    leaveEditMode();
    Q_EMIT remarkFinished();
    return true;
}

// Works only on a shown booking's own remark. The shop goes onto a new line: "Brot" plus "Bäcker"
// gives "Brot\nBäcker", and an empty remark gives "Bäcker". The text comes from the area, so
// unsaved edits there are saved along with the shop.
void BookingDetailsPanel::insertShop(const QString& shop) {
    if (!m_book || !m_details.found || m_target != RemarkTarget::Booking)
        return;
    QString text = m_remark->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text += shop;
    try {
        Bookings::saveRemark(*m_book, RemarkTarget::Booking, m_details.nr, text);
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Bemerkung konnte nicht gespeichert werden: ") + e.message());
        return;
    }
    leaveEditMode();
    m_remark->setPlainText(text);
    Q_EMIT remarkFinished();
}

// Stores an empty remark for the booking, and empties the area only after the store succeeded.
void BookingDetailsPanel::clearBookingRemark() {
    if (!m_book || !m_details.found || m_target != RemarkTarget::Booking)
        return;
    try {
        Bookings::saveRemark(*m_book, RemarkTarget::Booking, m_details.nr, QString());
    } catch (const DbError& e) {
        Messages::error(QStringLiteral("Die Bemerkung konnte nicht gespeichert werden: ") + e.message());
        return;
    }
    leaveEditMode();
    m_remark->clear();
    Q_EMIT remarkFinished();
}

// The menu lives on the stack for one call. The shop submenu appears only for a found booking's
// own remark. If reading the shop names fails, the submenu holds just the clear entry.
void BookingDetailsPanel::showRemarkMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* on = menu.addAction(QStringLiteral("EditModus Ein"));
    QAction* off = menu.addAction(QStringLiteral("EditModus Abbrechen"));
    QAction* save = menu.addAction(QStringLiteral("Änderung Speichern"));
    on->setEnabled(m_details.found && !m_editing);
    off->setEnabled(m_editing);
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("Kopieren"));
    copy->setEnabled(m_remark->textCursor().hasSelection());
    QAction* copyAll = menu.addAction(QStringLiteral("Alles Kopieren"));
    // Stays null without the submenu. Because chosen is never null at the comparison, the null
    // never matches.
    QAction* clearAll = nullptr;
    QList<QAction*> shops;
    if (m_target == RemarkTarget::Booking && m_details.found) {
        QMenu* sub = menu.addMenu(QStringLiteral("Auswahl Einfügen  /  (Bemerkung)"));
        QStringList names;
        if (m_book && m_book->isOpen()) {
            try {
                names = shopNames(*m_book);
            } catch (const DbError&) {
            }
        }
        for (const QString& n : std::as_const(names))
            shops << sub->addAction(n);
        sub->addSeparator();
        clearAll = sub->addAction(QStringLiteral("Alle Bemerkung Löschen"));
    }
    // exec blocks until an entry is chosen or the menu is dismissed, which returns null.
    QAction* chosen = menu.exec(m_remark->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == on)
        startEdit();
    else if (chosen == off)
        cancelEdit();
    else if (chosen == save)
        saveRemark();
    else if (chosen == copy)
        m_remark->copy();
    else if (chosen == copyAll)
        QApplication::clipboard()->setText(m_remark->toPlainText());
    else if (chosen == clearAll)
        clearBookingRemark();
    else if (shops.contains(chosen))
        insertShop(chosen->text());
}

bool BookingDetailsPanel::eventFilter(QObject* watched, QEvent* e) {
    if (!m_save) // still being built
        return QWidget::eventFilter(watched, e);
    // A double click toggles edit mode and is consumed, so it does not also select a word.
    if (watched == m_remark->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        if (m_editing)
            cancelEdit();
        else
            startEdit();
        return true;
    }
    // A focus-out while editing asks whether to save. It does not ask when focus went to a popup
    // such as the context menu, to another window, or to "Speichern". m_asking blocks re-entry,
    // because the message box itself takes focus and would raise another FocusOut.
    if (watched == m_remark && e->type() == QEvent::FocusOut && m_editing && !m_asking) {
        // The cast is valid because the event type was checked as FocusOut.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != m_save) {
            m_asking = true;
            if (Messages::confirm(QStringLiteral("Sollen die Änderungen gespeichert werden ?")))
                saveRemark();
            else
                cancelEdit();
            m_asking = false;
        }
    }
    // A release on the cost centre or company caption or field emits its name, or an empty name
    // when there is none. It returns false so the widget still receives the event.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == m_costCentreLabel || watched == m_costCentre) {
            if (m_details.found)
                Q_EMIT costCentreClicked(hasCostCentre() ? m_details.costCentre : QString());
            return false;
        }
        if (watched == m_companyLabel || watched == m_company) {
            if (m_details.found)
                Q_EMIT companyClicked(hasCompany() ? m_details.company : QString());
            return false;
        }
        // The homepage emits only when its trimmed text is not empty, and passes the trimmed
        // address.
        if (watched == m_homepage && !m_homepage->text().trimmed().isEmpty()) {
            Q_EMIT homepageClicked(m_homepage->text().trimmed());
            return false;
        }
    }
    // The panel does not flip the receipt flag itself; it only asks for the toggle. The double
    // click is consumed even without a booking.
    if (e->type() == QEvent::MouseButtonDblClick && (watched == m_receipt || watched == m_receiptLabel)) {
        if (m_details.found)
            Q_EMIT receiptToggleRequested();
        return true;
    }
    // Hover rule of the buttons above the remark area.
    if ((watched == m_remarkButton || watched == m_hoursButton || watched == m_infoButton) &&
        Settings::instance().darkenOnHover) {
        auto* b = static_cast<QPushButton*>(watched);
        if (e->type() == QEvent::Enter && !b->styleSheet().isEmpty())
            restyle(b, QStringLiteral("QPushButton { color: %1; font-weight: bold; }")
                           .arg(Appearance::captionColour(Qt::black, true).name()));
        else if (e->type() == QEvent::Leave)
            paintButtons();
    }
    return QWidget::eventFilter(watched, e);
}
