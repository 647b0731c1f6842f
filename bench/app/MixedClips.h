#pragma once
#include "app/store/ClipDatabase.h"
#include "app/store/ClipItem.h"
#include "core/search/TextTagClassifier.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

    // A text of a length people copy: 20 to 2,000 characters, spread evenly on a log scale (about
    // 430 on average); words of mixed length, punctuation and now and then a line break or an
    // accented word.
    static std::string realisticText(std::mt19937_64& random)
    {
        static const std::vector<std::string> kWords = [] {
            std::vector<std::string> words;
            std::istringstream list(
                "the of and to in is for that with on as are this from invoice meeting total report draft "
                "quarter shipping address password review budget launch notes follow customer function "
                "return const https://example.com/orders café Müller naïve résumé 2024-03-18 €120.50 "
                "configuration deployment unfortunately tomorrow schedule attached thanks");
            for (std::string word; list >> word;)
                words.push_back(word);
            return words;
        }();
        std::uniform_real_distribution<double> logLength(std::log(20.0), std::log(2000.0));
        const auto length = static_cast<std::size_t>(std::lround(std::exp(logLength(random))));
        std::string text;
        text.reserve(length + 32);
        while (text.size() < length) {
            if (!text.empty())
                text += random() % 40 == 0 ? "\n" : random() % 12 == 0 ? ". " : " ";
            text += kWords[random() % kWords.size()];
            if (random() % 5 == 0)
                text += std::to_string(random() % 10000);
        }
        // Cut at the length, not inside a UTF-8 sequence.
        std::size_t cut = length;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
        return text;
    }

    // Queues a text clip for each text, as a capture from an editor makes it, ten seconds apart,
    // the first text newest; the caller saves.
    static void writeTexts(ClipDatabase& db, const std::vector<std::string>& texts, Instant newest)
    {
        std::mt19937_64 random(5);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ClipItem item;
            item.id = Uuid::random(random);
            item.timestamp = newest - static_cast<double>(i) * 10.0;
            item.content = ClipContent::makeText(texts[i]);
            item.category = ClipCategories::detectText(texts[i]);
            ClipDetails& details = item.editDetails();
            details.smartTag = TextTagClassifier::classify(texts[i]);
            details.sourceApp = "Text Editor";
            details.sourceAppID = "org.gnome.TextEditor";
            db.insert(ClipRecord::fromItem(item));
        }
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
                item.editDetails().smartTag = "Note";
            } else if (kind < 18) {
                item.content = ClipContent::makeImage(Uuid::random(random).toString() + ".png");
                item.category = ClipCategory::image;
                item.editDetails().imageFormat = "PNG";
            } else if (kind < 19) {
                item.content =
                    ClipContent::makeFile(Uuid::random(random).toString() + ".pdf", sentence(random, 2) + ".pdf");
                item.category = ClipCategory::file;
            } else {
                item.content = ClipContent::makeVideo(Uuid::random(random).toString() + ".mov");
                item.category = ClipCategory::video;
            }
            item.editDetails().sourceApp = "Editor";
            db.insert(ClipRecord::fromItem(item));
        }
    }
};

}
