// defaults.json as the application reads it at start: read as the defaults file does, then every
// typed reader over every key, then written as the file does and read again unchanged.
#include "app/defaults/AppDefaults.h"
#include "core/base/DefaultsDocument.h"
#include "fuzz/FuzzInput.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/MemoryDefaultsFile.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto parsed = DefaultsDocument::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed)
        return 0;

    MemoryDefaultsFile file(*parsed);
    ManualScheduler scheduler;
    AppDefaults defaults(file, scheduler);
    for (const auto& [key, value] : parsed->items()) {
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
    fuzzCheck(DefaultsDocument::read(DefaultsDocument::write(file.stored)) == file.stored,
              "defaults change through their file");
    return 0;
}
