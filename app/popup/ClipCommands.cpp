/*
 * Turns a menu choice on a clip into a title, a prompt, a store write or a clipboard write. The
 * methods are static and keep no state: what they need comes in through `PopupServices`, and the
 * titles and symbols are worked out from the clip's present details. Notes, tags and the sensitive
 * flag go to the store by clip id. Recognised text and cut-outs arrive through callbacks, which
 * end in a clipboard write or in a beep or toast on failure.
 */
#include "app/popup/ClipCommands.h"
#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "core/base/UnicodeText.h"

#include <QBuffer>
#include <QMimeData>

namespace morvel {

namespace {
QString text(const std::string& value) { return QString::fromStdString(value); }
}

QString ClipCommands::noteTitle(const ClipItem& item)
{
    return item.details().note ? QStringLiteral("Edit Note…") : QStringLiteral("Add Note…");
}

void ClipCommands::editNote(const PopupServices& services, const ClipItem& item)
{
    if (!services.promptForNote)
        return;
    // The id is copied before the prompt opens, so the write after it doesn't read `item` again.
    const Uuid id = item.id;
    // The prompt starts with the present note, or empty when there is none. No answer leaves the
    // note alone; an empty answer is still an answer and is passed to the store.
    const auto note = services.promptForNote(item.details().note ? text(*item.details().note) : QString());
    if (note)
        services.store.setNote(note->toStdString(), id);
}

QString ClipCommands::tagTitle(const ClipItem& item)
{
    return item.details().smartTag ? QStringLiteral("Rename Tag…") : QStringLiteral("Add Tag…");
}

void ClipCommands::editTag(const PopupServices& services, const ClipItem& item)
{
    if (!services.promptForName)
        return;
    const Uuid id = item.id;
    const auto name = services.promptForName(QStringLiteral("Rename Tag"),
                                             item.details().smartTag ? text(*item.details().smartTag) : QString(),
                                             QStringLiteral("Save"));
    if (name)
        services.store.renameTag(name->toStdString(), id);
}

QString ClipCommands::sensitiveTitle(const ClipItem& item)
{
    return item.isSensitive ? QStringLiteral("Unmark Sensitive") : QStringLiteral("Mark as Sensitive");
}

QString ClipCommands::sensitiveSymbol(const ClipItem& item)
{
    return item.isSensitive ? QStringLiteral("lock.open") : QStringLiteral("lock");
}

void ClipCommands::toggleSensitive(const PopupServices& services, const ClipItem& item)
{
    // The new value is the opposite of the flag in the clip as given, not of one read afresh from
    // the store.
    services.store.setSensitive(!item.isSensitive, item.id);
}

void ClipCommands::copyRecognizedText(const PopupServices& services, const std::string& filename)
{
    if (!services.recognizedText) {
        if (services.beep)
            services.beep();
        return;
    }
    // The callback holds its own copy of `services`, so it can run after this method and its
    // caller's reference are gone.
    services.recognizedText(filename, [services](std::optional<std::string> recognised) {
        // No result and an empty result end the same way, in a beep, so the clipboard is never
        // replaced by an empty text.
        if (recognised && !recognised->empty())
            services.writeOwnText(text(*recognised));
        else if (services.beep)
            services.beep();
    });
}

void ClipCommands::removeBackgroundAndCopy(const PopupServices& services, const std::string& filename)
{
    const auto image = services.store.cachedImage(filename);
    if (!image) {
        services.showToast(QStringLiteral("Couldn’t open this image"), QStringLiteral("⚠️"));
        return;
    }
    // Shared by both branches at the end: the remover calls it with its result, and a missing
    // remover is reported as a failed cut-out. It copies `services` because the result may come
    // later.
    const auto finish = [services](std::optional<QImage> cutOut) {
        if (!cutOut || cutOut->isNull()) {
            services.showToast(QStringLiteral("Couldn’t remove the background"), QStringLiteral("⚠️"));
            return;
        }
        auto* data = new QMimeData;
        // PNG and TIFF are tried independently, so one failing still leaves the other on offer.
        if (const auto png = morvelPNGData(*cutOut))
            data->setData(QStringLiteral("image/png"), *png);
        QByteArray tiff;
        QBuffer buffer(&tiff);
        if (buffer.open(QIODevice::WriteOnly) && cutOut->save(&buffer, "TIFF"))
            data->setData(QStringLiteral("image/tiff"), tiff);
        // Reached with no formats only when both encodings failed; the raw image is then offered
        // so that the clipboard write isn't empty.
        if (data->formats().isEmpty())
            data->setImageData(*cutOut);
        services.writeOwnClipboard(data);
        services.showToast(QStringLiteral("Background removed"), QStringLiteral("🪄"));
    };
    if (services.removeBackground)
        services.removeBackground(*image, finish);
    else
        finish(std::nullopt);
}

std::optional<QUrl> ClipCommands::linkURL(const ClipItem& item)
{
    if (item.category != ClipCategory::link || !item.content.isText())
        return std::nullopt;
    const auto trimmed = UnicodeText::trimmed(item.content.text(), TrimSet::whiteSpace);
    // Strict parsing refuses text that is not well formed instead of repairing it, and an empty
    // text gives an invalid URL. Any scheme passes here; the narrower http and https test is
    // `webAddress` in ClipPicker.cpp.
    const QUrl url(QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

}
