// Reading one copy: which forms to fetch, and handing the richest of them to the store.
#include "app/capture/ClipboardMonitor.h"

#include "app/store/ClipboardStore.h"
#include "app/store/thumbnails/DocumentThumbnailer.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/UnicodeText.h"
#include "core/capture/ConcealedClipboard.h"
#include "core/capture/KeptForm.h"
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

std::string_view viewOf(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// The plain text's form that came with the read, with its type: the first preferred with bytes,
// else the first that came.
std::optional<std::pair<QString, QByteArray>> plainForm(const ClipboardSnapshot& snapshot)
{
    std::optional<std::pair<QString, QByteArray>> empty;
    for (const auto& type : ClipboardTypes::plainText()) {
        const auto found = snapshot.data.find(type);
        if (found == snapshot.data.end())
            continue;
        if (!found->second.isEmpty())
            return *found;
        if (!empty)
            empty = *found;
    }
    return empty;
}

// The size of the plain text's form that came with the read (0 without one).
qsizetype plainSize(const ClipboardSnapshot& snapshot)
{
    const auto form = plainForm(snapshot);
    return form ? form->second.size() : 0;
}

// The plain text's bytes trimmed, as they came: enough to tell blank text and SVG apart without
// decoding (STRING is Latin-1, whose white space and markup are the same bytes).
std::string_view trimmedPlain(const ClipboardSnapshot& snapshot)
{
    const auto form = plainForm(snapshot);
    return form ? UnicodeText::trimmed(viewOf(snapshot.data.at(form->first))) : std::string_view();
}

// Latin-1 as UTF-8, without a detour through UTF-16.
std::string latin1ToUtf8(const QByteArray& bytes)
{
    std::string text;
    const auto high = std::count_if(bytes.begin(), bytes.end(), [](char c) { return c < 0; });
    text.reserve(static_cast<std::size_t>(bytes.size() + high));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The plain text as UTF-8: STRING is Latin-1 by the selection protocol; the others are UTF-8,
// taken as they came when valid.
std::string decodedPlain(const QString& type, const QByteArray& bytes)
{
    if (type == QStringLiteral("STRING"))
        return latin1ToUtf8(bytes);
    if (UnicodeText::isValidUtf8(viewOf(bytes)))
        return bytes.toStdString();
    return QString::fromUtf8(bytes).toStdString();
}

std::string plainText(const ClipboardSnapshot& snapshot)
{
    const auto form = plainForm(snapshot);
    return form ? decodedPlain(form->first, form->second) : std::string();
}

// The same, taken out of the snapshot with every other plain form: the bytes are let go once
// decoded, so a text of hundreds of megabytes is held twice only for that moment.
std::string takePlainText(ClipboardSnapshot& snapshot)
{
    const auto form = plainForm(snapshot);
    for (const auto& type : ClipboardTypes::plainText())
        snapshot.data.erase(type);
    return form ? decodedPlain(form->first, form->second) : std::string();
}

// The list of a file manager's copy: text/uri-list (RFC 2483: CRLF or LF line ends, # comments),
// else a file manager's own list, whose first line says "copy" or "cut". Some end it with a NUL.
QStringList fileURIs(const ClipboardSnapshot& snapshot)
{
    QByteArray list;
    bool managerList = false;
    if (const auto uris = snapshot.first(ClipboardTypes::uriList())) {
        list = *uris;
    } else if (const auto files = snapshot.first(ClipboardTypes::copiedFiles())) {
        list = *files;
        managerList = true;
    }
    while (list.endsWith('\0'))
        list.chop(1);
    QStringList uris;
    const auto lines = list.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#') || (managerList && i == 0))
            continue;
        uris << QString::fromLatin1(line);
    }
    return uris;
}

bool isUtf8SVG(const ClipboardSnapshot& snapshot)
{
    const auto svg = snapshot.first(ClipboardTypes::svg());
    return svg && UnicodeText::isValidUtf8(viewOf(*svg));
}

bool offersPicture(const ClipboardSnapshot& snapshot)
{
    return std::any_of(snapshot.data.begin(), snapshot.data.end(), [](const auto& form) {
        return !form.second.isEmpty() && (isOtherPicture(form.first) || ClipboardTypes::pdf().contains(form.first));
    });
}

// What the copy offers, for the rule of which form to keep; `trimmed` is its plain text, trimmed.
CopyFacts copyFacts(const ClipboardSnapshot& snapshot, std::string_view trimmed, bool files)
{
    return {.svg = isUtf8SVG(snapshot),
            .svgText = !trimmed.empty() && SVGRenderer::looksLikeSVG(trimmed),
            .files = files,
            .rich = snapshot.first(ClipboardTypes::rtf()) || snapshot.first(ClipboardTypes::html()),
            .text = !trimmed.empty(),
            .picture = offersPicture(snapshot)};
}

// The next type to read for keeping the copy as `form`: the first offered of each list of types
// behind it, not asked yet.
std::optional<QString> unaskedType(KeptForm form, const ClipboardSnapshot& sofar, const std::optional<QString>& picture)
{
    const auto unasked = [&sofar](const std::optional<QString>& type) {
        return type && !sofar.asked.contains(*type) ? type : std::nullopt;
    };
    const auto ask = [&](const QStringList& candidates) { return unasked(firstOffered(sofar.types, candidates)); };
    switch (form) {
    case KeptForm::svg:
        return ask(ClipboardTypes::svg());
    case KeptForm::svgText:
    case KeptForm::plainText: {
        // One plain form is enough: the selection thread reads UTF8_STRING before anything else.
        // An empty one does not serve: the next offered is asked for.
        if (plainSize(sofar) > 0)
            return std::nullopt;
        const auto& plain = ClipboardTypes::plainText();
        const auto next = std::find_if(plain.begin(), plain.end(), [&sofar](const QString& type) {
            return sofar.types.contains(type) && !sofar.asked.contains(type);
        });
        return next != plain.end() ? std::optional(*next) : std::nullopt;
    }
    case KeptForm::files:
        if (const auto list = ask(ClipboardTypes::uriList()))
            return list;
        return sofar.first(ClipboardTypes::uriList()) ? std::nullopt : ask(ClipboardTypes::copiedFiles());
    case KeptForm::richText:
        if (const auto rtf = ask(ClipboardTypes::rtf()))
            return rtf;
        return ask(ClipboardTypes::html());
    case KeptForm::picture:
        return unasked(picture);
    }
    return std::nullopt;
}

// The next form the capture needs: the forms behind each way of keeping the copy, in the rule's
// order, until one serves (a file list serves when it names a file the store keeps).
std::optional<QString> neededForm(const ClipboardSnapshot& sofar, const std::optional<QString>& picture)
{
    const QStringList paths = ClipboardMonitor::filePaths(sofar);
    const CopyFacts facts =
        copyFacts(sofar, trimmedPlain(sofar), std::any_of(paths.begin(), paths.end(), PreparedFiles::keeps));
    for (const KeptForm form : KeptFormRule::preference) {
        if (!KeptFormRule::worthReading(form, facts))
            continue;
        if (const auto type = unaskedType(form, sofar, picture))
            return type;
        if (KeptFormRule::offers(form, facts))
            return std::nullopt;
    }
    return std::nullopt;
}

}

QStringList ClipboardMonitor::filePaths(const ClipboardSnapshot& snapshot)
{
    QStringList paths;
    for (const auto& uri : fileURIs(snapshot)) {
        const QUrl url = QUrl::fromEncoded(uri.toLatin1(), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

std::optional<QString> ClipboardMonitor::nextForm(const ClipboardSnapshot& sofar, bool withSizes)
{
    const QStringList& types = sofar.types;
    std::vector<std::string> names;
    for (const auto& type : types)
        names.push_back(type.toStdString());
    if (ConcealedClipboard::shouldIgnore(names))
        return std::nullopt;
    // The page a browser's copy came from, while its owner is there to say (a few bytes).
    if (const auto page = firstOffered(types, ClipboardTypes::sourceURL()); page && !sofar.asked.contains(*page))
        return page;
    const auto picture = pictureType(types);
    if (const auto needed = neededForm(sofar, picture))
        return needed;
    if (!withSizes)
        return std::nullopt;
    // Then every other form for the log's sizes (after the capture's own, so that a copy the next
    // one cuts short is kept as it is without the log), except the other picture encodings the
    // owner would have to make for us one by one.
    for (const auto& type : types)
        if ((!isOtherPicture(type) || type == picture) && !sofar.asked.contains(type))
            return type;
    return std::nullopt;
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

void ClipboardMonitor::handleSoon(ClipboardSnapshot snapshot, const Source& source, Handled handled)
{
    // Decoding, converting, comparing and writing a large picture takes a good part of a second, and
    // so does decoding a long text and telling what it is (its kind, a secret in it, its tag); a
    // copied file is read or copied in whole.
    const auto forms =
        KeptFormRule::candidates(copyFacts(snapshot, trimmedPlain(snapshot), !filePaths(snapshot).isEmpty()));
    const std::optional<KeptForm> first =
        services_.offMainThread && !forms.empty() ? std::optional(forms.front()) : std::nullopt;
    const bool toFiles = first == KeptForm::files;
    const bool toPicture = first == KeptForm::picture;
    const bool toText =
        (first == KeptForm::richText || first == KeptForm::plainText) && plainSize(snapshot) > textPreparedInPlace;
    auto copy = std::make_shared<ClipboardSnapshot>(std::move(snapshot));
    auto picture = std::make_shared<CopiedPicture>();
    auto text = std::make_shared<std::optional<PreparedText>>();
    auto files = std::make_shared<std::optional<PreparedFiles>>();
    auto turn = std::make_shared<Turn>();
    turn->changeCount = copy->changeCount;
    QPointer<ClipboardMonitor> self(this);
    turn->handle = [self, copy, source, picture, text, files, handled = std::move(handled)] {
        if (!self)
            return;
        std::optional<Uuid> kept;
        const bool stored = self->handle(*copy, source, *picture, *text, *files, kept);
        handled(stored, kept);
    };
    // (The turn is held by the queue alone: a watcher that goes takes its waiting copies with it.)
    auto prepared = [self, weak = std::weak_ptr<Turn>(turn)] {
        if (const auto done = weak.lock())
            done->prepared = true;
        if (self)
            self->handleReady();
    };
    // Until a copy is handled, no later one is, and the keeper serves nothing of it.
    turns_.push_back(turn);
    if (toFiles) {
        turn->start = [self, copy, files, prepared] {
            if (self)
                self->services_.offMainThread(
                    [paths = filePaths(*copy), files, context = self->services_.store.filesContext()] {
                        files->emplace(PreparedFiles::prepare(paths, context));
                    },
                    prepared);
        };
    } else if (toPicture) {
        turn->start = [self, copy, picture, prepared] {
            if (self)
                self->services_.offMainThread(
                    [copy, picture, context = self->services_.store.pictureContext()] {
                        preparePicture(*copy, context, *picture);
                    },
                    prepared);
        };
    } else if (toText) {
        // The snapshot is this thread's until the turn is handled.
        services_.offMainThread(
            [copy, text, pages = services_.store.textPages()] {
                text->emplace(PreparedText::prepare(takePlainText(*copy), pages.get()));
            },
            prepared);
        return;
    } else {
        turn->prepared = true;
    }
    handleReady();
}

void ClipboardMonitor::handleReady()
{
    // A copy handled here may bring the next one in (a preparation done on the spot): the loop
    // takes it in its turn.
    if (handling_)
        return;
    handling_ = true;
    for (;;) {
        if (!turns_.empty() && turns_.front()->prepared) {
            const auto turn = turns_.front();
            turns_.pop_front();
            turn->handle();
            continue;
        }
        if (turns_.empty() || !turns_.front()->start)
            break;
        // The store is as the copies before this one left it: its preparation can start.
        std::exchange(turns_.front()->start, nullptr)();
    }
    handling_ = false;
}

bool ClipboardMonitor::handle(const ClipboardSnapshot& snapshot, const Source& source, CopiedPicture& picture,
                              std::optional<PreparedText>& preparedText, std::optional<PreparedFiles>& files,
                              std::optional<Uuid>& kept)
{
    ClipboardStore& store = services_.store;
    // What the store kept of the copy: the clip it made, moved to the top or found the same.
    const auto took = [&](bool taken) {
        kept = taken ? store.capturedClip() : std::nullopt;
        return taken;
    };
    const auto& name = source.name;
    const auto& appID = source.appID;

    // The text prepared off the main thread took the plain form out of the snapshot.
    const std::string decodedHere = preparedText ? std::string() : plainText(snapshot);
    const std::string_view text = preparedText ? preparedText->text() : std::string_view(decodedHere);
    const std::string_view trimmed = UnicodeText::trimmed(text);
    const QStringList paths = filePaths(snapshot);
    // The rich forms, each kept as it came: RTF from a few programs, HTML from most.
    const auto asIs = [](const std::optional<QByteArray>& form) {
        return form ? std::optional<std::string>(form->toStdString()) : std::nullopt;
    };
    PreparedText* analysis = preparedText ? &*preparedText : nullptr;
    for (const KeptForm form : KeptFormRule::candidates(copyFacts(snapshot, trimmed, !paths.isEmpty()))) {
        switch (form) {
        case KeptForm::svg:
            store.addSvg(snapshot.first(ClipboardTypes::svg())->toStdString(), name, appID);
            return took(true);
        case KeptForm::svgText:
            store.addSvg(std::string(trimmed), name, appID);
            return took(true);
        case KeptForm::files:
            // The files, read and copied here unless that was done off the main thread.
            if (!files)
                files.emplace(PreparedFiles::prepare(paths, store.filesContext()));
            if (store.addFiles(*files, name, appID))
                return took(true);
            break;
        case KeptForm::richText:
            store.addText(text, asIs(snapshot.first(ClipboardTypes::rtf())),
                          asIs(snapshot.first(ClipboardTypes::html())), name, appID, analysis);
            return took(true);
        case KeptForm::picture:
            // The picture, prepared here unless it was prepared off the main thread.
            if (!picture.tried)
                preparePicture(snapshot, store.pictureContext(), picture);
            if (picture.drawnFromPdf) {
                const qsizetype bytes = *picture.drawnFromPdf;
                log([bytes] {
                    return QStringLiteral("image: drew a PDF-only clip (%1 bytes) as a picture").arg(bytes);
                });
            }
            if (picture.prepared && store.addImage(*picture.prepared, name, appID))
                return took(true);
            break;
        case KeptForm::plainText:
            store.addText(text, std::nullopt, std::nullopt, name, appID, analysis);
            return took(true);
        }
    }
    return false;
}

}
