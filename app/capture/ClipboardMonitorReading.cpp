// Reading one copy: which forms to fetch, and handing the richest of them to the store.
#include "app/capture/ClipboardMonitor.h"

#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/UnicodeText.h"
#include "core/capture/ConcealedPasteboard.h"
#include "platform/clipboard/ClipboardTypes.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace morvel {

namespace {

std::optional<QString> firstOffered(const QStringList& offered, const QStringList& candidates)
{
    for (const auto& type : candidates)
        if (offered.contains(type))
            return type;
    return std::nullopt;
}

const std::vector<const QStringList*>& pictureTypes()
{
    static const std::vector<const QStringList*> lists{&ClipboardTypes::png(), &ClipboardTypes::jpeg(),
                                                       &ClipboardTypes::heic(), &ClipboardTypes::gif(),
                                                       &ClipboardTypes::tiff()};
    return lists;
}

bool isOtherPicture(const QString& type)
{
    return type.startsWith(QStringLiteral("image/")) && !ClipboardTypes::svg().contains(type);
}

// The one picture type a read fetches: the first of the preferred ones, else a PDF, else any other.
std::optional<QString> pictureType(const QStringList& offered)
{
    for (const auto* list : pictureTypes())
        if (const auto type = firstOffered(offered, *list))
            return type;
    if (const auto type = firstOffered(offered, ClipboardTypes::pdf()))
        return type;
    for (const auto& type : offered)
        if (isOtherPicture(type))
            return type;
    return std::nullopt;
}

struct PlainText {
    QString text;
    bool present = false;
};

PlainText plainText(const ClipboardSnapshot& snapshot)
{
    for (const auto& type : ClipboardTypes::plainText()) {
        const auto found = snapshot.data.find(type);
        if (found == snapshot.data.end())
            continue;
        // STRING is Latin-1 by the selection protocol; the others are UTF-8.
        const QString text =
            type == QStringLiteral("STRING") ? QString::fromLatin1(found->second) : QString::fromUtf8(found->second);
        return {text, true};
    }
    return {};
}

// Local files named by the copy, in its order: text/uri-list, else the file manager's list
// (whose first line says "copy" or "cut").
QStringList filePaths(const ClipboardSnapshot& snapshot)
{
    QByteArray list;
    bool managerList = false;
    if (const auto uris = snapshot.first(ClipboardTypes::uriList())) {
        list = *uris;
    } else if (const auto files = snapshot.first(ClipboardTypes::copiedFiles())) {
        list = *files;
        managerList = true;
    }
    QStringList paths;
    const auto lines = list.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#') || (managerList && i == 0))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

}

QStringList ClipboardMonitor::wantedTypes(const QStringList& types, bool withSizes)
{
    std::vector<std::string> names;
    for (const auto& type : types)
        names.push_back(type.toStdString());
    if (ConcealedPasteboard::shouldIgnore(names))
        return {};
    const auto picture = pictureType(types);
    QStringList wanted;
    if (withSizes) {
        // Every form for the log's sizes, except the other picture encodings the owner would
        // have to make for us one by one.
        for (const auto& type : types)
            if (!isOtherPicture(type) || type == picture)
                wanted << type;
        return wanted;
    }
    if (const auto text = firstOffered(types, ClipboardTypes::plainText()))
        wanted << *text;
    for (const auto* list : {&ClipboardTypes::svg(), &ClipboardTypes::uriList(), &ClipboardTypes::copiedFiles(),
                             &ClipboardTypes::rtf(), &ClipboardTypes::html()})
        if (const auto type = firstOffered(types, *list))
            wanted << *type;
    if (picture)
        wanted << *picture;
    return wanted;
}

std::optional<ClipboardMonitor::BoardImage> ClipboardMonitor::boardImageData(const ClipboardSnapshot& snapshot)
{
    for (const auto* list : pictureTypes())
        for (const auto& type : *list)
            if (const auto found = snapshot.data.find(type); found != snapshot.data.end() && !found->second.isEmpty())
                return BoardImage{found->second, std::nullopt};
    if (const auto pdf = snapshot.first(ClipboardTypes::pdf()); pdf && !pdf->isEmpty())
        if (auto png = PDFClipRenderer::pngData(*pdf))
            return BoardImage{*png, pdf->size()};
    for (const auto& [type, bytes] : snapshot.data)
        if (isOtherPicture(type) && !bytes.isEmpty())
            return BoardImage{bytes, std::nullopt};
    return std::nullopt;
}

void ClipboardMonitor::preparePicture(const ClipboardSnapshot& snapshot, const PreparedPicture::Context& context,
                                      CopiedPicture& picture)
{
    picture.tried = true;
    if (auto image = boardImageData(snapshot)) {
        picture.prepared = PreparedPicture::prepare(image->data, context);
        picture.drawnFromPdf = image->drawnFromPdf;
    }
}

bool ClipboardMonitor::offersPicture(const ClipboardSnapshot& snapshot)
{
    return std::any_of(snapshot.data.begin(), snapshot.data.end(), [](const auto& form) {
        return !form.second.isEmpty() && (isOtherPicture(form.first) || ClipboardTypes::pdf().contains(form.first));
    });
}

bool ClipboardMonitor::comesToPicture(const ClipboardSnapshot& snapshot)
{
    if (!offersPicture(snapshot) || snapshot.first(ClipboardTypes::svg()) || !filePaths(snapshot).isEmpty())
        return false;
    const std::string trimmed(UnicodeText::trimmed(plainText(snapshot).text.toStdString()));
    const bool rich = snapshot.first(ClipboardTypes::rtf()) || snapshot.first(ClipboardTypes::html());
    return !(rich && !trimmed.empty()) && !SVGRenderer::looksLikeSVG(trimmed);
}

bool ClipboardMonitor::comesToFiles(const ClipboardSnapshot& snapshot)
{
    if (snapshot.first(ClipboardTypes::svg()) || filePaths(snapshot).isEmpty())
        return false;
    return !SVGRenderer::looksLikeSVG(std::string(UnicodeText::trimmed(plainText(snapshot).text.toStdString())));
}

bool ClipboardMonitor::comesToText(const ClipboardSnapshot& snapshot)
{
    if (snapshot.first(ClipboardTypes::svg()) || !filePaths(snapshot).isEmpty() || comesToPicture(snapshot))
        return false;
    const std::string trimmed(UnicodeText::trimmed(plainText(snapshot).text.toStdString()));
    return !trimmed.empty() && !SVGRenderer::looksLikeSVG(trimmed);
}

void ClipboardMonitor::handleSoon(const ClipboardSnapshot& snapshot, const Source& source, Handled handled)
{
    auto picture = std::make_shared<CopiedPicture>();
    auto text = std::make_shared<std::optional<PreparedText>>();
    auto files = std::make_shared<std::optional<PreparedFiles>>();
    const long cc = snapshot.changeCount;
    QPointer<ClipboardMonitor> self(this);
    auto finish = [self, cc, snapshot, source, picture, text, files, handled = std::move(handled)] {
        if (!self)
            return;
        self->reading_ = false;
        if (self->preparingFor_ == cc)
            self->preparingFor_.reset();
        std::optional<Uuid> kept;
        const bool stored = self->handle(snapshot, source, *picture, *text, *files, kept);
        handled(stored, kept);
    };
    // Decoding, converting, comparing and writing a large picture takes a good part of a second, and
    // so does telling what a long text is (its kind, a secret in it, its tag); a copied file is read
    // or copied in whole.
    const bool toFiles = services_.offMainThread && comesToFiles(snapshot);
    const bool toPicture = services_.offMainThread && !toFiles && comesToPicture(snapshot);
    const bool toText = services_.offMainThread && !toFiles && !toPicture && comesToText(snapshot);
    if (toFiles) {
        reading_ = true;
        preparingFor_ = cc;
        services_.offMainThread(
            [paths = filePaths(snapshot), files, context = services_.store.filesContext()] {
                files->emplace(PreparedFiles::prepare(paths, context));
            },
            std::move(finish));
        return;
    }
    if (toPicture || toText) {
        // No other copy is read, and the keeper serves nothing of this one, until it is handled.
        reading_ = true;
        preparingFor_ = cc;
        if (toPicture)
            services_.offMainThread(
                [snapshot, picture, context = services_.store.pictureContext()] {
                    preparePicture(snapshot, context, *picture);
                },
                std::move(finish));
        else
            services_.offMainThread(
                [snapshot, text] { text->emplace(PreparedText::prepare(plainText(snapshot).text.toStdString())); },
                std::move(finish));
        return;
    }
    finish();
}

bool ClipboardMonitor::handle(const ClipboardSnapshot& snapshot, const Source& source, CopiedPicture& picture,
                              const std::optional<PreparedText>& preparedText, std::optional<PreparedFiles>& files,
                              std::optional<Uuid>& kept)
{
    ClipboardStore& store = services_.store;
    // What the store kept: the newest clip when the copy changed it (a new clip, or an older one
    // moved to the top), or when it is the same text as the copy.
    struct Newest {
        Uuid id;
        Instant timestamp = 0;
    };
    const auto newest = [&store]() -> std::optional<Newest> {
        if (store.items().empty())
            return std::nullopt;
        return Newest{store.items().front().id, store.items().front().timestamp};
    };
    const auto before = newest();
    const auto took = [&](bool taken, const std::string& copiedText = {}) {
        kept.reset();
        const auto after = newest();
        if (!taken || !after)
            return taken;
        if (!before || before->id != after->id || before->timestamp != after->timestamp) {
            kept = after->id;
        } else if (!copiedText.empty()) {
            const ClipItem& front = store.items().front();
            if (front.content.isText()
                && UnicodeText::trimmed(front.content.text()) == UnicodeText::trimmed(copiedText))
                kept = after->id;
        }
        return taken;
    };
    const auto& name = source.name;
    const auto& bundleID = source.bundleID;

    const PlainText plain = plainText(snapshot);
    const std::string text = plain.text.toStdString();
    const std::string trimmed(UnicodeText::trimmed(text));

    if (const auto svg = snapshot.first(ClipboardTypes::svg())) {
        const std::string svgText = svg->toStdString();
        if (UnicodeText::isValidUtf8(svgText)) {
            store.addSvg(svgText, name, bundleID);
            return took(true);
        }
    }
    if (!trimmed.empty() && SVGRenderer::looksLikeSVG(trimmed)) {
        store.addSvg(trimmed, name, bundleID);
        return took(true);
    }

    // The files, read and copied here unless that was done off the main thread.
    if (const QStringList paths = filePaths(snapshot); !paths.isEmpty()) {
        if (!files)
            files.emplace(PreparedFiles::prepare(paths, store.filesContext()));
        if (store.addFiles(*files, name, bundleID))
            return took(true);
    }

    // The rich forms, each kept as it came: RTF from a few programs, HTML from most.
    const auto asIs = [](const std::optional<QByteArray>& form) {
        return form ? std::optional<std::string>(form->toStdString()) : std::nullopt;
    };
    const auto rtf = asIs(snapshot.first(ClipboardTypes::rtf()));
    const auto html = asIs(snapshot.first(ClipboardTypes::html()));
    const bool rich = rtf || html;
    const bool hasText = plain.present && !trimmed.empty();
    const PreparedText* analysis = preparedText ? &*preparedText : nullptr;
    if (rich && hasText) {
        store.addText(text, rtf, html, name, bundleID, analysis);
        return took(true, text);
    }
    // The picture, prepared here unless it was prepared off the main thread. A copy without one
    // needs no look at the pictures kept.
    if (!picture.tried && offersPicture(snapshot))
        preparePicture(snapshot, store.pictureContext(), picture);
    if (picture.drawnFromPdf) {
        const qsizetype bytes = *picture.drawnFromPdf;
        log([bytes] { return QStringLiteral("image: drew a PDF-only clip (%1 bytes) as a picture").arg(bytes); });
    }
    if (picture.prepared && store.addImage(*picture.prepared, name, bundleID))
        return took(true);
    if (hasText) {
        store.addText(text, std::nullopt, std::nullopt, name, bundleID, analysis);
        return took(true, text);
    }
    return false;
}

}
