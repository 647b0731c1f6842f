#include "app/popup/TextOverflow.h"
#include "app/cards/theme/Fonts.h"

#include "core/base/UnicodeText.h"
#include "core/cards/TextCardExcerpt.h"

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

    // Laid out as the card lays out its text, which shows `lines` lines at the most.
    QTextLayout layout(QString::fromStdString(opening).replace(QLatin1Char('\n'), QChar::LineSeparator),
                       Fonts::cardText());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int laidOut = 0;
    layout.beginLayout();
    while (laidOut <= lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++laidOut;
    }
    layout.endLayout();
    if (laidOut > lines)
        return true;

    // More than 40 characters left out: counted only as far as that needs, so a long text costs
    // no more than a short one.
    const std::size_t shown = UnicodeText::graphemeCount(opening);
    return UnicodeText::graphemePrefix(text, shown + kCutAllowance).size() < text.size();
}

}
