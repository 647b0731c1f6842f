#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipItem.h"

#include <random>
#include <string>

namespace morvel {

// Made-up clips for measuring the store: sentences of everyday words with numbers, mostly texts
// with some pictures, files and videos (no payload files are made).
struct MixedClips {
    // The flags of the store's one-time jobs, set as in a store that has been in use for a while.
    static constexpr const char* oneTimeJobsDone[] = {"didRepairInvertedPNGGamma2", "morvel.normalizedTagsAndIcons",
                                                      "morvel.iconSizeRule.1.3.6", "morvel.mergedPelloryStore"};

    static std::string sentence(std::mt19937_64& random, int words)
    {
        static const char* const kWords[] = {"invoice",  "meeting", "total",    "report",  "draft",  "quarter",
                                             "shipping", "address", "password", "review",  "budget", "launch",
                                             "notes",    "follow",  "up",       "customer"};
        std::string text;
        for (int i = 0; i < words; ++i)
            text += std::string(i ? " " : "") + kWords[random() % std::size(kWords)] + std::to_string(random() % 1000);
        return text;
    }

    // Queues n clips in the database, ten seconds apart, the first at `newest`; the caller saves.
    static void write(ClipDatabase& db, int n, Instant newest, bool textOnly = false)
    {
        std::mt19937_64 random(7);
        for (int i = 0; i < n; ++i) {
            ClipItem item;
            item.id = Uuid::random(random);
            item.timestamp = newest - i * 10.0;
            const int kind = textOnly ? 0 : static_cast<int>(random() % 20);
            if (kind < 16) {
                item.content = ClipContent::makeText(sentence(random, 5 + static_cast<int>(random() % 30)));
                item.smartTag = "Note";
            } else if (kind < 18) {
                item.content = ClipContent::makeImage(Uuid::random(random).toString() + ".png");
                item.category = ClipCategory::image;
                item.imageFormat = "PNG";
            } else if (kind < 19) {
                item.content =
                    ClipContent::makeFile(Uuid::random(random).toString() + ".pdf", sentence(random, 2) + ".pdf");
                item.category = ClipCategory::file;
            } else {
                item.content = ClipContent::makeVideo(Uuid::random(random).toString() + ".mov");
                item.category = ClipCategory::video;
            }
            item.sourceApp = "Editor";
            db.insert(ClipRecord::fromItem(item));
        }
    }
};

}
