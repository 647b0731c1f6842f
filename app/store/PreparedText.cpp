#include "app/store/PreparedText.h"

#include "core/colours/ColorNamer.h"
#include "core/search/TextTagClassifier.h"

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
    prepared.text = std::move(text);
    return prepared;
}

}
