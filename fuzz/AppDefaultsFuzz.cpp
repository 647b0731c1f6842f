// defaults.json as the application reads it at start: parsed as the defaults file does, then every
// typed reader over every key, then written back and read again unchanged.
#include "app/defaults/AppDefaults.h"
#include "fuzz/FuzzInput.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Deeply nested files are bounded here until the reader refuses them.
    if (size > 4096)
        return 0;
    auto parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!parsed.is_object())
        return 0;

    MemoryDefaultsFile file(parsed);
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    for (const auto& [key, value] : parsed.items()) {
        defaults.contains(key);
        defaults.value(key);
        defaults.boolValue(key);
        defaults.boolPresentElseTrue(key);
        defaults.strictBool(key);
        defaults.integer(key);
        defaults.doubleValue(key);
        defaults.string(key);
        defaults.stringList(key);
        defaults.object(key);
        defaults.data(key);
        defaults.set(key, value);
    }
    defaults.flush();

    // What the defaults file writes, read back.
    const std::string written = file.stored.dump(1, '\t');
    fuzzCheck(nlohmann::json::parse(written, nullptr, false) == file.stored, "defaults change through their file");
    return 0;
}
