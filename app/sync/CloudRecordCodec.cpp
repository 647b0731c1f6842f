/*
 * Carries records both ways between the sync model and the server's form. Outgoing, make() writes
 * a record as JSON, seals it and, for a clip with a file, encrypts the file into the outgoing
 * folder. Incoming, decode() opens and checks the payload, and stageFile() then decrypts the file
 * with the key found in the decoded record. Payloads pass through seal() and open(), which build
 * the same binding from zone, type and name. The key check runs on the same pair with a fixed
 * text.
 */
#include "app/sync/CloudRecordCodec.h"

#include "core/sync/records/SyncRecordId.h"
#include "core/sync/records/SyncRecordJson.h"
#include "core/sync/sealing/SyncEnvelope.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/sealing/SyncMedia.h"

#include <filesystem>

namespace morvel {

namespace {

// checkKey() compares against this text, so after a change here, key-check records already on the
// server would read as damaged.
constexpr std::string_view keyCheckText = "morvel sync key check";

// Sealing and opening must agree on all three parts, or the payload doesn't open.
SyncEnvelope::Binding bindingOf(const CloudRecordCodec::Sealing& sealing, const std::string& type,
                                const std::string& name)
{
    return SyncEnvelope::Binding{sealing.zone, type, name};
}

void write(const CloudRecordCodec::Log& log, const QString& text)
{
    // An empty log is allowed. The text is captured by value, so the callback doesn't depend on
    // the caller's string.
    if (log)
        log([text] { return text; });
}

}

std::string CloudRecordCodec::recordType(SyncRecordType type) { return std::string(SyncRecordTypes::toString(type)); }

std::string CloudRecordCodec::cloudName(const std::string& id, const Sealing& sealing)
{
    return SyncEnvelope::recordName(id, sealing.key);
}

std::optional<CloudRecord> CloudRecordCodec::make(const SyncRecord& record, const std::optional<CloudRecord>& base,
                                                  const Sealing& sealing, bool includeFile,
                                                  const FileSource& fileSource, const std::string& outgoingFolder,
                                                  const Log& log)
{
    const std::string json = SyncRecordJson::toText(record);
    const std::string type = recordType(record.type);
    // The limit is measured on the JSON before sealing; exactly 900000 bytes still passes.
    if (json.size() > maxPayloadBytes) {
        const QString text =
            QStringLiteral("sync: a %1 is too big for the sync server (%2 bytes), kept on this computer")
                .arg(QString::fromStdString(type))
                .arg(json.size());
        write(log, text);
        return std::nullopt;
    }
    CloudRecord cloud;
    if (base) {
        cloud = *base;  // its identity and change tag; its type and name stay
    } else {
        cloud.name = cloudName(record.id, sealing);
        cloud.type = type;
    }
    // A base may carry a file change from earlier use; resetting it keeps an old path from being
    // sent again.
    cloud.fileChange = CloudRecord::FileChange::keep;
    cloud.filePath.clear();
    const SyncBytes plain(json.begin(), json.end());
    // Seals under the cloud record's own type and name, which may come from the base, because
    // open() will bind to those.
    auto sealed = seal(cloud.type, cloud.name, plain, sealing);
    if (!sealed)
        return std::nullopt;
    cloud.payload = std::move(*sealed);

    if (record.type != SyncRecordType::clip)
        return cloud;
    const std::string* kind = record.stringValue(SyncKey::kind);
    // A text clip, or one without a kind, has no file to send.
    if (!kind || *kind == "text")
        return cloud;
    // Tested before includeFile, so a deleted clip has its file cleared even when files aren't
    // being sent.
    if (record.isDeleted()) {
        cloud.fileChange = CloudRecord::FileChange::clear;
        return cloud;
    }
    if (!includeFile)
        return cloud;
    const SyncValue* key = record.value(SyncKey::payloadKey);
    const SyncBytes* keyBytes = key ? key->dataIf() : nullptr;
    // From here on a missing key, source or file doesn't hold the record back: it goes out with
    // its file marked `keep`. The id must be canonical because it becomes a file name below.
    if (!keyBytes || !fileSource || !SyncRecordId::isCanonical(record.id))
        return cloud;
    const auto source = fileSource(record.id);
    if (!source)
        return cloud;
    const std::string sealedPath = outgoingFolder + "/" + record.id;
    if (!SyncMedia::seal(*source, *keyBytes, sealedPath)) {
        write(log, QStringLiteral("sync: couldn't prepare a %1 for upload").arg(QString::fromStdString(*kind)));
        return cloud;
    }
    // Set only once the sealed file has been written, so an upload isn't announced without one.
    cloud.fileChange = CloudRecord::FileChange::set;
    cloud.filePath = sealedPath;
    return cloud;
}

std::optional<SyncBytes> CloudRecordCodec::seal(const std::string& type, const std::string& name,
                                                std::span<const std::uint8_t> plain, const Sealing& sealing)
{
    auto sealed = SyncEnvelope::seal(plain, sealing.key, bindingOf(sealing, type, name));
    if (!sealed)
        return std::nullopt;
    return std::move(sealed.value());
}

SyncResult<SyncBytes, CloudRecordCodec::Unopened> CloudRecordCodec::open(const CloudRecord& record,
                                                                         const Sealing& sealing)
{
    auto opened = SyncEnvelope::open(record.payload, sealing.key, bindingOf(sealing, record.type, record.name));
    // Wrong key is told apart because it concerns this computer's key; every other failure counts
    // as damage to the record.
    if (!opened)
        return opened.error() == SyncEnvelope::Failure::wrongKey ? Unopened::wrongKey : Unopened::damaged;
    return std::move(opened.value());
}

SyncResult<SyncRecord, CloudRecordCodec::Unopened> CloudRecordCodec::decode(const CloudRecord& record,
                                                                            const Sealing& sealing)
{
    // Three checks follow one another: the payload opens, it parses to a record with a canonical
    // id, and that id fits the cloud record's name.
    const auto opened = open(record, sealing);
    if (!opened)
        return opened.error();
    const auto& bytes = opened.value();
    auto decoded =
        SyncRecordJson::fromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!decoded || !SyncRecordId::isCanonical(decoded.value().id))
        return Unopened::damaged;
    // A payload sealed for one record is bound to that record's name; the name must be its id's.
    const std::string& id = decoded.value().id;
    // The first payload byte tells the form, and it is read only after the payload has opened. An
    // unpadded payload must be named by the plain id, any other by cloudName() of that id.
    const bool unpadded = record.payload.front() == static_cast<std::uint8_t>(SyncEnvelope::Form::unpadded);
    if (record.name != (unpadded ? id : cloudName(id, sealing)))
        return Unopened::damaged;
    return std::move(decoded.value());
}

bool CloudRecordCodec::stageFile(const CloudRecord& record, const SyncRecord& decoded, const std::string& destination,
                                 const Log& log)
{
    // An empty path means there is no local copy of the file to decrypt.
    if (decoded.isDeleted() || !record.hasFile || record.filePath.empty())
        return false;
    const SyncValue* key = decoded.value(SyncKey::payloadKey);
    const SyncBytes* keyBytes = key ? key->dataIf() : nullptr;
    if (!keyBytes)
        return false;
    std::error_code error;
    // A file already there counts as done, without decrypting again. If the check itself fails, it
    // reads as not there and decryption is tried.
    if (std::filesystem::exists(destination, error))
        return true;
    if (!SyncMedia::open(record.filePath, *keyBytes, destination)) {
        write(log, QStringLiteral("sync: an arrived file didn't decrypt, will try again"));
        return false;
    }
    return true;
}

// Name and type are fixed and don't depend on the key, so a computer holding another key still
// looks up the same record and can find out that its key differs.
std::optional<CloudRecord> CloudRecordCodec::makeKeyCheck(const Sealing& sealing)
{
    CloudRecord record;
    record.name = keyCheckName;
    record.type = keyCheckType;
    const SyncBytes plain(keyCheckText.begin(), keyCheckText.end());
    auto sealed = seal(record.type, record.name, plain, sealing);
    if (!sealed)
        return std::nullopt;
    record.payload = std::move(*sealed);
    return record;
}

CloudRecordCodec::KeyCheck CloudRecordCodec::checkKey(const CloudRecord& keyCheck, const Sealing& sealing)
{
    const auto opened = open(keyCheck, sealing);
    // Opening isn't enough to match: the content must also equal the fixed text, else the record
    // counts as damaged.
    if (opened)
        return SyncBytes(keyCheckText.begin(), keyCheckText.end()) == opened.value() ? KeyCheck::matches
                                                                                     : KeyCheck::damaged;
    return opened.error() == Unopened::wrongKey ? KeyCheck::wrongKey : KeyCheck::damaged;
}

}
