#pragma once
#include "app/sync/CloudRecordCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// The index of the records this user's computers saved on the server: 64 shards, each a sealed
// record of its own ("index-00" to "index-3f") listing the names that fall in it. Records are never
// deleted on the server (deletions travel inside them), so a name once indexed stays, and a computer
// that has read every record can tell the ones the server lost or kept back. Shards merge by union.
// Not thread-safe: the transport uses it under its lock.
class CloudRecordIndex {
public:
    static constexpr int shards = 64;
    static constexpr const char* type = "index";

    // Whether the name is a shard's, and whether records under it are indexed (the keyed names).
    static bool isShardName(std::string_view name);
    static bool isIndexed(std::string_view name);

    // The record under `name` is on the server; its shard is to be saved when the name is new (true).
    bool add(const std::string& name);
    // Takes in the names of a shard as the server holds it.
    void merge(const std::string& shardName, const std::set<std::string>& names);
    // A shard was saved with these names: it waits no more unless names came since.
    void saved(const std::string& shardName, const std::set<std::string>& names);
    // The shards with names the server does not have yet.
    std::vector<std::string> waiting() const;
    // Indexed names for which `known` says false.
    template <class Known>
    std::set<std::string> missing(Known known) const
    {
        std::set<std::string> result;
        for (const auto& [shard, names] : names_)
            for (const auto& name : names)
                if (!known(name))
                    result.insert(name);
        return result;
    }
    void clear();

    // The shard's record, on top of the server's copy it replaces; nothing when it cannot be sealed.
    std::optional<CloudRecord> record(const std::string& shardName, const std::optional<CloudRecord>& base,
                                      const CloudRecordCodec::Sealing& sealing) const;
    static SyncResult<std::set<std::string>, CloudRecordCodec::Unopened> open(const CloudRecord& record,
                                                                              const CloudRecordCodec::Sealing& sealing);

    nlohmann::json toJson() const;
    // Missing or malformed parts read as empty.
    static CloudRecordIndex fromJson(const nlohmann::json& json);

private:
    static std::string shardName(int shard);
    static int shardOf(std::string_view name);

    std::map<int, std::set<std::string>> names_;
    std::set<int> waiting_;
};

}
