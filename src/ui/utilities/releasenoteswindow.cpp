#include "releasenoteswindow.h"

#include "browserchoice.h"
#include "notes/rtfreader.h"
#include "ui/common/colours.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Release notes are a page or two; anything far larger is not read.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

} // namespace

ReleaseNotesWindow::ReleaseNotesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tversionsinfoform"));
    setWindowTitle(QStringLiteral("VersionsInfo"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("RichEditVersionsInfo"));
    m_text->setReadOnly(true);
    m_text->setOpenLinks(false);
    QPalette p = m_text->palette();
    p.setColor(QPalette::Base, fromColourNumber(0x8CFFFF));
    p.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(p);
    connect(m_text, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { BrowserChoice::instance().open(url.toString()); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_text, 1);
    v->addWidget(buttons);
    resize(700, 520);
}

void ReleaseNotesWindow::load(const QString& file) {
    m_text->clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBytes)
        return;
    RtfReader::readRtf(f.readAll(), m_text->document());
}
