#pragma once
#include <QByteArray>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

class DefaultsFile;
class Scheduler;

// The application's user defaults: one flat map of typed JSON values, read once from the defaults
// file and written back by a coalesced flush (forced at quit). Reads are thread-safe; writes come
// from the main thread. The readers follow the stored type the way the settings expect:
//
//   reader              Boolean   number             string                          array/object  absent
//   boolValue           value     non-zero           "true"/"yes" or non-zero integer false        false
//   boolPresentElseTrue as boolValue, but absent gives true
//   strictBool          value     exactly 0 or 1     none                            none          none
//   integer             0/1       truncated, bounded leading integer, else 0        0             0
//   doubleValue         0/1       value              leading number, else 0         0             0
//
// Byte values are stored as {"$data": "<base64>"}; a null reads as absent.
//
// A stored value that no reader takes for what it should be (a list where a number belongs, a word
// that is neither yes nor no, a null) is unreadable: `readable` tells, so that it is not taken for a
// choice.
//
// When the file cannot be read, the defaults stand in for it: its values are not the user's, so
// nothing may act on them for good (the history is not trimmed). That lasts, across launches,
// until a setting is saved; the file's new place is kept under `standInKey` meanwhile.
class AppDefaults {
public:
    // Tuning: seconds within which writes reach the file together.
    static constexpr double flushDelay = 1.0;
    static constexpr const char* standInKey = "morvel.defaultsStandInFor";

    // What a stored value should be.
    enum class Reading {
        boolean,           // a Boolean, a number, or a word: true, false, yes, no (any case), a number
        strictBoolean,     // a Boolean, or the number 0 or 1
        number,            // a number, or a text that is one number
        string,            // a text
        stringList,        // an array of texts
        stringDictionary,  // an object whose every value is a text
        data,              // a data value whose text decodes
    };

    AppDefaults(DefaultsFile& file, Scheduler& scheduler);
    AppDefaults(const AppDefaults&) = delete;
    AppDefaults& operator=(const AppDefaults&) = delete;

    bool contains(const std::string& key) const;
    std::optional<nlohmann::json> value(const std::string& key) const;
    // Every key and value, data values in their stored form.
    nlohmann::json dictionary() const;

    bool boolValue(const std::string& key) const;
    bool boolPresentElseTrue(const std::string& key) const;
    std::optional<bool> strictBool(const std::string& key) const;
    long long integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // Only arrays of strings.
    std::optional<std::vector<std::string>> stringList(const std::string& key) const;
    // Only objects that are not data values.
    std::optional<nlohmann::json> object(const std::string& key) const;
    // Only data values whose text decodes.
    std::optional<QByteArray> data(const std::string& key) const;
    // Whether the stored value is what it should be; an absent one is, a null never.
    bool readable(const std::string& key, Reading reading) const;

    // A non-finite number anywhere in the value is refused (false) and nothing is written.
    bool set(const std::string& key, nlohmann::json value);
    void setData(const std::string& key, const QByteArray& bytes);
    void remove(const std::string& key);

    // Writes pending changes now.
    void flush();

    // Where the unreadable file is kept, while the defaults stand in for it. Only a path of the form
    // the defaults file gives a kept file ("/.../defaults.json.unreadable-<UTC time>") counts: any
    // other value would keep the defaults standing in for nothing.
    std::optional<std::string> standingInFor() const;
    // Whether this launch found the file unreadable (and so began standing in).
    bool foundUnreadable() const { return foundUnreadable_; }
    // A setting was saved: the values are the user's from now on. True when they stood in until now.
    bool endStandIn();

private:
    std::optional<nlohmann::json> find(const std::string& key) const;
    void changed();

    DefaultsFile& file_;
    Scheduler& scheduler_;
    mutable std::mutex mutex_;
    nlohmann::json values_;
    bool dirty_ = false;
    bool flushScheduled_ = false;
    bool foundUnreadable_ = false;
};

}
