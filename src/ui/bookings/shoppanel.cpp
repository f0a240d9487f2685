#include "shoppanel.h"

#include "ui/common/appearance.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShopPanel::ShopPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelFavoriten"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(3);
    m_heading = new QLabel(QStringLiteral("Favoriten"), this);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setToolTip(
        QStringLiteral("Haupt.-und Unterkategorie werden entsprechend des Geschäfts-/Ladens gespeichert"));
    layout->addWidget(m_heading);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::number(i + 1), this);
        b->setObjectName(QStringLiteral("ButtonLaden%1").arg(i + 1));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (m_ids.at(i) > 0)
                Q_EMIT shopClicked(m_ids.at(i));
        });
        layout->addWidget(b);
        m_buttons[i] = b;
        // A learnt shop is an active button; the pointer darkens only those.
        Appearance::instance().addActiveButton(
            b, [this, i] { return m_learnt[i]; }, true);
    }
    m_fuelButton = new QPushButton(QStringLiteral("Tanken"), this);
    m_fuelButton->setObjectName(QStringLiteral("ButtonTanken"));
    m_fuelButton->setAutoDefault(false);
    m_fuelButton->setFocusPolicy(Qt::TabFocus);
    connect(m_fuelButton, &QPushButton::clicked, this, &ShopPanel::fuelClicked);
    layout->addSpacing(4);
    layout->addWidget(m_fuelButton);
    layout->addStretch();
    setFixedWidth(96);
    setFrameShape(QFrame::NoFrame);
    setFuelMode(false);
    QFont bold = m_fuelButton->font();
    bold.setBold(true);
    m_fuelButton->setFont(bold);
    Appearance::instance().addHighlighted(m_fuelButton);
    connect(&Appearance::instance(), &Appearance::coloursChanged, this, &ShopPanel::paintLearnMode);
}

void ShopPanel::showShops(const QVector<Shops::Shop>& shops) {
    const QStringList captions = Shops::buttonCaptions(shops);
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = m_buttons[i];
        b->setText(captions.at(i));
        const Shops::Shop* s = i < shops.size() ? &shops.at(i) : nullptr;
        m_ids[i] = s ? s->id : 0;
        m_learnt[i] = s && s->learnt();
        QFont f = b->font();
        f.setBold(m_learnt[i]);
        b->setFont(f);
        b->setToolTip(!s            ? QString()
                      : s->learnt() ? s->name.trimmed() + QStringLiteral(":  ") + s->main +
                                          (s->sub.isEmpty() ? QString() : QStringLiteral(" / ") + s->sub)
                                    : s->name.trimmed());
        Appearance::instance().refreshActiveButton(b);
    }
}

void ShopPanel::setLearnMode(bool on) {
    m_learnMode = on;
    m_heading->setText(on ? QStringLiteral("Kat.lernen") : QStringLiteral("Favoriten"));
    // A frame around the buttons while a shop waits for its categories.
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    paintLearnMode();
}

void ShopPanel::paintLearnMode() {
    const QString highlight = Appearance::captionColour(Appearance::highlight()).name();
    m_heading->setStyleSheet(m_learnMode ? QStringLiteral("color: %1; font-weight: bold;").arg(highlight)
                                         : QString());
    setStyleSheet(
        m_learnMode ? QStringLiteral("ShopPanel { border: 2px solid %1; border-radius: 3px; }").arg(highlight)
                    : QString());
}

void ShopPanel::setFuelMode(bool on) {
    m_fuelButton->setVisible(on);
    // With "Tanken" shown the buttons move closer together.
    for (QPushButton* b : m_buttons)
        b->setFixedHeight(on ? 24 : 26);
    static_cast<QVBoxLayout*>(layout())->setSpacing(on ? 1 : 2);
}
