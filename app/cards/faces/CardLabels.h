#pragma once
#include "app/store/ClipItem.h"
#include "core/cards/Skin.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

// The words and marks of a card's info strip: the type pill's label and colour, the measurement
// text of its tooltip, the category symbol, the card's tooltip; and the category titles that the
// inspector and the popup show.
struct CardLabels {
    // Where the measurements come from (the store's size texts, a picture's header, a video's
    // length, a PDF's page count); a function that answers nothing drops its part.
    struct Measures {
        std::function<std::optional<std::string>(const std::string& filename)> pixelDimensions;
        std::function<std::optional<std::string>(const std::string& filename)> fileSize;
        std::function<std::optional<std::string>(const std::string& filename)> videoDuration;
        std::function<std::optional<std::string>(const std::string& filename)> videoFileSize;
        std::function<std::optional<int>(const std::string& filename)> pageCount;
        std::function<std::optional<std::string>(const std::string& filename)> documentFileSize;
    };

    // The clip's type in a word: its category, a document's extension, a text's smart tag.
    static QString typeLabel(const ClipItem& item);
    // The type pill's label: typeLabel but "link" in lower case, and a long text's word count.
    // `words`: the whole text's count, where it is known (a long text's pill counts what it reads).
    static QString typePillLabel(const ClipItem& item, const std::string& locale,
                                 std::optional<int> words = std::nullopt);
    // Whether the pill counts the clip's words: a text with no tag of its own.
    static bool pillCountsWords(const ClipItem& item);
    // Nothing for text; an empty text for pictures, videos and files of which nothing is known.
    static std::optional<QString> metaText(const ClipItem& item, const Measures& measures);
    // The pill's tooltip: the measurements, else the source application, else nothing.
    static QString pillTooltip(const ClipItem& item, const Measures& measures);
    // By skin and whether its cards are dark, dark enough under the pill's white words for a
    // contrast of at least 4.5:1 on the cards as each skin draws them.
    static QColor pillFill(Skin skin, bool darkCards);
    static QString categorySymbol(ClipCategory category);
    static QString categoryTitle(ClipCategory category);
    // The whole card's tooltip when its builder gives none.
    static QString defaultClickHint(bool hasRichText);
};

}
