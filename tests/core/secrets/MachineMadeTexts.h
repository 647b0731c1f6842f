#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace morvel::testing {

// Harmless texts that programs make, of `size` bytes each (all ASCII), by name: a base64 run, a
// data address of a PNG, hex, minified JSON, a long web address and 10,000 lines of prose. The
// same seed gives the same texts, so every run measures the same thing.
inline std::vector<std::pair<std::string, std::string>> machineMadeTexts(std::size_t size)
{
    std::mt19937_64 random(52);
    const auto bytes = [&random](std::size_t count) {
        std::string out(count, '\0');
        for (auto& byte : out)
            byte = static_cast<char>(random() & 0xFF);
        return out;
    };
    const auto base64 = [](const std::string& data, const char* alphabet) {
        std::string out;
        for (std::size_t i = 0; i + 2 < data.size(); i += 3) {
            const auto word = static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]) << 16
                                                         | static_cast<unsigned char>(data[i + 1]) << 8
                                                         | static_cast<unsigned char>(data[i + 2]));
            for (const int shift : {18, 12, 6, 0})
                out += alphabet[(word >> shift) & 63];
        }
        return out;
    };
    const char* const standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* const urlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto hex = [](const std::string& data) {
        std::string out;
        for (const char c : data) {
            out += "0123456789abcdef"[(static_cast<unsigned char>(c) >> 4) & 15];
            out += "0123456789abcdef"[static_cast<unsigned char>(c) & 15];
        }
        return out;
    };
    const auto cut = [size](std::string text) {
        text.resize(size, ' ');
        return text;
    };

    // A PNG's signature and header chunk, then its compressed data, as a page would embed it.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0\0\0\x03\0\x08\x06\0\0\0", 29);

    // An export of posts as a service hands it out: ids and times as its programs number them
    // (ids from a clock, times in milliseconds), content hashes, counts and floats.
    std::string json = "{\"posts\":[";
    std::uint64_t id = 1790000000000000000ULL;
    std::uint64_t millis = 1717000000000ULL;
    const char* const words[] = {"release", "notes", "weekly", "sync", "design", "review", "draft", "final"};
    for (;;) {
        id += random() % 1000000000000ULL;
        millis += random() % 1000000;
        const std::string post =
            "{\"id\":" + std::to_string(id) + ",\"id_str\":\"" + std::to_string(id) + "\",\"created_ms\":"
            + std::to_string(millis) + ",\"title\":\"" + words[random() % 8] + " " + words[random() % 8]
            + "\",\"sha\":\"" + hex(bytes(20)) + "\",\"likes\":" + std::to_string(random() % 100000) + ",\"ratio\":"
            + std::to_string(static_cast<double>(random() % 1000000) / 997.0) + ",\"tags\":[\"" + words[random() % 8]
            + "\",\"" + words[random() % 8] + "\"],\"draft\":" + (random() % 2 ? "true" : "false") + "}";
        if (json.size() + post.size() + 3 > size)
            break;
        json += (json.back() == '[' ? "" : ",") + post;
    }
    json += "]}";

    // A search address that a tracker has grown: a session token, then parameter after parameter.
    std::string url = "https://www.example.com/search/results?session=" + base64(bytes(48), urlSafe);
    for (int n = 0; url.size() < size; ++n)
        url += "&p" + std::to_string(n) + "=" + base64(bytes(9), urlSafe) + "%2F" + std::to_string(random() % 100000);

    const std::string sentences =
        "The quarterly report is attached; revenue grew in every region except the north, where two stores "
        "closed for renovation. We expect them to reopen in the spring, and the team will meet on Friday. ";
    std::string prose;
    const std::size_t lineLength = size / 10000;
    for (std::size_t line = 0; line < 10000; ++line) {
        const std::size_t from = (line * 37) % (sentences.size() - lineLength);
        prose += sentences.substr(from, lineLength - 1) + "\n";
    }

    return {
        {"base64", cut(base64(bytes(size * 3 / 4 + 3), standard))},
        {"PNG data address", cut("data:image/png;base64," + base64(png + bytes(size * 3 / 4), standard))},
        {"hex", cut(hex(bytes(size / 2 + 1)))},
        {"minified JSON", cut(json)},
        {"long web address", cut(url)},
        {"10,000 lines of prose", cut(prose)},
    };
}

}
