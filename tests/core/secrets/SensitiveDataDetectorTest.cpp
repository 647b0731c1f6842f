#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <unicode/unistr.h>

#include "core/base/UnicodeText.h"
#include "core/secrets/GitleaksMatcher.h"
#include "core/secrets/SensitiveDataDetector.h"
#include "tests/core/RepeatedText.h"
#include "tests/core/secrets/MachineMadeTexts.h"

using namespace morvel;

namespace {

std::optional<std::string> kind(const std::string& text)
{
    const auto match = SensitiveDataDetector::detect(text);
    EXPECT_EQ(SensitiveDataDetector::isSensitive(text), match.has_value());
    return match ? std::optional(match->kind) : std::nullopt;
}

using morvel::testing::repeated;

const std::string awsKey = "AKIAIOSFODNN7EXAMPLE";
// The example token of RFC 7519 section 3.1.
const std::string jwt =
    "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."
    "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ."
    "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";

}

TEST(SensitiveDataDetectorTest, ChecksAtTheirBoundariesAndInOrder)
{
    using K = std::optional<std::string>;
    const K none;
    struct Case {
        std::string name;
        std::string text;
        K kind;
    };
    const Case cases[] = {
        {"empty", "", none},
        {"only white space", " \t\r\n\u2028 ", none},
        {"ordinary text", "Lunch at noon? The report is on the shared drive.", none},

        {"PKCS#8 boundary", "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBg", "private key"},
        {"RSA boundary", "-----BEGIN RSA PRIVATE KEY-----\nMIIEow", "private key"},
        {"EC boundary", "-----BEGIN EC PRIVATE KEY-----", "private key"},
        {"encrypted boundary", "-----BEGIN ENCRYPTED PRIVATE KEY-----", "private key"},
        {"OpenSSH boundary", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEA", "private key"},
        {"OpenPGP armour label", "-----BEGIN PGP PRIVATE KEY BLOCK-----\n\nlQOYBF", "private key"},
        {"public key is no secret", "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE", none},
        {"lower-case boundary", "-----begin private key-----", none},

        {"OpenAI", "key sk-abcdefghijklmnop", "API key"},
        {"OpenAI project", "sk-proj-abcdefghijklmnop", "API key"},
        {"OpenAI too short", "sk-abcdefghijklmno", none},
        {"AWS long-term", "id " + awsKey, "API key"},
        {"AWS temporary", "ASIAIOSFODNN7EXAMPLE", "API key"},
        {"AWS with a seventeenth character", awsKey + "X", none},
        {"GitHub classic", "ghp_" + repeated("aB3", 7), "API key"},
        {"GitHub server", "ghs_" + repeated("aB3", 7), "API key"},
        {"GitHub fine-grained", "github_pat_" + repeated("a_B3", 6), "API key"},
        {"Slack", "xoxb-1234567890", "API key"},
        {"Google", "AIza" + repeated("Sy-9_", 7), "API key"},
        {"Bearer with 15", "Bearer abcdefghijklmno", none},
        {"Bearer with 16", "Bearer abcdefghijklmnop", "API key"},
        {"bearer in lower case", "bearer abcdefghijklmnop", none},

        {"JWT", "Authorization header " + jwt, "token"},
        {"JWT missing a part", "eyJ0eXAiOiJKV1QiLA0K.eyJpc3MiOiJqb2UiLA0K", none},

        {"one line of env shape", "FOO_BAR=1", none},
        {"two lines of env shape", "FOO=1\nBAR=2", ".env file"},
        {"two lines, CR LF", "FOO=1\r\nBAR=2", ".env file"},
        {"exported secret name", "export DB_PASSWORD=x", ".env file"},
        {"secret name with colon", "  STRIPE_API: x", ".env file"},
        {"mixed-case secret name", "export Db_password=x", none},

        {"card in groups of four", "4111 1111 1111 1111", "credit card"},
        {"card with hyphens", "4111-1111-1111-1111", "credit card"},
        {"card without separators", "4111111111111111", "credit card"},
        {"card in Arabic-Indic digits",
         "\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
         "\u0661\u0661\u0661\u0661",
         "credit card"},
        {"card failing Luhn", "4111111111111112", none},
        {"20 adjacent digits", "41111111111111110000", none},
        {"12 digits", "411111111111", none},
        {"double separator", "4111  1111 1111 1111", none},
        {"card in American Express's range", "378282246310005", "credit card"},
        {"card in Mastercard's 2-series", "2221 0000 0000 0009", "credit card"},
        {"card in JSON", "{\"card\":\"4111111111111111\",\"exp\":\"12/27\"}", "credit card"},
        {"card in CSV", "name,card\nBob,6011000000000004,12/27", "credit card"},
        // A long number passes Luhn one time in ten: only a number that stands on its own and
        // begins as a card issuer's do is taken for a card.
        {"card digits glued to hex", "9f3a4111111111111111c07e", none},
        {"card digits after a letter", "order4111111111111111", none},
        {"card digits before an underscore", "4111111111111111_v2", none},
        {"millisecond time stamp", "{\"created_ms\":1717000000123}", none},
        {"id from a clock", "\"id\":1790000556820495527,", none},
        {"number of another industry", "7012345678901232", none},
        {"number led by 9", "9012345678901238", none},
        {"number led by 0", "0123456789012347", none},

        {"password with 7", "password = abcdefg", none},
        {"password with 21", "password = abcdefghij-klmnop-qrstu", "secret"},
        {"quoted client secret", "client_secret: \"abcdefghijkl\"", "secret"},
        {"name in capitals", "Access-Key = abcdefghij-klmnop-qrstu", "secret"},
        {"name with a long s", "\u017Fecret = abcdefghij-klmnop-qrstu", "secret"},
        {"name without a word boundary", "db_password = abcdefghij-klmnop-qrstu", none},

        {"key and card: key first", "-----BEGIN PRIVATE KEY-----\n4111111111111111", "private key"},
        {"vendor before JWT", jwt + " " + awsKey, "API key"},
        {"JWT before env", "FOO=1\nBAR=" + jwt, "token"},
        {"env before card", "FOO=1\nBAR=4111111111111111", ".env file"},
        {"card before generic", "password=4111111111111111", "credit card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kind(c.text), c.kind);
    }
}

TEST(SensitiveDataDetectorTest, OnlyTheFirst100000CharactersAreExamined)
{
    // Each padding character is one cluster of two code points ("e" and a combining acute).
    const std::string cluster = "e\u0301";
    auto textWithKeyAfter = [&](std::size_t clusters) { return repeated(cluster, clusters) + " " + awsKey; };
    EXPECT_EQ(kind(textWithKeyAfter(100000 - 21)), "API key");     // the key ends at character 100,000
    EXPECT_EQ(kind(textWithKeyAfter(100000 - 20)), std::nullopt);  // its last character is cut off
}

TEST(SensitiveDataDetectorTest, RuleSetFindingsExceptTheGenericRule)
{
    // Found by the rule set only.
    EXPECT_EQ(kind("gitlab token glpat-aB3dE5gH7jK9mN1pQ3sT"), "API key");
    // Only the generic rule flags this; the detector leaves that rule out.
    const std::string generic = "auth_value = Xk9fQ2mZ7pL4wR8t";
    EXPECT_EQ(GitleaksMatcher::firstFinding(generic, [](const std::string&) { return true; }), "generic-api-key");
    EXPECT_EQ(kind(generic), std::nullopt);
}

// Texts that programs make hold long digit runs and word-like pieces by the thousand; none of them
// is a secret, and each is judged in one linear pass per check.
TEST(SensitiveDataDetectorTest, MachineMadeTextsAreNoSecrets)
{
    for (const std::size_t size : {std::size_t{100000}, std::size_t{1000000}}) {
        for (const auto& [name, text] : morvel::testing::machineMadeTexts(size)) {
            SCOPED_TRACE(name + ", " + std::to_string(size) + " bytes");
            EXPECT_EQ(kind(text), std::nullopt);
        }
    }
}

TEST(SensitiveDataDetectorTest, LuhnChecksum)
{
    struct Case {
        const char16_t* digits;
        bool valid;
    } cases[] = {
        {u"4111111111111111", true},
        {u"4242424242424242", true},
        {u"4111111111111112", false},
        {u"79927398713", true},
        {u"0", true},
        {u"", true},
        {u"4111a11111111111", false},
        {u"\u0664\u0662\u0664\u0662\u0664\u0662\u0664\u0662\u0664\u0662\u0664\u0662\u0664\u0662\u0664\u0662", true},
    };
    for (const auto& c : cases) {
        const icu::UnicodeString digits(c.digits);
        SCOPED_TRACE(UnicodeText::toUtf8(digits));
        EXPECT_EQ(SensitiveDataDetector::luhnValid(digits), c.valid);
    }
}
