/*
 * Builds each set of field names once, on its first call, and hands out a reference to that one
 * instance; initialisation of function-local statics is thread-safe.
 */
#include "core/sync/sealing/SyncKey.h"

namespace morvel {

const std::set<std::string, std::less<>>& SyncKey::immutable()
{
    // The sets overlap: text, fileName and payloadKey are in content() too.
    static const std::set<std::string, std::less<>> keys{
        std::string(kind),       std::string(text),   std::string(capturedAt), std::string(contentHash),
        std::string(payloadKey), std::string(origin), std::string(fileName),   std::string(byteCount)};
    return keys;
}

const std::set<std::string, std::less<>>& SyncKey::maxMerged()
{
    static const std::set<std::string, std::less<>> keys{std::string(lastUsedAt)};
    return keys;
}

const std::set<std::string, std::less<>>& SyncKey::content()
{
    static const std::set<std::string, std::less<>> keys{std::string(text), std::string(note), std::string(sourceApp),
                                                         std::string(fileName), std::string(payloadKey)};
    return keys;
}

}
