#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/base/Regex.h"
#include "core/base/UnicodeText.h"
#include "core/secrets/LinearSecretPatterns.h"

using namespace morvel;

namespace {

// What the patterns answer under ICU itself.
struct Reference {
    Regex secretLine = *Regex::compile(LinearSecretPatterns::envSecretLinePattern);
    Regex assignment = *Regex::compile(LinearSecretPatterns::envAssignmentPattern);
    Regex jwt = *Regex::compile(LinearSecretPatterns::jsonWebTokenPattern);
};

void expectSameAnswers(const Reference& ref, const std::string& utf8)
{
    SCOPED_TRACE(testing::PrintToString(utf8));
    const icu::UnicodeString text = UnicodeText::toUnicode(utf8);
    EXPECT_EQ(LinearSecretPatterns::hasEnvSecretLine(text), ref.secretLine.found(text));
    const int count = static_cast<int>(ref.assignment.allMatches(text).size());
    EXPECT_EQ(LinearSecretPatterns::envAssignmentCount(text, 1000), count);
    EXPECT_EQ(LinearSecretPatterns::envAssignmentCount(text, 2), std::min(count, 2));
    EXPECT_EQ(LinearSecretPatterns::hasJsonWebToken(text), ref.jwt.found(text));
}

}

TEST(LinearSecretPatternsTest, AgreeWithTheRegexesOnATable)
{
    const Reference ref;
    const char* cases[] = {
        "",
        "API_KEY=1",
        "KEY=1",
        "AKEY=1",
        "TOKEN=abc",
        "MY_TOKEN = x",
        "DB_PASSWORD: hunter2",
        "Db_password=x",
        "export AWS_SECRET=abc",
        "export  X_API=1",
        "exportX_API=1",
        "  export\tA_API=1",
        "xexport A_API=1",
        "\n\n  A_KEY=1",
        "a A_KEY=1",
        "A_KEY=",
        "A_KEY=\n\nvalue",
        "A_KEY =\r\n x",
        "A_KEY\n=\nx",
        "A_KEY:x",
        "FOO=1",
        "FOO=1\nBAR=2",
        "FOO=1\r\nBAR=2",
        "FO=1\nBAR=2",
        "FOO=\n\nBAR=2",
        "FOO=1 BAR=2",
        "FOO=1\n\nBAR=2\nBAZ=3",
        "FOO = 1\n  export BAR=2",
        "FOO:1\nBAR:2",
        "FOO=1\u2028BAR=2",
        "FOO=1\u0085BAR=2",
        "FOO=1\vBAR=2",
        "\u00a0FOO=1\nBAR=\u00e9",
        "FOO=\U0001F600\nBAR=2",
        "Ä_KEY=1",
        "A_KEYé=1",
        "A_KEY_2=1",
        "eyJa.b.c",
        "eyJ.b.c",
        "eyJa.b.",
        "eyJa..c",
        "xeyJa.b.c",
        "-eyJa.b.c",
        "éeyJa.b.c",
        "eyJa.eyJb.c",
        "eyJ-eyJ-eyJa.b.c",
        "eyJa-eyJb.c.d",
        "eyJaaa eyJb.c.d",
        "eyJa.b.c.d",
        "eyJ_x.y.z",
        "eyJ\u0301a.b.c",
    };
    for (const char* text : cases)
        expectSameAnswers(ref, text);
}

TEST(LinearSecretPatternsTest, AgreeWithTheRegexesOnRandomTexts)
{
    const Reference ref;
    const std::vector<std::string> pieces{
        "A", "K",       "E",   "Y",     "_",        "1",   "x",   "e", " ", "\t",     "\n",     "\r",     "\r\n",   "=",
        ":", "export ", "KEY", "TOKEN", "PASSWORD", "API", "eyJ", ".", "-", "\u00a0", "\u2028", "\u00e9", "\u0301",
    };
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        expectSameAnswers(ref, text);
    }
}
