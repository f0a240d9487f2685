/*
 * Shows release notes in a read-only browser. load reads a file of at most kMaxBytes into the
 * document through RtfReader, and markLinks then turns plain web and mail addresses into anchors.
 * Clicks on those anchors are handed to BrowserChoice instead of being followed inside the window.
 */
#include "releasenoteswindow.h"

#include "ui/common/browserchoice.h"
#include "notes/rtfreader.h"
#include "ui/common/colours.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Release notes are a page or two; anything far larger is not read.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

// Web and mail addresses written as plain text become links.
void markLinks(QTextDocument* document) {
    // The pattern is compiled once. It matches http, https or www addresses, mailto: addresses,
    // and bare name@domain forms that have at least one dotted part.
    static const QRegularExpression address(
        QStringLiteral(R"((https?://|www\.)[^\s<>"]+|mailto:[^\s<>"]+|[\w.+-]+@[\w-]+(\.[\w-]+)+)"),
        QRegularExpression::CaseInsensitiveOption);
    QTextCursor cursor(document);
    // Each search starts from the previous match, so the loop moves forward through the document
    // until find returns a null cursor.
    while (!(cursor = document->find(address, cursor)).isNull()) {
        QString target = cursor.selectedText();
        // A sentence's full stop or comma after an address is no part of it.
        int trailing = 0;
        // At least one character is always kept. For example, a match ending in ")." loses both
        // characters and trailing becomes 2.
        while (target.size() > 1 && QStringLiteral(".,;:!?)").contains(target.back())) {
            target.chop(1);
            ++trailing;
        }
        // The selection is narrowed to match the chopped text, so the punctuation is neither
        // underlined nor linked.
        if (trailing > 0) {
            const int start = cursor.selectionStart();
            cursor.setPosition(start);
            cursor.setPosition(start + int(target.size()), QTextCursor::KeepAnchor);
        }
        // Text that the reader already made a link keeps its own target.
        if (cursor.charFormat().isAnchor())
            continue;
        if (target.contains(QLatin1Char('@')) && !target.contains(QLatin1Char(':')) &&
            !target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            target.prepend(QStringLiteral("mailto:"));
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(target);
        link.setForeground(QColor(0, 0, 204));
        link.setFontUnderline(true);
        // Merging keeps the existing font and size and adds only the link properties.
        cursor.mergeCharFormat(link);
    }
}

} // namespace

ReleaseNotesWindow::ReleaseNotesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tversionsinfoform"));
    setWindowTitle(QStringLiteral("VersionsInfo"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("RichEditVersionsInfo"));
    m_text->setReadOnly(true);
    // Without this, the browser would try to follow links itself; here anchorClicked handles them.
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
    // The window is cleared first, so a missing, unreadable or oversized file leaves it empty.
    m_text->clear();
    QFile f(file);
    // The size is checked before anything is read, so oversized files are never loaded into
    // memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBytes)
        return;
    RtfReader::readRtf(f.readAll(), m_text->document());
    markLinks(m_text->document());
}
