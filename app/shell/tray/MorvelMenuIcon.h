#pragma once
#include <QIcon>
#include <optional>

namespace morvel {

// The tray artwork: the logo mark rendered at the usual tray sizes in one colour that reads on
// light and dark panels. The dimmed form (capture paused) is the same mark, faded.
struct MorvelMenuIcon {
    // Nothing when the mark cannot be rendered.
    static std::optional<QIcon> icon(bool dimmed);
};

}
