#include "app/store/PreparedText.h"

#include "app/store/TextDuplicateIndex.h"
#include "core/colours/ColorNamer.h"
#include "core/search/TextTagClassifier.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace morvel {

PreparedText PreparedText::prepare(std::string text)
{
    PreparedText prepared;
    prepared.category = ClipCategories::detectText(text);
    prepared.finding = SensitiveDataDetector::detect(text);
    if (prepared.category == ClipCategory::color) {
        prepared.colorName = ColorNamer::name(text);
        prepared.colorFamily = ColorNamer::family(text);
    }
    prepared.smartTag = TextTagClassifier::classify(text);
    prepared.duplicateKeys = TextDuplicateIndex::keys(text);
    const auto bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    prepared.fingerprint = "text:" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    prepared.text = std::move(text);
    return prepared;
}

}
