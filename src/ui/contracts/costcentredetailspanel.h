#pragma once

#include "contracts/costcentre.h"

#include <QGroupBox>
#include <QHash>
#include <optional>

class BookSession;
class DocumentBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The group "Kostenstelle" of the cost-centre tab: the shown cost centre's fields
// (read-only), its state, the jump to its company and to its note sheet, and its
// documents. A cost centre that is inactive is shown greyed.
class CostCentreDetailsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CostCentreDetailsPanel(QWidget* parent = nullptr);

    void setSession(BookSession* session);
    // Shows the cost centre, or empty fields for none.
    void showCostCentre(const std::optional<CostCentres::CostCentre>& c);

    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    QLabel* stateLabel() const { return m_state; }
    QPushButton* noteButton() const { return m_noteButton; }
    DocumentBox* documentsBox() const { return m_documentsBox; }

Q_SIGNALS:
    void goToCompanyClicked();
    // The note sheet linked to the shown cost centre (its ID).
    void noteSheetRequested(qint64 sheetId);
    // A command of the documents box is done.
    void documentCommandFinished();

private:
    void addFields(class QGridLayout* grid);
    void clear();

    BookSession* m_session = nullptr;
    qint64 m_sheetId = 0;
    QHash<QString, QLineEdit*> m_fields;
    QLabel* m_state;
    QPushButton* m_goCompany;
    QPushButton* m_noteButton;
    DocumentBox* m_documentsBox;
};
