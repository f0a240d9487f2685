#pragma once

#include <QString>
#include <compare>
#include <optional>

// A program version as major, minor and release, compared as a tuple so that 7.10.0 is
// newer than 7.9.9.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int release = 0;

    auto operator<=>(const ProgramVersion&) const = default;

    // The version this program was built as.
    static ProgramVersion current();

    // The published version text: trimmed, exactly three digits for major, minor and
    // release ("781" is 7.8.1). Anything else is refused with a German message.
    static std::optional<ProgramVersion> fromPublished(const QString& text, QString* error = nullptr);

    QString dotted() const;                                                 // "7.8.1"
    QString label() const { return QStringLiteral("Version ") + dotted(); } // the program's own
    QString publishedLabel() const { return QStringLiteral("Version: ") + dotted(); }
};
