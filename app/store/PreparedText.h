#pragma once
#include "core/secrets/SensitiveDataDetector.h"
#include "core/store/ClipCategory.h"

#include <optional>
#include <string>

namespace morvel {

// What the store works out of a copied text before it keeps it: its category, the secret it holds,
// its colour's names and its tag. Pure and on any thread: a long text takes a good part of a second,
// so the watcher has it made off the main thread.
struct PreparedText {
    std::string text;
    ClipCategory category = ClipCategory::text;
    std::optional<SensitiveDataDetector::Match> finding;
    std::optional<std::string> colorName;
    std::optional<std::string> colorFamily;
    std::string smartTag;

    static PreparedText prepare(std::string text);
};

}
