#include "loaders/MimeGlobIndex.h"

#include <algorithm>
#include <map>

namespace orlamo
{

namespace
{

bool isWildcard(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[';
}

bool hasWildcard(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isWildcard);
}

bool isPrintableAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// A bracket group is taken as any one character. Only the plain form is accepted: "[" and
// members up to the next "]", without "!", "^", a "]" member or a nested "[".
bool hasPlainBrackets(QStringView pattern)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u']') {
            return false;
        }
        if (pattern.at(i) != u'[') {
            continue;
        }
        const qsizetype close = pattern.indexOf(u']', i + 1);
        if (close <= i + 1) {
            return false;
        }
        const QStringView members = pattern.sliced(i + 1, close - i - 1);
        if (members.startsWith(u'!') || members.startsWith(u'^') || members.contains(u'[')) {
            return false;
        }
        i = close;
    }
    return true;
}

// Wildcard match that accepts at least every name the pattern matches: "*" is any run, "?" and a
// bracket group any one character, everything else itself.
bool couldMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == u'*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            if (pattern.at(p) == u'[') {
                p = pattern.indexOf(u']', p) + 1;
                ++n;
                continue;
            }
            if (pattern.at(p) == u'?' || pattern.at(p) == name.at(n)) {
                ++p;
                ++n;
                continue;
            }
        }
        if (starPattern < 0) {
            return false;
        }
        p = starPattern;
        n = ++starName;
    }
    while (p < pattern.size() && pattern.at(p) == u'*') {
        ++p;
    }
    return p == pattern.size();
}

bool hasSurrogates(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

MimeGlobIndex::MimeGlobIndex(const QMimeDatabase& database)
{
    const QList<QMimeType> types = database.allMimeTypes();
    m_types.reserve(static_cast<std::size_t>(types.size()));
    for (const QMimeType& type : types) {
        const int index = static_cast<int>(m_types.size());
        m_types.push_back(type);
        for (const QString& pattern : type.globPatterns()) {
            addPattern(pattern, index);
        }
    }
    if (!m_usable) {
        return;
    }
    // The views point into the pattern texts, which stay put from here on.
    std::map<qsizetype, SuffixLength> lengths;
    for (int i = 0; i < static_cast<int>(m_suffixPatterns.size()); ++i) {
        const Pattern& pattern = m_suffixPatterns[static_cast<std::size_t>(i)];
        m_suffixes.insert(QStringView(pattern.text), i);
        m_lowerSuffixes.insert(QStringView(pattern.lowerText), i);
        SuffixLength& length = lengths[pattern.text.size()];
        length.length = pattern.text.size();
        length.starts.set(pattern.text.front().unicode());
        length.lowerStarts.set(pattern.lowerText.front().unicode());
    }
    for (const auto& [length, starts] : lengths) {
        m_suffixLengths.push_back(starts);
    }
}

void MimeGlobIndex::addPattern(const QString& pattern, int type)
{
    if (pattern.isEmpty() || !isPrintableAscii(pattern) || pattern.contains(u'\\') || !hasPlainBrackets(pattern)) {
        m_usable = false;
        return;
    }
    const QString lower = pattern.toLower();
    const QStringView afterStar = QStringView(pattern).sliced(1);
    if (pattern.startsWith(u'*') && !afterStar.isEmpty() && !hasWildcard(afterStar)) {
        m_suffixPatterns.push_back({afterStar.toString(), lower.sliced(1), type});
    } else if (!hasWildcard(pattern)) {
        m_literals.insert(pattern, type);
        m_lowerLiterals.insert(lower, type);
    } else {
        m_complexPatterns.push_back({pattern, lower, type});
    }
}

bool MimeGlobIndex::isUsable() const
{
    return m_usable;
}

bool MimeGlobIndex::literalOrComplexCouldMatch(const QString& fileName, const QString& lowerFileName) const
{
    if (m_literals.contains(fileName) || m_lowerLiterals.contains(lowerFileName)) {
        return true;
    }
    return std::any_of(m_complexPatterns.cbegin(), m_complexPatterns.cend(), [&](const Pattern& pattern) {
        return couldMatch(pattern.text, fileName) || couldMatch(pattern.lowerText, lowerFileName);
    });
}

std::optional<QMimeType> MimeGlobIndex::mimeTypeForFileName(const QString& fileName) const
{
    if (!m_usable || fileName.isEmpty()) {
        return std::nullopt;
    }
    // The database lower-cases names for its case-blind patterns; a wildcard stands for a code
    // point. Both roads are only bounded here where one character is one code unit.
    const QString lowerFileName = fileName.toLower();
    if (hasSurrogates(fileName) || hasSurrogates(lowerFileName)) {
        return std::nullopt;
    }
    if (literalOrComplexCouldMatch(fileName, lowerFileName)) {
        return std::nullopt;
    }

    int type = -1;
    bool certain = false;
    const auto consider = [&](int patternIndex) {
        const Pattern& pattern = m_suffixPatterns[static_cast<std::size_t>(patternIndex)];
        if (type >= 0 && pattern.type != type) {
            return false;
        }
        type = pattern.type;
        // Matched whether the pattern minds case or not. A name that is nothing but the suffix (a
        // hidden file such as ".mp4") is not matched by the database, so it decides nothing.
        certain = certain
            || (fileName.size() > pattern.text.size() && fileName.endsWith(pattern.text)
                && lowerFileName.endsWith(pattern.lowerText));
        return true;
    };
    // Whether a suffix of this length could start where the name's last characters do.
    const auto mayStart = [](const QString& name, qsizetype length, const std::bitset<128>& starts) {
        if (length > name.size()) {
            return false;
        }
        const char16_t first = name.at(name.size() - length).unicode();
        return first < starts.size() && starts.test(first);
    };
    for (const SuffixLength& suffix : m_suffixLengths) {
        const qsizetype length = suffix.length;
        if (length > fileName.size() && length > lowerFileName.size()) {
            break;
        }
        if (mayStart(fileName, length, suffix.starts)) {
            const auto [first, last] = m_suffixes.equal_range(QStringView(fileName).last(length));
            for (auto it = first; it != last; ++it) {
                if (!consider(it.value())) {
                    return std::nullopt;
                }
            }
        }
        if (mayStart(lowerFileName, length, suffix.lowerStarts)) {
            const auto [first, last] = m_lowerSuffixes.equal_range(QStringView(lowerFileName).last(length));
            for (auto it = first; it != last; ++it) {
                if (!consider(it.value())) {
                    return std::nullopt;
                }
            }
        }
    }
    if (type < 0 || !certain) {
        return std::nullopt;
    }
    return m_types[static_cast<std::size_t>(type)];
}

} // namespace orlamo
