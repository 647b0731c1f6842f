// A fetched page for a link preview: the first line is the page's address, the rest its HTML.
// Image and icon addresses must come out absolute http(s) only.
#include "core/base/UnicodeText.h"
#include "core/base/Url.h"
#include "core/links/LinkMetadataParser.h"
#include "fuzz/FuzzInput.h"

using namespace morvel;

namespace {

bool isWebAddress(const std::optional<std::string>& url)
{
    if (!url)
        return true;
    const auto parsed = Url::parse(*url);
    if (!parsed || !parsed->scheme)
        return false;
    const std::string scheme = UnicodeText::lowercased(*parsed->scheme);
    return scheme == "http" || scheme == "https";
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::string_view base = input.line();
    const auto metadata = LinkMetadataParser::parse(input.rest(), base);
    fuzzCheck(isWebAddress(metadata.imageURL), "a preview image address that is not http(s)");
    fuzzCheck(isWebAddress(metadata.iconURL), "an icon address that is not http(s)");
    return 0;
}
