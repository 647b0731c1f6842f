// A clip's stored content record: what decodes must encode and decode to an equal record.
#include "core/store/ClipContent.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto content = ClipContent::decode(text);
    if (!content)
        return 0;
    content->payloadName();
    const auto again = ClipContent::decode(content->encode());
    fuzzCheck(again.has_value(), "an encoded clip content does not decode");
    fuzzCheck(*again == *content, "a clip content changes through encode and decode");
    return 0;
}
