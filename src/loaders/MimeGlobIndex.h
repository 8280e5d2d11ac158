#pragma once

#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringView>

#include <bitset>
#include <optional>
#include <vector>

namespace orlamo
{

// The name patterns of the MIME database, read once, so that many files can be classified by
// name without asking the database file by file (which tries dozens of patterns per name).
//
// It answers only where the database's own answer is certain to be the same: when every pattern
// that could match the name, whatever its case rule, belongs to one type, and at least one of
// them matches under either case rule. The database then returns that type without reading the
// file, provided the path is no directory or other special file, which the caller checks. For
// every other name, a pattern of several types for instance, where the database reads the
// contents, it gives no answer and the caller asks the database.
class MimeGlobIndex
{
public:
    explicit MimeGlobIndex(const QMimeDatabase& database);

    // False when the database holds patterns whose matching this index cannot bound (escapes,
    // unusual bracket forms, characters beyond ASCII); it then answers nothing.
    bool isUsable() const;

    // The type that the database gives a regular or missing file of this name (the last path
    // segment), or nothing when that is not certain from the name.
    std::optional<QMimeType> mimeTypeForFileName(const QString& fileName) const;

private:
    struct Pattern
    {
        QString text;
        QString lowerText;
        int type = 0;
    };

    void addPattern(const QString& pattern, int type);
    bool literalOrComplexCouldMatch(const QString& fileName, const QString& lowerFileName) const;

    std::vector<QMimeType> m_types;
    // "*" followed by plain text, by that text as written and lower-cased.
    std::vector<Pattern> m_suffixPatterns;
    QMultiHash<QStringView, int> m_suffixes;
    QMultiHash<QStringView, int> m_lowerSuffixes;
    // The lengths of those texts and, per length, the characters they start with, as written and
    // lower-cased: most lengths can be passed over by one look at the name.
    struct SuffixLength
    {
        qsizetype length = 0;
        std::bitset<128> starts;
        std::bitset<128> lowerStarts;
    };
    std::vector<SuffixLength> m_suffixLengths;
    // Whole names, as written and lower-cased.
    QHash<QString, int> m_literals;
    QHash<QString, int> m_lowerLiterals;
    // Everything else, tried one by one.
    std::vector<Pattern> m_complexPatterns;
    bool m_usable = true;
};

} // namespace orlamo
