/*
 * Keeps names typed into the name box free of characters that isAllowed rejects, proposes a
 * default name, and settles a chosen path's extension. keepTypeable finds the span an edit
 * replaced from the common prefix and suffix of the old and new text. It filters only that span
 * and moves the cursor back by however many characters were dropped.
 */
#include "SaveName.h"

#include "ConfigurationPaths.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace SaveName {

bool isAllowed(char32_t character)
{
    // Letters, digits, the space and '_' pass, so a name from proposal stays typeable.
    return !((character >= 0x21 && character <= 0x2F) || (character >= 0x3A && character <= 0x40) ||
             character == 0x5C);
}

QString typeable(const QString& text)
{
    QString kept;
    // Working on UCS-4 tests a character outside the BMP whole, rather than as two surrogates.
    const QList<uint> characters = text.toUcs4();
    for (const char32_t character : characters) {
        // Control characters never get in by typing either: the box does
        // not insert what cannot be printed.
        if (QChar::isPrint(character) && isAllowed(character))
            kept += QString::fromUcs4(&character, 1);
    }
    return kept;
}

namespace {

int commonPrefix(const QString& a, const QString& b)
{
    const int shorter = int(std::min(a.size(), b.size()));
    int length = 0;
    while (length < shorter && a.at(length) == b.at(length))
        ++length;
    // Never between the two halves of a character.
    if (length > 0 && b.at(length - 1).isHighSurrogate())
        --length;
    return length;
}

int commonSuffix(const QString& a, const QString& b, int prefix)
{
    // The suffix may not reach into the prefix: before "aa" and after "aaa" give prefix 2 and
    // suffix 0, so the inserted span is "a".
    const int room = int(std::min(a.size(), b.size())) - prefix;
    int length = 0;
    while (length < room && a.at(a.size() - 1 - length) == b.at(b.size() - 1 - length))
        ++length;
    if (length > 0 && b.at(b.size() - length).isLowSurrogate())
        --length;
    return length;
}

} // namespace

Edit keepTypeable(const QString& before, const QString& after, int cursor)
{
    const int prefix = commonPrefix(before, after);
    const int suffix = commonSuffix(before, after, prefix);
    const int insertedEnd = int(after.size()) - suffix;
    const QString kept = typeable(after.mid(prefix, insertedEnd - prefix));

    Edit edit;
    edit.text = after.left(prefix) + kept + after.right(suffix);
    // Before "ab", after "a-.b", cursor 3: prefix 1, suffix 1, insertedEnd 3, kept "". The cursor
    // becomes 3 - 2 + 0 = 1 in "ab".
    if (cursor <= prefix)
        edit.cursor = cursor;
    else if (cursor >= insertedEnd)
        edit.cursor = cursor - (insertedEnd - prefix) + int(kept.size());
    else
        edit.cursor = prefix + int(typeable(after.mid(prefix, cursor - prefix)).size());
    return edit;
}

QString fileBaseName(const QString& text)
{
    return text.trimmed();
}

QString proposal(const QString& lastFile, const QDate& date,
                 const std::optional<IdentificationBlock>& ecu)
{
    const QString name = ConfigurationPaths::fileNameOf(lastFile);
    const int point = name.lastIndexOf(QLatin1Char('.'));
    const bool defaults =
        name.mid(point + 1).compare(QLatin1String("vkt"), Qt::CaseInsensitive) == 0;
    const QString base = point < 0 ? name : name.left(point);
    // An empty base, or a defaults file, falls through to a name built from the date.
    if (!base.isEmpty() && !defaults)
        return base;
    QString made = date.toString(QStringLiteral("yyyyMMdd"));
    // Uses elements 1 and 3 of the accepted ECU's identification block.
    if (ecu)
        made += QStringLiteral("_k%1_v%2").arg((*ecu)[1]).arg((*ecu)[3]);
    return made;
}

QString withExtension(const QString& path, const QString& extension)
{
    // The name alone: a folder may have points of its own.
    const int nameAt =
        int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')))) + 1;
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    const QString wanted = QLatin1Char('.') + extension;
    // A point in a folder, or at the name's first character, does not start an extension: "x.csv"
    // becomes "x.mrv", while "prova.1" becomes "prova.1.mrv".
    if (dot > nameAt) {
        const QString suffix = path.mid(dot + 1);
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return path;
        static const QRegularExpression otherExtension(
            QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,3}$"));
        if (otherExtension.match(suffix).hasMatch())
            return path.left(dot) + wanted;
    }
    return path + wanted;
}

} // namespace SaveName
