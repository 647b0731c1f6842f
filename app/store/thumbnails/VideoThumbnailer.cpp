/*
 * Stands between callers and the separately loaded video module. duration() and thumbnail() first
 * check that the path is a regular file, then take a function pointer from the one VideoModule
 * held for the process, and turn a missing pointer or a false answer into an empty optional. The
 * length goes on through durationText(), which needs no module.
 */
#include "app/store/thumbnails/VideoThumbnailer.h"

#include "app/store/thumbnails/VideoModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <cmath>
#include <cstdio>

namespace morvel {

namespace {

// The video module beside the program, else in ../lib/morvel (the install step), else where the
// build made it; loaded once, on first use for a file that is there: with the decoders it brings,
// some 17 MB stay resident from then on.
struct VideoModule {
    MorvelVideoDuration duration = nullptr;
    MorvelVideoPoster poster = nullptr;

    static const VideoModule& loaded()
    {
        // The initialiser runs once even when threads meet here. A failed load is kept too, so it
        // isn't tried again, or warned about again, in this process.
        static const VideoModule module = [] {
            VideoModule result;
            QStringList places{QStringLiteral(MORVEL_VIDEO_MODULE)};
            if (QCoreApplication::instance())
                places = QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/morvel_video.so"),
                                     QCoreApplication::applicationDirPath()
                                         + QStringLiteral("/../lib/morvel/morvel_video.so")}
                         + places;
            for (const QString& place : places) {
                // QLibrary doesn't unload in its destructor, so the resolved pointers stay valid
                // after this local is gone.
                QLibrary library(place);
                if (!library.load())
                    continue;
                result.duration = reinterpret_cast<MorvelVideoDuration>(library.resolve(videoDurationSymbol));
                result.poster = reinterpret_cast<MorvelVideoPoster>(library.resolve(videoPosterSymbol));
                if (result.duration && result.poster)
                    return result;
                // Drops a lone pointer, so the two never come from different libraries.
                result = {};
            }
            qWarning("Morvel: the video module could not be loaded; videos get no length or poster frame");
            return result;
        }();
        return module;
    }
};

}

const std::set<std::string>& VideoThumbnailer::extensions()
{
    static const std::set<std::string> set{"mp4", "mov", "m4v", "avi", "mkv", "webm", "mpg", "mpeg", "wmv", "3gp"};
    return set;
}

std::optional<std::string> VideoThumbnailer::durationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    // Rounding comes before the split so that it carries over: 59.6 gives 60 and "1:00", 3599.5
    // gives 3600 and "1:00:00".
    const long long total = std::llround(seconds);
    const long long h = total / 3600, m = total % 3600 / 60, s = total % 60;
    char text[48];
    if (total < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    return text;
}

std::optional<std::string> VideoThumbnailer::duration(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    double seconds = 0;
    const auto durationOf = VideoModule::loaded().duration;
    // The encoded path is a temporary that lives until the whole condition is evaluated, which
    // covers the call.
    if (!durationOf || !durationOf(QFile::encodeName(path).constData(), &seconds))
        return std::nullopt;
    return durationText(seconds);
}

std::optional<QImage> VideoThumbnailer::thumbnail(const QString& path, int maxSide)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QImage poster;
    const auto posterOf = VideoModule::loaded().poster;
    if (!posterOf || !posterOf(QFile::encodeName(path).constData(), maxSide, &poster))
        return std::nullopt;
    return poster;
}

}
