#include "app/popup/TextOverflow.h"

#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace morvel {

namespace {
constexpr int kOpening = 2000;
constexpr std::size_t kCutAllowance = 40;
}

std::map<Uuid, bool>& TextOverflow::cache()
{
    static std::map<Uuid, bool> answers;
    return answers;
}

QFont TextOverflow::cardFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

bool TextOverflow::exceedsCard(const Uuid& id, std::string_view text, double width, int lines)
{
    auto& answers = cache();
    if (const auto found = answers.find(id); found != answers.end())
        return found->second;
    const bool answer = measure(text, width, lines);
    answers.emplace(id, answer);
    return answer;
}

bool TextOverflow::measure(std::string_view text, double width, int lines)
{
    const std::string opening = TextCardExcerpt::opening(text, kOpening);

    const QFont font = cardFont();
    // Line feeds end lines only as line separators.
    QTextLayout layout(QString::fromStdString(opening).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double lineHeight = QFontMetricsF(font).lineSpacing();
    const double limit = lineHeight * lines + 1;
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        height += line.height();
        if (height > limit)
            break;
    }
    layout.endLayout();
    if (height > limit)
        return true;

    // More than 40 characters left out: counted only as far as that needs, so a long text costs
    // no more than a short one.
    const std::size_t shown = UnicodeText::graphemeCount(opening);
    return UnicodeText::graphemePrefix(text, shown + kCutAllowance).size() < text.size();
}

}
