/*
 * Sets the application's names, version and German default locale, and turns exceptions escaping
 * event delivery into messages. notify wraps each event: a closed-period refusal becomes a
 * warning, while database and other errors become error messages. loadGermanTranslations installs
 * Qt's German base translations when they can be loaded.
 */
#include "application.h"

#include "store/book.h"
#include "store/periodclosing.h"
#include "ui/common/dialogkeys.h"
#include "ui/common/messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TalerwerkApplication::TalerwerkApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Talerwerk2"));
    setOrganizationName(QStringLiteral("Talerwerk2"));
    setApplicationVersion(QStringLiteral(TW_VERSION));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DialogKeys::install(this);
}

bool TalerwerkApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ClosedPeriodError& e) {
        // A write the closed period refused: nothing was written, the user only learns why.
        Messages::warning(e.message());
    } catch (const DbError& e) {
        Messages::error(e.message());
    } catch (const std::exception& e) {
        Messages::error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Messages::error(QStringLiteral("Unbekannter Fehler."));
    }
    // After a caught exception the event counts as not handled, and the application keeps running.
    return false;
}

void TalerwerkApplication::loadGermanTranslations() {
    auto* qt = new QTranslator(this);
    // If loading fails, the translator is deleted rather than left as a child of the application.
    if (qt->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
    else
        delete qt;
}
