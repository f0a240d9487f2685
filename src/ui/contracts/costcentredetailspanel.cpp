/*
 * Shows one cost centre in a five-column grid of read-only fields kept by key in m_fields, with a
 * state label, a jump button to the company, a note-sheet button and a documents box.
 * showCostCentre fills every field from the given cost centre, or from a default-constructed one
 * when there is none. Without a cost centre or an open session it resets the session parts through
 * clear(). Otherwise it sets the note sheet, the documents owner and the direction colours, and
 * greys everything for an inactive cost centre. Button clicks and the documents box's finished
 * commands leave as signals.
 */
#include "costcentredetailspanel.h"

#include "contracts/costcentrenotesheet.h"
#include "contractwidgets.h"
#include "session/booksession.h"
#include "ui/common/documentbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ContractWidgets;

CostCentreDetailsPanel::CostCentreDetailsPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Kostenstelle"), parent) {
    // Columns: 0 label, 1 field, 2 gap, 3 label, 4 field.
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    // The fields must exist first, because the company and cancellation rows below take them out
    // of m_fields.
    addFields(grid);
    m_state = new QLabel(QStringLiteral("aktiv"), this);
    m_state->setObjectName(QStringLiteral("PanelStatus"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setMinimumWidth(90);
    m_state->setFrameShape(QFrame::Panel);
    m_state->setFrameShadow(QFrame::Sunken);
    // The state label sits in row 0 at column 3, beside the description.
    grid->addWidget(m_state, 0, 3);
    m_goCompany = new QPushButton(QStringLiteral("Go"), this);
    m_goCompany->setObjectName(QStringLiteral("ButtonGoFirma"));
    m_goCompany->setFixedWidth(44);
    auto* companyRow = new QHBoxLayout;
    // addFields put the company field at (1,4). Adding it to this row moves it out of the grid,
    // and the row takes that cell with the Go button beside it.
    companyRow->addWidget(m_fields.value(QStringLiteral("Firma")), 1);
    companyRow->addWidget(m_goCompany);
    grid->addLayout(companyRow, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Column 2 is only the gap between the two label/field pairs.
    grid->setColumnMinimumWidth(2, 14);

    // Starts with the caption for no sheet, disabled until a cost centre with a sheet is shown.
    m_noteButton = new QPushButton(CostCentres::noteButtonCaption(QString()), this);
    m_noteButton->setObjectName(QStringLiteral("ButtonMerkzettel"));
    m_noteButton->setEnabled(false);
    grid->addWidget(m_noteButton, 3, 3, 1, 2);
    m_documentsBox = new DocumentBox(DocumentBox::Kind::CostCentre, this);
    m_documentsBox->setObjectName(QStringLiteral("BoxUnterlagen"));
    // Row 6 spans all five columns.
    grid->addWidget(m_documentsBox, 6, 0, 1, 5);

    connect(m_goCompany, &QPushButton::clicked, this, &CostCentreDetailsPanel::goToCompanyClicked);
    connect(m_noteButton, &QPushButton::clicked, this, [this] {
        // No sheet (ID 0) makes the click do nothing.
        if (m_sheetId > 0)
            Q_EMIT noteSheetRequested(m_sheetId);
    });
    connect(m_documentsBox, &DocumentBox::commandFinished, this,
            &CostCentreDetailsPanel::documentCommandFinished);
}

void CostCentreDetailsPanel::addFields(QGridLayout* grid) {
    // One entry per field: key, label text and the grid cell of the label. The field goes one
    // column to its right and is named "Edit" plus the key.
    const struct {
        const char* key;
        const char* label;
        int row, column;
    } fields[] = {
        {"Beschreibung", "Kostenstelle:", 0, 0},
        {"Kundennummer", "Kundennummer:", 1, 0},
        {"Firma", "Vertrag bei Firma:", 1, 3},
        {"Hauptkategorie", "Hauptkategorie:", 2, 0},
        {"Unterkategorie", "Unterkategorie:", 2, 3},
        {"Zahlungsweise", "Zahlungs-Zyklus:", 3, 0},
        {"Vertragsbeginn", "Vertragsbeginn:", 4, 0},
        {"Vertragsende", "Vertragsende:", 4, 3},
        {"fruehstkuendigung", "frühst mögl.Kündig.:", 5, 0},
        {"Laufzeittxt", "Infotext zu Kündigung:", 5, 3},
    };
    for (const auto& f : fields) {
        QLineEdit* line = readOnlyLine(this, QStringLiteral("Edit") + QLatin1String(f.key));
        m_fields.insert(QLatin1String(f.key), line);
        // Read as UTF-8 because some labels have umlauts.
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), f.row, f.column);
        grid->addWidget(line, f.row, f.column + 1);
    }
    // The month and year of the earliest cancellation beside its date.
    QLineEdit* cancellation = readOnlyLine(this, QStringLiteral("EditKuendigMonatJahr"));
    // Kept under "kuendig" so showCostCentre fills it and the cursor and enable loops cover it
    // too.
    m_fields.insert(QStringLiteral("kuendig"), cancellation);
    cancellation->setFixedWidth(90);
    cancellation->setAlignment(Qt::AlignCenter);
    auto* cancelRow = new QHBoxLayout;
    // Moves the earliest-cancellation field out of (5,1) into a row with the month/year field, in
    // the same cell.
    cancelRow->addWidget(m_fields.value(QStringLiteral("fruehstkuendigung")), 1);
    cancelRow->addWidget(cancellation);
    grid->addLayout(cancelRow, 5, 1);
}

void CostCentreDetailsPanel::setSession(BookSession* session) {
    m_session = session;
    // session must not be null; its book is taken at once.
    m_documentsBox->setBook(&session->book());
    m_documentsBox->followChanges(session);
}

void CostCentreDetailsPanel::showCostCentre(const std::optional<CostCentres::CostCentre>& c) {
    // With no cost centre, the same setText lines below empty the fields from a
    // default-constructed value.
    const CostCentres::CostCentre empty;
    const CostCentres::CostCentre& s = c ? *c : empty;
    m_fields.value(QStringLiteral("Beschreibung"))->setText(s.name);
    m_fields.value(QStringLiteral("Kundennummer"))->setText(s.customerNumber);
    m_fields.value(QStringLiteral("Firma"))->setText(s.companyName);
    m_fields.value(QStringLiteral("Hauptkategorie"))->setText(s.categoryName);
    m_fields.value(QStringLiteral("Unterkategorie"))->setText(s.subcategoryName);
    m_fields.value(QStringLiteral("Zahlungsweise"))->setText(s.intervalName);
    m_fields.value(QStringLiteral("Vertragsbeginn"))->setText(dateText(s.contractStart));
    m_fields.value(QStringLiteral("Vertragsende"))->setText(dateText(s.contractEnd));
    m_fields.value(QStringLiteral("fruehstkuendigung"))->setText(dateText(s.earliestCancellation));
    m_fields.value(QStringLiteral("Laufzeittxt"))->setText(s.termText);
    m_fields.value(QStringLiteral("kuendig"))->setText(CostCentres::cancellationText(s));
    // Puts the cursor at the start so long texts show their beginning.
    for (QLineEdit* l : std::as_const(m_fields))
        l->setCursorPosition(0);
    // Go is enabled only for a shown cost centre with a company name.
    m_goCompany->setEnabled(c.has_value() && !s.companyName.isEmpty());
    // Fields stay as filled above, while clear() resets the note button, documents, colours and
    // state.
    if (!c || !m_session || !m_session->isOpen()) {
        clear();
        return;
    }
    // An unknown sheet gives an empty name, which leaves the button disabled below.
    const QString sheet = CostCentres::noteSheetName(m_session->book(), s.noteSheet);
    m_sheetId = s.noteSheet;
    m_noteButton->setText(CostCentres::noteButtonCaption(sheet));
    m_noteButton->setEnabled(s.noteSheet > 0 && !sheet.isEmpty());
    m_documentsBox->setOwner(Documents::forCostCentre(s.nr));
    // An income cost centre makes the payment-interval field and the state label light green, an
    // expense makes them light red.
    const QColor colour = directionColour(s.income);
    setBackground(m_fields.value(QStringLiteral("Zahlungsweise")), colour);
    m_state->setText(CostCentres::stateText(s));
    // An inactive cost centre gets a grey state label instead of the direction colour.
    setBackground(m_state, s.inactive ? QColor(192, 192, 192) : colour);
    for (QLineEdit* l : std::as_const(m_fields))
        l->setEnabled(!s.inactive);
}

void CostCentreDetailsPanel::clear() {
    // With ID 0 a click on the note button emits nothing.
    m_sheetId = 0;
    m_noteButton->setText(CostCentres::noteButtonCaption(QString()));
    m_noteButton->setEnabled(false);
    m_documentsBox->clear();
    // Empty style sheets remove the direction colours set by showCostCentre.
    m_fields.value(QStringLiteral("Zahlungsweise"))->setStyleSheet(QString());
    m_state->setStyleSheet(QString());
    m_state->setText(QString());
    // Enables the fields again after an inactive cost centre disabled them.
    for (QLineEdit* l : std::as_const(m_fields))
        l->setEnabled(true);
}
