/*
 * Gets plain text out of a clipboard read: nextForm() steers Clipboard::read and of() decodes the
 * snapshot it brings. Both follow the order of ClipboardTypes::plainText().
 */
#include "platform/clipboard/ClipboardText.h"

#include "platform/clipboard/ClipboardTypes.h"

namespace morvel {

std::optional<QString> ClipboardText::nextForm(const ClipboardSnapshot& sofar)
{
    const QStringList& types = ClipboardTypes::plainText();
    if (sofar.first(types))
        return std::nullopt;
    // A form that did not come is followed by the next one offered.
    for (const QString& type : types) {
        // With UTF8_STRING and STRING offered, and UTF8_STRING asked for in vain, STRING is named
        // next.
        if (sofar.offers(type) && !sofar.asked.contains(type))
            return type;
    }
    return std::nullopt;
}

std::optional<QString> ClipboardText::of(const ClipboardSnapshot& snapshot)
{
    for (const QString& type : ClipboardTypes::plainText()) {
        const auto found = snapshot.data.find(type);
        if (found == snapshot.data.end())
            continue;
        const QString text =
            type == QStringLiteral("STRING") ? QString::fromLatin1(found->second) : QString::fromUtf8(found->second);
        // The first form that came decides: when it decodes to nothing, the later ones are not
        // tried.
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    return std::nullopt;
}

void ClipboardText::read(Clipboard& clipboard, std::function<void(std::optional<QString>)> done)
{
    clipboard.read(&ClipboardText::nextForm,
                   [done = std::move(done)](ClipboardSnapshot snapshot) { done(of(snapshot)); });
}

}
