/*
 * Tracks, shard by shard, which record names are known to be on the server and which shards must
 * still be uploaded. add() marks a shard as waiting, record() seals all names held for it, and
 * saved() lifts the mark once the upload covered them. Going the other way, open() reads a server
 * copy and merge() adds its names. record() writes only what is held here, so the server's copy
 * has to be merged first or its extra names would be missing from the replacement. toJson() and
 * fromJson() carry names and marks over.
 */
#include "app/sync/CloudRecordIndex.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace morvel {

namespace {

constexpr std::string_view prefix = "index-";

// Empty text passes, so callers check the length themselves. Capitals fail, which leaves each name
// a single spelling.
bool isLowerHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}

bool CloudRecordIndex::isShardName(std::string_view name)
{
    // The length and digit checks come first so that the number conversion below gets exactly two
    // hex digits and can't throw.
    if (name.size() != prefix.size() + 2 || !name.starts_with(prefix) || !isLowerHex(name.substr(prefix.size())))
        return false;
    // "index-3f" is 63 and passes; "index-40" is 64 and doesn't.
    return std::stoi(std::string(name.substr(prefix.size())), nullptr, 16) < shards;
}

bool CloudRecordIndex::isIndexed(std::string_view name) { return name.size() == 32 && isLowerHex(name); }

std::string CloudRecordIndex::shardName(int shard)
{
    char name[16];
    std::snprintf(name, sizeof name, "index-%02x", shard);
    return name;
}

// The name must be a shard's or start with two hex digits, as indexed names do; otherwise the
// conversion can throw.
int CloudRecordIndex::shardOf(std::string_view name)
{
    if (isShardName(name))
        return std::stoi(std::string(name.substr(prefix.size())), nullptr, 16);
    // Scales the first two hex digits from 0..255 down to 0..63, so four neighbouring values share
    // a shard: "07" gives 7 * 64 / 256 = 1 and "ff" gives 63.
    return std::stoi(std::string(name.substr(0, 2)), nullptr, 16) * shards / 256;
}

bool CloudRecordIndex::add(const std::string& name)
{
    if (!isIndexed(name))
        return false;
    const int shard = shardOf(name);
    // A name already held leaves the marks alone, so reporting it again causes no new upload.
    if (!names_[shard].insert(name).second)
        return false;
    waiting_.insert(shard);
    return true;
}

void CloudRecordIndex::merge(const std::string& shardName, const std::set<std::string>& names)
{
    auto& held = names_[shardOf(shardName)];
    // Names that aren't indexed or belong to another shard are passed over. No mark is set, since
    // these names come from the server, and a mark already there stays.
    for (const auto& name : names)
        if (isIndexed(name) && shardOf(name) == shardOf(shardName))
            held.insert(name);
}

void CloudRecordIndex::saved(const std::string& shardName, const std::set<std::string>& names)
{
    const int shard = shardOf(shardName);
    const auto& held = names_[shard];
    // std::includes needs both ranges sorted, which the sets are. With a, b and c held but only a
    // and b saved, c came in during the upload, so the shard keeps waiting.
    if (std::includes(names.begin(), names.end(), held.begin(), held.end()))
        waiting_.erase(shard);
}

std::vector<std::string> CloudRecordIndex::waiting() const
{
    std::vector<std::string> result;
    for (const int shard : waiting_)
        result.push_back(shardName(shard));
    return result;
}

void CloudRecordIndex::clear()
{
    names_.clear();
    waiting_.clear();
}

std::optional<CloudRecord> CloudRecordIndex::record(const std::string& shardName,
                                                    const std::optional<CloudRecord>& base,
                                                    const CloudRecordCodec::Sealing& sealing) const
{
    CloudRecord record;
    record.name = shardName;
    record.type = type;
    // Only the tag is taken from the server's copy, to say which version this one replaces; its
    // names aren't read here.
    if (base)
        record.tag = base->tag;
    // Looked up with find because operator[] would insert and can't be used in a const method. A
    // shard without names is written as an empty list.
    const auto found = names_.find(shardOf(shardName));
    const nlohmann::json names = found == names_.end() ? std::set<std::string>() : found->second;
    const std::string json = nlohmann::json{{"names", names}}.dump();
    // An indexed name takes 35 bytes with quotes and comma, so the limit is reached at about
    // 25,700 names in one shard.
    if (json.size() > CloudRecordCodec::maxPayloadBytes)
        return std::nullopt;
    auto sealed = CloudRecordCodec::seal(record.type, record.name, SyncBytes(json.begin(), json.end()), sealing);
    if (!sealed)
        return std::nullopt;
    record.payload = std::move(*sealed);
    return record;
}

SyncResult<std::set<std::string>, CloudRecordCodec::Unopened>
CloudRecordIndex::open(const CloudRecord& record, const CloudRecordCodec::Sealing& sealing)
{
    using Unopened = CloudRecordCodec::Unopened;
    const auto opened = CloudRecordCodec::open(record, sealing);
    if (!opened)
        return opened.error();
    const auto& bytes = opened.value();
    // With exceptions off, bad JSON gives a discarded value, which isn't an object and so ends as
    // damaged below.
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object() || !json.contains("names") || !json["names"].is_array())
        return Unopened::damaged;
    std::set<std::string> names;
    for (const auto& name : json["names"]) {
        // One bad entry rejects the whole list, unlike fromJson(), which skips what it can't use.
        if (!name.is_string() || !isIndexed(name.get<std::string>()))
            return Unopened::damaged;
        names.insert(name.get<std::string>());
    }
    return names;
}

nlohmann::json CloudRecordIndex::toJson() const
{
    nlohmann::json shardsJson = nlohmann::json::object();
    // Shards are keyed by name rather than number, so 63 is stored as "index-3f" and isShardName()
    // can check it when read back.
    for (const auto& [shard, names] : names_)
        shardsJson[shardName(shard)] = names;
    nlohmann::json waiting = nlohmann::json::array();
    for (const auto& name : this->waiting())
        waiting.push_back(name);
    return nlohmann::json{{"shards", std::move(shardsJson)}, {"waiting", std::move(waiting)}};
}

CloudRecordIndex CloudRecordIndex::fromJson(const nlohmann::json& json)
{
    CloudRecordIndex index;
    if (!json.is_object())
        return index;
    if (const auto shardsJson = json.find("shards"); shardsJson != json.end() && shardsJson->is_object())
        for (const auto& [name, names] : shardsJson->items()) {
            if (!isShardName(name) || !names.is_array())
                continue;
            std::set<std::string> read;
            for (const auto& entry : names)
                if (entry.is_string())
                    read.insert(entry.get<std::string>());
            // merge() also filters out names that aren't indexed or sit in the wrong shard.
            index.merge(name, read);
        }
    // The marks are read separately because merge() sets none. Without them, names not yet
    // uploaded would wait until another new name reached their shard.
    if (const auto waiting = json.find("waiting"); waiting != json.end() && waiting->is_array())
        for (const auto& name : *waiting)
            if (name.is_string() && isShardName(name.get<std::string>()))
                index.waiting_.insert(shardOf(name.get<std::string>()));
    return index;
}

}
