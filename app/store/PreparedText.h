#pragma once
#include "core/secrets/SensitiveDataDetector.h"
#include "core/store/ClipCategory.h"
#include "core/store/ClipContent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

class TextPages;

// What the store works out of a copied text before it keeps it: its category, the secret it holds,
// its colour's names, its tag, and what the store compares and writes (the fingerprint, the
// duplicate index's keys, the record's content). Pure and on any thread: a long text takes a good
// part of a second, so the watcher has it made off the main thread. The text is held once, as the
// clip's content, so keeping it copies nothing.
struct PreparedText {
    ClipContent content;
    ClipCategory category = ClipCategory::text;
    std::optional<SensitiveDataDetector::Match> finding;
    std::optional<std::string> colorName;
    std::optional<std::string> colorFamily;
    std::string smartTag;
    std::string fingerprint;
    std::vector<std::uint64_t> duplicateKeys;
    // None for a text of ClipDatabase::apartBytes or more: the store writes that one apart, as it
    // is, into a file of its own.
    std::optional<std::string> encodedContent;

    std::string_view text() const { return content.text(); }
    // Held in `pages` unless it looks sensitive (it may be turned away; the heap until then).
    static PreparedText prepare(std::string text, TextPages* pages = nullptr);
    // What the deleted-clip guard knows a text by.
    static std::string fingerprintOf(std::string_view text);
};

}
