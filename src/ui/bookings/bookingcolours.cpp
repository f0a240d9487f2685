#include "bookingcolours.h"

#include "app/settings.h"
#include "ui/common/colours.h"
#include "ui/common/stylesheet.h"

namespace BookingColours {

QColor fieldBackground() {
    return fromColourNumber(Settings::instance().backgroundColour);
}

QColor captionHighlight() {
    return Appearance::captionColour(Appearance::highlight());
}

void paintField(QWidget* w, const QColor& bg, const QColor& fg) {
    // Text without a colour of its own stays readable on the field under any style.
    const QString css = Appearance::fieldCss(bg, fg.isValid() ? Appearance::readableOn(fg, bg) : fg);
    restyle(w, QStringLiteral("%1 { %2 }").arg(QString::fromLatin1(w->metaObject()->className()), css));
}

} // namespace BookingColours
