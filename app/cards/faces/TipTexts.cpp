/*
 * Turns a tip's name into a map that QML reads by key: card tips have their words here, helper
 * tips take theirs from HelperTipContent. An unknown name gives an empty map in both, and no state
 * is kept.
 */
#include "app/cards/faces/TipTexts.h"

#include "app/shell/tips/HelperTipContent.h"

namespace morvel {

QVariantMap TipTexts::cardTip(const QString& kind)
{
    if (kind == QLatin1String("basics"))
        return {{"title", QStringLiteral("Click a card to paste it")},
                {"message", QStringLiteral("Hold a card to select several and paste them together.")},
                {"symbol", QStringLiteral("cursorarrow.click")}};
    if (kind == QLatin1String("copy"))
        return {{"title", QStringLiteral("Copy without pasting")},
                {"message", QStringLiteral("Copy makes this your latest copy, ready to paste anywhere.")},
                {"symbol", QStringLiteral("doc.on.doc.fill")}};
    return {};
}

QVariantMap TipTexts::helperTip(const QString& kind, const QString& actionTitle)
{
    const auto tip = helperTipFromString(kind.toStdString());
    if (!tip)
        return {};
    // An empty title goes to the content as no title at all, while the map still carries the empty
    // string under "actionTitle".
    const HelperTipContent content{*tip, actionTitle.isEmpty() ? std::nullopt : std::optional<QString>(actionTitle)};
    return {{"title", content.title()},
            {"message", content.message()},
            {"symbol", content.symbol()},
            {"actionTitle", actionTitle}};
}

}
