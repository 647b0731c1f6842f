#pragma once
#include <QImage>
#include <QString>
#include <optional>
#include <set>
#include <string>

namespace morvel {

// Video files: which extensions capture treats as videos, their length text and a poster frame.
struct VideoThumbnailer {
    static const std::set<std::string>& extensions();
    // "M:SS" under an hour, else "H:MM:SS"; nothing without a readable positive duration.
    static std::optional<std::string> duration(const QString& path);
    static std::optional<std::string> durationText(double seconds);
    // The frame at 0.1 s, turned as the stream's display matrix says, longest side at most maxSide.
    static std::optional<QImage> thumbnail(const QString& path, int maxSide);
};

}
