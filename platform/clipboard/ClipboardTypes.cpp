/*
 * Holds the type names by which clipboard content is recognised, one list for each kind of
 * content, and tells the protocol's own targets apart from them. Each list is built on the first
 * call and handed out by reference, so callers share one copy that lasts until the program ends.
 * ClipboardText takes its order of preference straight from plainText(), so moving an entry there
 * changes which form is asked for first.
 */
#include "platform/clipboard/ClipboardTypes.h"

namespace morvel {

const QStringList& ClipboardTypes::plainText()
{
    // UTF8_STRING first: programs give it as they hold the text, where GTK turns the line ends of
    // its text/plain forms into CRLF.
    static const QStringList types{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                                   QStringLiteral("text/plain"), QStringLiteral("STRING"), QStringLiteral("TEXT")};
    // STRING is Latin-1 by the selection protocol, so it stands behind the UTF-8 forms, which lose
    // no characters. TEXT leaves the encoding to the owner and comes last.
    return types;
}

const QStringList& ClipboardTypes::rtf()
{
    static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext")};
    return types;
}

const QStringList& ClipboardTypes::html()
{
    static const QStringList types{QStringLiteral("text/html")};
    return types;
}

const QStringList& ClipboardTypes::svg()
{
    static const QStringList types{QStringLiteral("image/svg+xml"), QStringLiteral("image/svg")};
    return types;
}

const QStringList& ClipboardTypes::uriList()
{
    static const QStringList types{QStringLiteral("text/uri-list")};
    return types;
}

const QStringList& ClipboardTypes::copiedFiles()
{
    static const QStringList types{QStringLiteral("x-special/gnome-copied-files")};
    return types;
}

const QStringList& ClipboardTypes::png()
{
    static const QStringList types{QStringLiteral("image/png")};
    return types;
}

const QStringList& ClipboardTypes::jpeg()
{
    // image/jpeg is the registered name; image/jpg is a common misspelling, accepted second.
    static const QStringList types{QStringLiteral("image/jpeg"), QStringLiteral("image/jpg")};
    return types;
}

const QStringList& ClipboardTypes::heic()
{
    static const QStringList types{QStringLiteral("image/heic")};
    return types;
}

const QStringList& ClipboardTypes::gif()
{
    static const QStringList types{QStringLiteral("image/gif")};
    return types;
}

const QStringList& ClipboardTypes::tiff()
{
    static const QStringList types{QStringLiteral("image/tiff")};
    return types;
}

const QStringList& ClipboardTypes::pdf()
{
    static const QStringList types{QStringLiteral("application/pdf")};
    return types;
}

const QStringList& ClipboardTypes::sourceURL()
{
    static const QStringList types{QStringLiteral("chromium/x-source-url")};
    return types;
}

// The match is exact and case-sensitive. Both read paths drop these names from the offered types,
// so a NextForm that names one ends the read.
bool ClipboardTypes::isProtocolTarget(const QString& type)
{
    static const QStringList targets{QStringLiteral("TARGETS"),        QStringLiteral("TIMESTAMP"),
                                     QStringLiteral("MULTIPLE"),       QStringLiteral("SAVE_TARGETS"),
                                     QStringLiteral("DELETE"),         QStringLiteral("INSERT_SELECTION"),
                                     QStringLiteral("INSERT_PROPERTY")};
    return targets.contains(type);
}

}
