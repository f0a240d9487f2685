/*
 * Checks the key handling that DialogKeys installs on the application once for the whole run.
 * Data-driven tests build every dialog from a shared table, show it and activate it: Escape must
 * close it, and Return on a focused "Abbrechen" must reject it. Further tests check the message
 * boxes from DialogMessages, getting the keyboard back after a window deactivation, the wrapping
 * of a standalone "!", and the print preview. TestHome supplies the scripted messages and a record
 * of which window holds the keyboard.
 */
#include "app/settings.h"
#include "testsupport.h"
#include "ui/analysis/chartfavouritesdialog.h"
#include "ui/analysis/savingsdialog.h"
#include "ui/app/infoheaderdialog.h"
#include "ui/bookings/bookingdialog.h"
#include "ui/bookings/csvmappingdialog.h"
#include "ui/bookings/movebookingsdialog.h"
#include "ui/bookings/reconciledialog.h"
#include "ui/bookings/shopsdialog.h"
#include "ui/bookings/statementimportdialog.h"
#include "ui/bookings/transferdialog.h"
#include "ui/common/calendarcolours.h"
#include "ui/calendar/eventdialog.h"
#include "ui/calendar/holidayoptionsdialog.h"
#include "ui/calendar/timerdialog.h"
#include "ui/categories/categorydialog.h"
#include "ui/common/choicedialog.h"
#include "ui/common/dialogkeys.h"
#include "ui/common/dialogmessages.h"
#include "ui/common/messages.h"
#include "ui/common/namedialog.h"
#include "ui/common/reportprinter.h"
#include "ui/common/sortdocumentsdialog.h"
#include "ui/contracts/companydialog.h"
#include "ui/contracts/contractenddialog.h"
#include "ui/contracts/costcentreeditdialog.h"
#include "ui/contracts/costcentresummarydialog.h"
#include "ui/contracts/extensionsummarydialog.h"
#include "ui/contracts/newcostcentredialog.h"
#include "ui/contracts/registerdialog.h"
#include "ui/contracts/serieschangedialog.h"
#include "ui/contracts/spinelabeldialog.h"
#include "ui/store/accesstakeoverdialog.h"
#include "ui/store/backupdialog.h"
#include "ui/store/bookpathcleanupdialog.h"
#include "ui/store/newbookdialog.h"
#include "ui/utilities/aboutbox.h"
#include "ui/utilities/bankdatadialog.h"
#include "ui/utilities/drivesettingsdialog.h"
#include "ui/utilities/mainpassworddialog.h"
#include "ui/utilities/quickstartorganizer.h"
#include "ui/utilities/releasenoteswindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Pairs a data-row name with a factory that returns a new dialog, which the caller owns.
struct Entry {
    const char* name;
    std::function<QDialog*()> make;
};

// Every dialog class of the program, as it comes up without a book.
const QList<Entry>& dialogs() {
    // Built once, on the first call. The BackupDialog factory writes
    // Settings::instance().backupFolder every time it runs.
    static const QList<Entry> all{
        {"ChartFavouritesDialog", [] { return new ChartFavouritesDialog; }},
        {"SavingsDialog", [] { return new SavingsDialog; }},
        {"InfoHeaderDialog", [] { return new InfoHeaderDialog; }},
        {"BookingDialog", [] { return new BookingDialog; }},
        {"CsvMappingDialog", [] { return new CsvMappingDialog; }},
        {"MoveBookingsDialog", [] { return new MoveBookingsDialog; }},
        {"ReconcileDialog", [] { return new ReconcileDialog; }},
        {"ShopsDialog", [] { return new ShopsDialog; }},
        {"StatementImportDialog", [] { return new StatementImportDialog; }},
        {"TransferDialog", [] { return new TransferDialog; }},
        {"CalendarColoursDialog", [] { return new CalendarColoursDialog; }},
        {"EventDialog", [] { return new EventDialog; }},
        {"HolidayOptionsDialog", [] { return new HolidayOptionsDialog(Settings::instance()); }},
        {"TimerDialog", [] { return new TimerDialog; }},
        {"CategoryNameDialog", [] { return new CategoryNameDialog; }},
        {"CategoryDialog", [] { return new CategoryDialog; }},
        {"NameDialog", [] { return new NameDialog; }},
        {"CompanyDialog", [] { return new CompanyDialog; }},
        {"ContractEndDialog", [] { return new ContractEndDialog; }},
        {"CostCentreEditDialog", [] { return new CostCentreEditDialog; }},
        {"CostCentreSummaryDialog", [] { return new CostCentreSummaryDialog; }},
        {"ExtensionSummaryDialog", [] { return new ExtensionSummaryDialog; }},
        {"NewCostCentreDialog", [] { return new NewCostCentreDialog; }},
        {"RegisterDialog", [] { return new RegisterDialog; }},
        {"SeriesChangeDialog", [] { return new SeriesChangeDialog; }},
        {"SortDocumentsDialog", [] { return new SortDocumentsDialog; }},
        {"SpineLabelDialog", [] { return new SpineLabelDialog; }},
        {"BackupDialog",
         [] {
             // With a folder set the dialog asks for none as it opens.
             Settings::instance().backupFolder = QDir::tempPath();
             auto* d = new BackupDialog;
             d->chooseFolder = nullptr;
             return d;
         }},
        {"BookPathCleanupDialog", [] { return new BookPathCleanupDialog; }},
        {"AccessTakeOverDialog", [] { return new AccessTakeOverDialog; }},
        {"NewBookDialog", [] { return new NewBookDialog; }},
        {"AboutBox", [] { return new AboutBox; }},
        {"BankDataDialog", [] { return new BankDataDialog; }},
        {"DriveSettingsDialog", [] { return new DriveSettingsDialog; }},
        {"MainPasswordDialog", [] { return new MainPasswordDialog; }},
        {"QuickStartEditDialog", [] { return new QuickStartEditDialog; }},
        {"QuickStartOrganizer", [] { return new QuickStartOrganizer; }},
        {"ReleaseNotesWindow", [] { return new ReleaseNotesWindow; }},
    };
    return all;
}

// One data row per table entry, named after the entry and carrying its index into dialogs().
void addDialogRows() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < dialogs().size(); ++i)
        QTest::newRow(dialogs().at(i).name) << i;
}

// The unique_ptr owns the dialog, so it is deleted when the test function ends.
std::unique_ptr<QDialog> showDialog(int index) {
    std::unique_ptr<QDialog> d(dialogs().at(index).make());
    d->show();
    QApplication::setActiveWindow(d.get());
    return d;
}

// Compares texts with '&' mnemonic markers removed, and accepts only buttons that are visible
// within w and enabled. It returns the first match or null.
QPushButton* buttonWithText(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove('&') == text && b->isVisibleTo(w) && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace

class TestDialogKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { DialogKeys::install(qApp); }

    void escapeClosesEveryDialog_data() { addDialogRows(); }
    void escapeClosesEveryDialog() {
        QFETCH(int, index);
        TestHome home;
        // A question on the way out keeps nothing open.
        home.messages().declineByDefault = true;
        const auto d = showDialog(index);
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        // The key goes to the focused child if there is one, so Escape must work from inside the
        // dialog, not only on the dialog itself.
        QWidget* target = d->focusWidget() ? d->focusWidget() : d.get();
        QTest::keyClick(target, Qt::Key_Escape);
        // QTRY_VERIFY polls, because the dialog may close only after further event processing.
        QTRY_VERIFY(!d->isVisible());
    }

    // Return on a focused "Abbrechen" cancels, instead of pressing the default button.
    void returnPressesTheFocusedButton_data() { addDialogRows(); }
    void returnPressesTheFocusedButton() {
        QFETCH(int, index);
        TestHome home;
        home.messages().declineByDefault = true;
        const auto d = showDialog(index);
        // Dialogs without a visible, enabled "Abbrechen" skip this row.
        QPushButton* cancel = buttonWithText(d.get(), "Abbrechen");
        if (!cancel)
            QSKIP("no Abbrechen");
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        QTRY_VERIFY(!d->isVisible());
        // The dialog must be rejected and raise no message on the way out.
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(home.messages().texts().isEmpty());
    }

    // The message boxes: Escape closes them (as OK where OK is the only button), Return
    // takes the focused button.
    void messageBoxes() {
        // press queues a key for the next modal box. With onCancel it first focuses that box's
        // Cancel button and sends the key there.
        TestHome home;
        DialogMessages boxes;
        auto press = [](Qt::Key key, bool onCancel = false) {
            whenModal([=](QWidget* w) {
                QWidget* target = w->focusWidget() ? w->focusWidget() : w;
                if (onCancel) {
                    target = qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel);
                    target->setFocus();
                }
                QTest::keyClick(target, key);
            });
        };
        // On a box whose only button is OK, Escape answers Ok.
        press(Qt::Key_Escape);
        QCOMPARE(boxes.ask(Messages::Kind::Information, Messages::Buttons::Ok,
                           "Information !, keine automatische Eintragung", QString()),
                 Messages::Answer::Ok);
        const auto question = [&] {
            return boxes.ask(Messages::Kind::Confirmation, Messages::Buttons::OkCancel, "Weiter?", QString());
        };
        // On OK/Cancel, Escape gives Cancel, and Return on a focused Cancel also gives Cancel
        // instead of the default OK.
        press(Qt::Key_Escape);
        QCOMPARE(question(), Messages::Answer::Cancel);
        press(Qt::Key_Return, true);
        QCOMPARE(question(), Messages::Answer::Cancel);
        // A question that follows a cancel takes No on Return.
        press(Qt::Key_Return);
        QCOMPARE(boxes.ask(Messages::Kind::Warning, Messages::Buttons::YesNoDefaultNo, "Jetzt sichern?",
                           QString()),
                 Messages::Answer::No);

        // choose returns the chosen caption's number, counted from 1, so Escape on a
        // single-caption choice gives 1.
        Messages::Choice c;
        c.captions = {"Schließen"};
        c.text = "Fertig.";
        press(Qt::Key_Escape);
        QCOMPARE(boxes.choose(c), 1);
    }

    // When the window manager leaves the keyboard with no window, or with the window behind
    // the open dialog, the dialog takes it back; while another program has it, it stays there.
    void dialogTakesBackTheKeyboard_data() {
        // holder names the window that has the keyboard after the box loses it; taken says whether
        // the dialog must reclaim it.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("taken");
        QTest::newRow("no window") << "none" << true;
        QTest::newRow("the window behind") << "behind" << true;
        QTest::newRow("the dialog") << "dialog" << false;
        QTest::newRow("another program") << "other" << false;
    }
    void dialogTakesBackTheKeyboard() {
        QFETCH(QString, holder);
        QFETCH(bool, taken);
        TestHome home;
        QWidget main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        DialogMessages boxes;
        QList<quint64> given;
        quint64 boxId = 0;
        bool closed = false;
        whenModal([&](QWidget* box) {
            QVERIFY(QTest::qWaitForWindowActive(box));
            // The keyboard holder is set to 0, the main window's id, the box's own id, or 4711 for
            // a window of another program.
            boxId = box->winId();
            home.windows().keyboard = holder == "none"     ? 0
                                      : holder == "behind" ? main.winId()
                                      : holder == "dialog" ? boxId
                                                           : 4711;
            // The window manager took the keyboard away from the box.
            QEvent lost(QEvent::WindowDeactivate);
            // A synthetic WindowDeactivate is sent, and the 500 ms wait gives DialogKeys time to
            // react. keyboardGiven lists every window id the keyboard was handed to.
            QApplication::sendEvent(box, &lost);
            QTest::qWait(500);
            given = home.windows().keyboardGiven;
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            closed = !box->isVisible();
        });
        boxes.ask(Messages::Kind::Information, Messages::Buttons::Ok,
                  "Information !, keine automatische Eintragung", QString());
        // When the keyboard is taken back it goes to the box exactly once; in the other cases
        // nothing is handed over.
        QCOMPARE(given, taken ? QList<quint64>{boxId} : QList<quint64>{});
        QVERIFY(closed);
    }

    // A "!" set apart by a blank never wraps onto a line of its own, however narrow the
    // box's text is laid out.
    void exclamationStaysWithItsWord() {
        // Captures the box's label text and font. "qt_msgbox_label" is the object name QMessageBox
        // uses for its text label.
        TestHome home;
        DialogMessages boxes;
        QString shown;
        QFont font;
        whenModal([&](QWidget* w) {
            auto* label = w->findChild<QLabel*>("qt_msgbox_label");
            shown = label->text();
            font = label->font();
        });
        boxes.ask(Messages::Kind::Information, Messages::Buttons::Ok,
                  "Es besteht schon eine Kostenstelle, mit der gleichen \" Beschreibung \" !", QString());
        QVERIFY(shown.startsWith("Es besteht"));
        // Lays the text out at widths from a quarter of its full width up to the full width, in 3
        // px steps. No line may hold only "!" once trimmed, and the failing width is printed.
        const int whole = QFontMetrics(font).horizontalAdvance(shown);
        for (int width = whole / 4; width < whole; width += 3) {
            QTextLayout layout(shown, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                QVERIFY2(shown.mid(line.textStart(), line.textLength()).trimmed() != "!",
                         qPrintable(QString::number(width)));
            }
            layout.endLayout();
        }
    }

    // The print preview (a dialog of its own) closes with Escape as well.
    void printPreview() {
        // The showPreview hook is replaced so the preview is shown, activated and sent Escape
        // while it is open, and whether it closed is recorded.
        TestHome home;
        bool closed = false;
        ReportPrinter::showPreview = [&](QDialog& preview) {
            preview.show();
            QApplication::setActiveWindow(&preview);
            QVERIFY(QTest::qWaitForWindowActive(&preview));
            QTest::keyClick(preview.focusWidget() ? preview.focusWidget() : &preview, Qt::Key_Escape);
            closed = !preview.isVisible();
        };
        // An A4 report with an empty document is enough to bring up the preview dialog.
        ReportPrinter::preview(Report::fromDocument("Bericht", Report::a4(), [](QTextDocument&) {}), nullptr);
        QVERIFY(closed);
    }
};

QTEST_MAIN(TestDialogKeys)
#include "test_dialogkeys.moc"
