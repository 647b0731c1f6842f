/*
 * Defines the two card tips and starts the tip engine with its folder. copyTip() decides from the
 * counts of recorded events, and an event never recorded counts as 0.
 */
#include "app/shell/tips/CardTips.h"
#include "app/shell/CaptureLog.h"

#include <QDir>

namespace morvel {

namespace {
std::size_t donations(const TipEvents& events, const char* id)
{
    const auto it = events.find(id);
    return it == events.end() ? 0 : it->second.size();
}
}

TipDefinition CardTips::basicsTip() { return {"morvel.tip.cardBasics", 1, false, {}}; }

TipDefinition CardTips::copyTip()
{
    // Two pastes and no copy make it eligible; a single copy rules it out however many pastes
    // follow.
    return {"morvel.tip.copyCard", 1, false,
            [](const TipEvents& events) { return donations(events, pasted) >= 2 && donations(events, copied) == 0; }};
}

void CardTips::configure(TipEngine& engine, CaptureLog& log, const std::optional<QString>& testData,
                         const std::optional<QString>& dataFolder)
{
    std::optional<QString> folder;
    // An empty testData counts as unset and falls through to the data folder. With neither, the
    // engine isn't configured and the missing folder is logged as the failure.
    if (testData && !testData->isEmpty()) {
        folder = QDir(*testData).filePath(QStringLiteral("Tips"));
        QDir().mkpath(*folder);
    } else if (dataFolder) {
        folder = QDir(*dataFolder).filePath(QStringLiteral("Tips"));
    }
    const auto failure = folder ? engine.configure(TipEngine::Frequency::daily, *folder)
                                : std::optional<QString>(QStringLiteral("no data folder"));
    if (failure)
        log.log([&failure] { return QStringLiteral("tips: couldn't start (") + *failure + u')'; });
    engine.status(basicsTip());
    engine.status(copyTip());
}

}
