#pragma once

#include "analysis/savings.h"
#include "ui/common/mainpart.h"

#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class SavingsDialog;

// The savings total at the foot of the book panel: the label "derzeitige Sparsumme
// (<month>)", the field "Spar-Summe ges.:" (LabelSparsumme) with its hint and popup, and the
// buttons "1" and "2" with their markers that choose which of the book's two lists is
// summed. The total is computed when a book opens, by the buttons, by "Refresh", after
// the list was saved and after an undo or redo changed another book as well.
class SavingsPanel : public MainPart {
    Q_OBJECT
public:
    explicit SavingsPanel(QWidget* parent = nullptr);

    PartPlace place() const override { return PartPlace::BookPanel; }
    void build(MainWindowContext& context) override;
    int openOrder() const override { return BookSession::StepSavings; }
    void bookOpened() override;
    void bookClosing() override;

    int configuration() const { return m_configuration; }
    // The buttons "1" and "2": choose a list and compute its total.
    void setConfiguration(int configuration);
    // Computes and shows the total of the chosen list.
    void refresh();
    // "Konfiguration der Spar-Summen".
    void openDialog();
    // The total field's popup as it would open now.
    std::unique_ptr<QMenu> totalMenu();

    const Savings::Total& total() const { return m_total; }
    QLabel* totalField() const { return m_field; }
    QLabel* monthLabel() const { return m_monthLabel; }
    QPushButton* configurationButton(int configuration) const;
    QLabel* marker(int configuration) const;
    SavingsDialog* dialog() const { return m_dialog; }

Q_SIGNALS:
    // After "Refresh" and after the dialog closed the calendar takes the focus.
    void calendarFocusRequested();

private:
    void showConfiguration();
    void showMonth();
    void showTotal();
    void warnAboutDamage();

    BookSession* m_session = nullptr;
    int m_configuration = 1;
    Savings::Total m_total;
    QLabel* m_monthLabel;
    QLabel* m_field;
    QPushButton* m_buttons[2];
    QLabel* m_markers[2];
    SavingsDialog* m_dialog = nullptr;
};
