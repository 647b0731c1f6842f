// A clip's stored reminder: what decodes must encode and decode to an equal reminder.
#include "core/reminders/ClipReminder.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto reminder = ClipReminder::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reminder)
        return 0;
    const auto text = reminder->encode();
    fuzzCheck(text.has_value(), "a decoded reminder does not encode");
    const auto again = ClipReminder::decode(*text);
    fuzzCheck(again == reminder, "a reminder changes through encode and decode");
    return 0;
}
