/*
 * A dialog that describes how a bank statement's CSV file is laid out and which column feeds each
 * booking field. setFile hands in the file's bytes, the saved profiles and a starting mapping.
 * setMapping writes a mapping into the controls, and mapping() reads them back on top of m_base,
 * so members without a control survive. Changes to the separator, skipped lines or header re-read
 * the sample table (reread, then refillColumns, then checkReading). Every other change only
 * re-checks, by parsing the whole file with readCsv. m_filling suppresses these reactions while
 * the code itself sets controls.
 */
#include "csvmappingdialog.h"

#include "ui/common/appearance.h"
#include "ui/common/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace StatementImport;

namespace {

// caption is both the label text (without the colon) and the key fieldBox matches. member points
// at the int in CsvColumnMapping holding the column index, where -1 means no column.
struct Field {
    const char* caption;
    const char* objectName;
    int CsvColumnMapping::*member;
};

// The order fixes the layout and the index into m_fieldBoxes. With eight rows per column pair, the
// 15 fields take columns 0–1 for rows 0–7 and columns 2–3 for rows 0–6.
const Field kFields[] = {
    {"Buchungstag", "ComboBuchungstag", &CsvColumnMapping::bookingDate},
    {"Valuta", "ComboValuta", &CsvColumnMapping::valueDate},
    {"Betrag", "ComboBetrag", &CsvColumnMapping::amount},
    {"Soll/Haben-Kennzeichen", "ComboSollHaben", &CsvColumnMapping::debitCreditFlag},
    {"Soll (Ausgang)", "ComboSoll", &CsvColumnMapping::debit},
    {"Haben (Eingang)", "ComboHaben", &CsvColumnMapping::credit},
    {"Währung", "ComboWaehrung", &CsvColumnMapping::currency},
    {"Gegenpartei", "ComboGegenpartei", &CsvColumnMapping::counterparty},
    {"Auftraggeber", "ComboAuftraggeber", &CsvColumnMapping::payer},
    {"Empfänger", "ComboEmpfaenger", &CsvColumnMapping::payee},
    {"IBAN der Gegenpartei", "ComboIban", &CsvColumnMapping::counterpartyIban},
    {"BIC der Gegenpartei", "ComboBic", &CsvColumnMapping::counterpartyBic},
    {"Buchungstext", "ComboBuchungstext", &CsvColumnMapping::bookingText},
    {"Status (vorgemerkt)", "ComboStatus", &CsvColumnMapping::status},
    {"Eigenes Konto", "ComboEigenesKonto", &CsvColumnMapping::account},
};
constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

// Rows of the file shown beneath the lines before the table.
constexpr int kSampleRows = 10;

// A value not among the items falls back to the first item. That is "–" (-1) for a field box, the
// semicolon for the separator and "automatisch" for the date format.
void selectData(QComboBox* box, const QVariant& value) {
    const int i = box->findData(value);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

CsvMappingDialog::CsvMappingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSpaltenzuordnungform"));
    setWindowTitle(QStringLiteral("Spalten zuordnen"));
    resize(900, 720);
    auto* outer = new QVBoxLayout(this);

    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(QStringLiteral("Gespeicherte Zuordnung:"), this));
    m_profileBox = new QComboBox(this);
    m_profileBox->setObjectName(QStringLiteral("ComboZuordnung"));
    m_profileBox->setMinimumWidth(260);
    profileRow->addWidget(m_profileBox);
    profileRow->addStretch();
    outer->addLayout(profileRow);

    outer->addWidget(buildFileLayout());

    // Read-only with no selection; Tab leaves the table instead of moving between cells.
    m_sample = new QTableWidget(this);

    m_sample->setTabKeyNavigation(false);
    m_sample->setObjectName(QStringLiteral("GridDatei"));
    m_sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sample->setSelectionMode(QAbstractItemView::NoSelection);
    m_sample->verticalHeader()->setDefaultSectionSize(22);
    m_sample->setMinimumHeight(200);
    Appearance::instance().addData(m_sample);
    outer->addWidget(m_sample, 1);

    outer->addWidget(buildColumns());

    m_resultLabel = new QLabel(this);
    m_resultLabel->setObjectName(QStringLiteral("LabelErgebnis"));
    m_resultLabel->setWordWrap(true);
    outer->addWidget(m_resultLabel);
    // The colour is recomputed from m_resultError, which holds the outcome of the last
    // checkReading.
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, [this] {
        Appearance::paintCaption(m_resultLabel, m_resultError ? Appearance::warningColour() : QColor());
    });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name der Zuordnung:"), this));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("EditName"));
    m_nameEdit->setMaxLength(50);
    nameRow->addWidget(m_nameEdit, 1);
    outer->addLayout(nameRow);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CsvMappingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CsvMappingDialog::reject);
    outer->addWidget(buttons);

    // Item 0 is "(neue Zuordnung)", so item i stands for m_profiles[i - 1]. Choosing item 0 keeps
    // the controls as they are. While setFile refills the box, m_filling keeps the refill from
    // loading a profile.
    connect(m_profileBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i <= 0 || i > m_profiles.size())
            return;
        const CsvProfile& p = m_profiles.at(i - 1);
        setMapping(p.mapping);
        m_nameEdit->setText(p.name);
    });
}

// Separator, lines before the table, header line, date format and decimal comma.
QGroupBox* CsvMappingDialog::buildFileLayout() {
    auto* fileBox = new QGroupBox(QStringLiteral("Aufbau der Datei"), this);
    auto* fileGrid = new QGridLayout(fileBox);
    m_separatorBox = new QComboBox(fileBox);
    m_separatorBox->setObjectName(QStringLiteral("ComboTrennzeichen"));
    m_separatorBox->addItem(QStringLiteral("Semikolon ( ; )"), QString(QLatin1Char(';')));
    m_separatorBox->addItem(QStringLiteral("Komma ( , )"), QString(QLatin1Char(',')));
    m_separatorBox->addItem(QStringLiteral("Tabulator"), QString(QLatin1Char('\t')));
    m_separatorBox->addItem(QStringLiteral("Senkrechter Strich ( | )"), QString(QLatin1Char('|')));
    m_skipBox = new QSpinBox(fileBox);
    m_skipBox->setObjectName(QStringLiteral("EditZeilenDavor"));
    m_skipBox->setRange(0, 99);
    m_headerBox = new QCheckBox(QStringLiteral("Die erste Zeile der Tabelle nennt die Spalten"), fileBox);
    m_headerBox->setObjectName(QStringLiteral("CheckKopfzeile"));
    m_dateFormatBox = new QComboBox(fileBox);
    m_dateFormatBox->setObjectName(QStringLiteral("ComboDatumsformat"));
    // The automatic choice carries an empty format string as its data.
    m_dateFormatBox->addItem(QStringLiteral("automatisch (TT.MM.JJJJ, TT.MM.JJ, JJJJ-MM-TT)"), QString());
    // Only the caption swaps the letters, so "dd.MM.yyyy" shows as "TT.MM.JJJJ"; the item data
    // keeps the Qt format that mapping() returns.
    for (const char* f :
         {"dd.MM.yyyy", "dd.MM.yy", "yyyy-MM-dd", "yyyy/MM/dd", "dd/MM/yyyy", "MM/dd/yyyy", "yyyyMMdd"})
        m_dateFormatBox->addItem(QString::fromLatin1(f)
                                     .replace(QLatin1Char('d'), QLatin1Char('T'))
                                     .replace(QLatin1Char('y'), QLatin1Char('J')),
                                 QString::fromLatin1(f));
    m_commaBox = new QCheckBox(QStringLiteral("Beträge mit Dezimalkomma (1.234,56)"), fileBox);
    m_commaBox->setObjectName(QStringLiteral("CheckDezimalkomma"));
    fileGrid->addWidget(new QLabel(QStringLiteral("Trennzeichen:"), fileBox), 0, 0);
    fileGrid->addWidget(m_separatorBox, 0, 1);
    fileGrid->addWidget(new QLabel(QStringLiteral("Zeilen vor der Tabelle:"), fileBox), 0, 2);
    fileGrid->addWidget(m_skipBox, 0, 3);
    fileGrid->addWidget(m_headerBox, 0, 4);
    fileGrid->addWidget(new QLabel(QStringLiteral("Datumsformat:"), fileBox), 1, 0);
    fileGrid->addWidget(m_dateFormatBox, 1, 1);
    fileGrid->addWidget(m_commaBox, 1, 2, 1, 3);
    fileGrid->setColumnStretch(5, 1);

    // Separator, skipped lines and header change the rows and columns themselves, so they re-read
    // the sample. The date format and the decimal comma only change parsing, so they just
    // re-check.
    auto changed = [this] {
        if (!m_filling)
            reread();
    };
    connect(m_separatorBox, &QComboBox::currentIndexChanged, this, changed);
    connect(m_skipBox, &QSpinBox::valueChanged, this, changed);
    connect(m_headerBox, &QCheckBox::toggled, this, changed);
    connect(m_dateFormatBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            checkReading();
    });
    connect(m_commaBox, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            checkReading();
    });
    return fileBox;
}

// The fields of a booking, each with the column it is read from.
QGroupBox* CsvMappingDialog::buildColumns() {
    auto* columns = new QGroupBox(QStringLiteral("Spalten"), this);
    auto* grid = new QGridLayout(columns);
    for (int i = 0; i < kFieldCount; ++i) {
        auto* box = new QComboBox(columns);
        box->setObjectName(QString::fromLatin1(kFields[i].objectName));
        box->setMinimumWidth(220);
        m_fieldBoxes << box;
        // Example: field 9, "Empfänger", goes to row 1 with its label in column 2 and its box in
        // column 3.
        const int row = i % 8, col = (i / 8) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(kFields[i].caption) + QLatin1Char(':'), columns), row,
                        col);
        grid->addWidget(box, row, col + 1);
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                checkReading();
        });
    }
    // The purpose list sits in column 4, under its heading, spanning rows 1 to 7.
    grid->addWidget(new QLabel(QStringLiteral("Verwendungszweck:"), columns), 0, 4);
    m_purposeList = new QListWidget(columns);
    m_purposeList->setObjectName(QStringLiteral("ListVerwendungszweck"));
    m_purposeList->setMinimumWidth(220);
    Appearance::instance().addData(m_purposeList);
    grid->addWidget(m_purposeList, 1, 4, 7, 1);
    // itemChanged also fires when a check box is ticked, which is how a purpose column is chosen.
    connect(m_purposeList, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            checkReading();
    });
    return columns;
}

// The profile box is refilled under m_filling and ends on "(neue Zuordnung)". The name is set
// before setMapping, so a profile's name is not involved.
void CsvMappingDialog::setFile(const QByteArray& bytes, const CsvColumnMapping& start,
                               const QList<CsvProfile>& profiles, const QString& name) {
    m_bytes = bytes;
    m_profiles = profiles;
    m_filling = true;
    m_profileBox->clear();
    m_profileBox->addItem(QStringLiteral("(neue Zuordnung)"));
    for (const CsvProfile& p : profiles)
        m_profileBox->addItem(p.name);
    m_filling = false;
    m_nameEdit->setText(name);
    setMapping(start);
}

// An unknown separator or date format is added as an extra item, so it can be shown and read back
// unchanged. The file controls are set under m_filling and then re-read once together. The field
// boxes and purpose checks are set only after that, because reread rebuilds them for the new
// column count. A single checkReading ends the method.
void CsvMappingDialog::setMapping(const CsvColumnMapping& m) {
    m_base = m;
    m_filling = true;
    const QString sep(m.separator);
    if (m_separatorBox->findData(sep) < 0)
        m_separatorBox->addItem(QStringLiteral("Zeichen ( %1 )").arg(sep), sep);
    selectData(m_separatorBox, sep);
    m_skipBox->setValue(m.skipRows);
    m_headerBox->setChecked(m.hasHeader);
    if (m_dateFormatBox->findData(m.dateFormat) < 0)
        m_dateFormatBox->addItem(m.dateFormat, m.dateFormat);
    selectData(m_dateFormatBox, m.dateFormat);
    m_commaBox->setChecked(m.decimalComma);
    m_filling = false;
    reread();
    m_filling = true;
    for (int i = 0; i < kFieldCount; ++i)
        selectData(m_fieldBoxes.at(i), m.*(kFields[i].member));
    for (int r = 0; r < m_purposeList->count(); ++r)
        m_purposeList->item(r)->setCheckState(m.purpose.contains(r) ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    checkReading();
}

// A missing separator falls back to the semicolon. A field box on "–" yields -1. purpose becomes
// the indices of the ticked columns, in list order.
CsvColumnMapping CsvMappingDialog::mapping() const {
    CsvColumnMapping m = m_base;
    const QString sep = m_separatorBox->currentData().toString();
    m.separator = sep.isEmpty() ? QLatin1Char(';') : sep.at(0);
    m.skipRows = m_skipBox->value();
    m.hasHeader = m_headerBox->isChecked();
    m.dateFormat = m_dateFormatBox->currentData().toString();
    m.decimalComma = m_commaBox->isChecked();
    for (int i = 0; i < kFieldCount; ++i)
        m.*(kFields[i].member) = m_fieldBoxes.at(i)->currentData().toInt();
    m.purpose.clear();
    for (int r = 0; r < m_purposeList->count(); ++r)
        if (m_purposeList->item(r)->checkState() == Qt::Checked)
            m.purpose << r;
    return m;
}

QString CsvMappingDialog::profileName() const {
    return m_nameEdit->text().trimmed();
}

// The header is the row at skipRows of the sample read by reread. It is empty without a header
// flag or when the file has no such row.
QStringList CsvMappingDialog::header() const {
    const CsvColumnMapping m = mapping();
    if (!m.hasHeader || m.skipRows >= m_table.rows.size())
        return {};
    return m_table.rows.at(m.skipRows);
}

// Matches the caption exactly, without the colon, and returns nullptr for an unknown one.
QComboBox* CsvMappingDialog::fieldBox(const QString& caption) const {
    for (int i = 0; i < kFieldCount; ++i)
        if (QString::fromUtf8(kFields[i].caption) == caption)
            return m_fieldBoxes.at(i);
    return nullptr;
}

// Only the skipped lines, one possible header and ten sample rows are read. With 3 lines skipped
// that is at most 14 rows. The column count is taken from the widest row so ragged rows still fit.
// The row captions are the file line numbers from m_table.lines, and widths are capped at 220
// pixels after fitting the contents.
void CsvMappingDialog::reread() {
    const CsvColumnMapping m = mapping();
    m_table = readCsvTable(m_bytes, m.separator, m.skipRows + kSampleRows + 1);
    int columns = 0;
    for (const QStringList& row : std::as_const(m_table.rows))
        columns = std::max(columns, int(row.size()));
    m_sample->clear();
    m_sample->setRowCount(int(m_table.rows.size()));
    m_sample->setColumnCount(columns);
    QStringList captions;
    for (int c = 0; c < columns; ++c)
        captions << QString::number(c + 1);
    m_sample->setHorizontalHeaderLabels(captions);
    QStringList rowCaptions;
    for (int line : std::as_const(m_table.lines))
        rowCaptions << QString::number(line);
    m_sample->setVerticalHeaderLabels(rowCaptions);
    // The lines before the table in grey, readable on the background colour.
    const QColor grey = Appearance::readableOn(QColor(128, 128, 128), Appearance::background());
    for (int r = 0; r < m_table.rows.size(); ++r) {
        for (int c = 0; c < m_table.rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(m_table.rows.at(r).at(c).simplified());
            if (r < m.skipRows)
                item->setForeground(grey);
            if (r == m.skipRows && m.hasHeader) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            m_sample->setItem(r, c, item);
        }
    }
    m_sample->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        m_sample->setColumnWidth(c, std::min(m_sample->columnWidth(c), 220));
    refillColumns();
    checkReading();
}

// Each box keeps its current column when it has one, and otherwise takes the mapping's column on
// the first fill. A column that no longer exists falls back to "–": column 7 becomes "–" after a
// separator that yields five columns. m_filling is saved and restored, so this works both inside
// setMapping and after a user change.
void CsvMappingDialog::refillColumns() {
    const CsvColumnMapping m = mapping();
    const int columns = m_sample->columnCount();
    // A column is named by its caption, or by its first value in a table without one.
    auto name = [&](int c) {
        const int row = m.skipRows;
        const QString value =
            row < m_table.rows.size() ? m_table.rows.at(row).value(c).simplified() : QString();
        return QStringLiteral("Spalte %1").arg(c + 1) +
               (value.isEmpty() ? QString() : QStringLiteral(": ") + value.left(30));
    };
    const bool wasFilling = m_filling;
    m_filling = true;
    for (int i = 0; i < kFieldCount; ++i) {
        QComboBox* box = m_fieldBoxes.at(i);
        const int chosen = box->currentData().isValid() ? box->currentData().toInt() : m.*(kFields[i].member);
        box->clear();
        box->addItem(QStringLiteral("–"), -1);
        for (int c = 0; c < columns; ++c)
            box->addItem(name(c), c);
        selectData(box, chosen);
    }
    QList<int> purpose = m.purpose;
    m_purposeList->clear();
    for (int c = 0; c < columns; ++c) {
        auto* item = new QListWidgetItem(name(c), m_purposeList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(purpose.contains(c) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = wasFilling;
}

// The check parses the whole file, not just the sample. Success shows the number of bookings and
// the period in dd.MM.yyyy; failure shows readCsv's error in the warning colour.
void CsvMappingDialog::checkReading() {
    const CsvColumnMapping m = mapping();
    m_resultError = false;
    if (!m.isComplete()) {
        m_resultLabel->setText(
            QStringLiteral("Bitte Buchungstag und Betrag (oder Soll und Haben) zuordnen."));
    } else {
        const StatementResult r = readCsv(m_bytes, m);
        if (r.ok()) {
            m_resultLabel->setText(QStringLiteral("%1 Buchungen gelesen, vom %2 bis %3.")
                                       .arg(r.lines.size())
                                       .arg(r.periodFrom.toString(QStringLiteral("dd.MM.yyyy")),
                                            r.periodTo.toString(QStringLiteral("dd.MM.yyyy"))));
        } else {
            m_resultLabel->setText(r.error);
            m_resultError = true;
        }
    }
    Appearance::paintCaption(m_resultLabel, m_resultError ? Appearance::warningColour() : QColor());
}

// Both checks warn and keep the dialog open; a missing name also puts the focus in the name field.
// The name is judged trimmed.
void CsvMappingDialog::accept() {
    const CsvColumnMapping m = mapping();
    if (!m.isComplete()) {
        Messages::warning(QStringLiteral("Bitte Buchungstag und Betrag (oder Soll und Haben) zuordnen."));
        return;
    }
    if (profileName().isEmpty()) {
        Messages::warning(QStringLiteral("Bitte einen Namen für die Zuordnung eingeben."));
        m_nameEdit->setFocus();
        return;
    }
    QDialog::accept();
}
