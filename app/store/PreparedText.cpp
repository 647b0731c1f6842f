/*
 * Works out from a copied text what the store needs for its insert: category, sensitive finding,
 * colour, tag, fingerprint and duplicate keys. The steps share one view of the text held in
 * `content`.
 */
#include "app/store/PreparedText.h"

#include "app/store/ClipDatabase.h"
#include "app/store/TextDuplicateIndex.h"
#include "app/store/TextPages.h"
#include "core/colours/ColorNamer.h"
#include "core/search/TextTagClassifier.h"

#include <QCryptographicHash>

namespace morvel {

PreparedText PreparedText::prepare(std::string text, TextPages* pages)
{
    PreparedText prepared;
    prepared.content = ClipContent::makeText(std::move(text));
    const std::string_view kept = prepared.content.text();
    prepared.category = ClipCategories::detectText(kept);
    prepared.finding = SensitiveDataDetector::detect(kept);
    if (prepared.category == ClipCategory::color) {
        prepared.colorName = ColorNamer::name(kept);
        prepared.colorFamily = ColorNamer::family(kept);
    }
    prepared.smartTag = TextTagClassifier::classify(kept);
    prepared.fingerprint = fingerprintOf(kept);
    prepared.duplicateKeys = TextDuplicateIndex::keys(kept);
    // Only a text below this size is encoded here.
    if (kept.size() < ClipDatabase::apartBytes)
        prepared.encodedContent = prepared.content.encode();
    // Comes last, because `kept` points into the content replaced here. A text with a sensitive
    // finding is not placed in the pages.
    if (pages && !prepared.finding)
        prepared.content = pages->placed(prepared.content);
    return prepared;
}

std::string PreparedText::fingerprintOf(std::string_view text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashed through a view, without copying the text.
    hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return "text:" + hash.result().toHex().toStdString();
}

}
