/*
 * Checks the exact text that comes back when a browser's identity is added to a request, so kept
 * spacing, escapes and number spelling count as much as the added members. A table runs through
 * objects, other JSON values and malformed text, and a second test takes nesting to an extreme.
 */
#include <gtest/gtest.h>

#include "bridge/host/RequestAnnotation.h"

namespace morvel {
namespace {

TEST(RequestAnnotationTest, AddsTheBrowser)
{
    const BridgeProtocol::BrowserIdentity chromium{"Chromium", "chromium"};
    struct Case {
        std::string payload;
        std::string expected;
    } cases[] = {
        {R"({"id":"1","op":"hello"})", R"({"id":"1","op":"hello","browser":"Chromium","browserBundleID":"chromium"})"},
        {R"({"id":"1","browser":"Spoof","browserBundleID":"x"})",
         R"({"id":"1","browser":"Spoof","browserBundleID":"chromium"})"},
        {R"({"browser":null})", R"({"browser":null,"browserBundleID":"chromium"})"},
        {R"([1,2])", R"([1,2])"},
        {R"("bare")", R"("bare")"},
        {"not json", "not json"},
        {"{\"id\":\"\xff\"}", "{\"id\":\"\xff\"}"},
        {R"({"n":1e999})", R"({"n":1e999,"browser":"Chromium","browserBundleID":"chromium"})"},
        {R"({})", R"({"browser":"Chromium","browserBundleID":"chromium"})"},
        {" {\n \"id\" : \"1\" ,\"a\":[1, {\"b\": \"\\u00e9\"}]\n} ",
         R"({"id" : "1","a":[1, {"b": "\u00e9"}],"browser":"Chromium","browserBundleID":"chromium"})"},
        {R"({"browserBundleID":"a","x":1,"browser\u0042undleID":"b","browser":"me"})",
         R"({"x":1,"browser":"me","browserBundleID":"chromium"})"},
        {R"({"a":{"browser":"nested"}})",
         R"({"a":{"browser":"nested"},"browser":"Chromium","browserBundleID":"chromium"})"},
        {R"({"id":"1"} x)", R"({"id":"1"} x)"},
        {R"({"id":"1",})", R"({"id":"1",})"},
        {R"({"id":"\q"})", R"({"id":"\q"})"},
        {R"({"n":01})", R"({"n":01})"},
        {"{\"id\":\"a\tb\"}", "{\"id\":\"a\tb\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestAnnotation::annotated(c.payload, chromium), c.expected) << c.payload;
    // With no identity even the spaces around the member stay, which annotating would drop.
    EXPECT_EQ(RequestAnnotation::annotated(R"({ "id" : "1" })", std::nullopt), R"({ "id" : "1" })");
    EXPECT_EQ(RequestAnnotation::annotated(R"({"id":"1"})", BridgeProtocol::BrowserIdentity{"Edge", ""}),
              R"({"id":"1","browser":"Edge","browserBundleID":""})");
}

TEST(RequestAnnotationTest, DeepDocumentsPassUnchanged)
{
    // The brackets balance, so depth alone keeps this valid object from being annotated.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(RequestAnnotation::annotated(deep, BridgeProtocol::BrowserIdentity{"Chromium", "chromium"}), deep);
}

}
}
