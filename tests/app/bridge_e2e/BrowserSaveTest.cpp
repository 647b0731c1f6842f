// The browser bridge end to end: the real morvel on a private X server and session bus installs
// its host manifest into Chromium's folder; headless Chromium loads our test extension (one of
// the ids the manifest allows), which saves text, a link and a picture through morvel-bridge.
// The clips are in the store with the browser as their source. With morvel stopped, and not to
// be started, the host answers "app-not-running".
#include "tests/app/bridge_e2e/BrowserSession.h"

#include "core/store/ClipContent.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace morvel::e2e {
namespace {

// A small PNG (24 × 16).
constexpr const char* pictureBase64 = "iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAACn0lEQVR4nA3MkRqFMACA0XEyicdJEo+"
                                      "TSTxOJvHw/5JJPE4m8TiZxONk0nPcex7gCCHo"
                                      "BL1ACQbBJNCCWbAIrGAVbAIv2AWHIApOwSXIglvwCKrgFXwCISSdpJcoySCZJFoySxaJlaySTeIlu+"
                                      "SQRMkpuSRZckseSZW8kk/+I0Wn6BVKMSgmhVbM"
                                      "ikVhFatiU3jFrjgUUXEqLkVW3IpHURWv4lP/aKQb6UfUyDAyjeiReWQZsSPryDbiR/"
                                      "aRYySOnCPXSB65R56ROvKOfOM/0nSaXqM0g2bSaM2sWTRWs2o2"
                                      "jdfsmkMTNafm0mTNrXk0VfNqPv2PDJ2hNyjDYJgM2jAbFoM1rIbN4A274TBEw2m4DNlwGx5DNbyGz/"
                                      "wjS2fpLcoyWCaLtsyWxWItq2WzeMtuOSzRclou"
                                      "S7bclsdSLa/ls//I0Tl6h3IMjsmhHbNjcVjH6tgc3rE7Dkd0nI7LkR2343FUx+v43D/ydJ7eozyDZ/"
                                      "Joz+xZPNazejaP9+yewxM9p+fyZM/teTzV83o+"
                                      "/48CXaAPqMAQmAI6MAeWgA2sgS3gA3vgCMTAGbgCOXAHnkANvIEv/"
                                      "KNIF+kjKjJEpoiOzJElYiNrZIv4yB45IjFyRq5IjtyRJ1Ijb+SL/yjRJfqESgyJ"
                                      "KaETc2JJ2MSa2BI+sSeOREyciSuRE3fiSdTEm/"
                                      "jSP8p0mT6jMkNmyujMnFkyNrNmtozP7JkjEzNn5srkzJ15MjXzZr78jwpdoS+owlCYCrowF5aCLayF"
                                      "reALe+EoxMJZuAq5cBeeQi28ha/8o0pX6SuqMlSmiq7MlaViK2tlq/jKXjkqsXJWrkqu3JWnUitv5av/"
                                      "qNE1+oZqDI2poRtzY2nYxtrYGr6xN45GbJyN"
                                      "q5Ebd+Np1Mbb+Bo/5nEVX8BSaqMAAAAASUVORK5CYII=";

// The page address and title go out with each saved item and are compared with the stored clips at
// the end.
constexpr const char* pageURL = "https://www.example.org/notes/bridge";
constexpr const char* pageTitle = "Notes on bridges";

// The clips of the store, by id.
struct StoredClip {
    std::optional<ClipContent> content;
    // The order matches the SELECT in storedClips from its third column on, because the struct is
    // filled by position.
    std::string category, sourceApp, sourceBundleID, sourceURL, sourceSiteName, linkTitle;
};
// Reads the whole clip table into a map keyed by clip id. The store is opened read-only, so a
// missing file is not created; it gives an empty map, and the caller's count check fails.
std::map<std::string, StoredClip> storedClips(const fs::path& store)
{
    std::map<std::string, StoredClip> clips;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return clips;
    }
    sqlite3_stmt* statement = nullptr;
    // The result is not checked here: if the statement cannot be prepared, the pointer stays null,
    // the loop below is skipped and finalizing null does nothing.
    sqlite3_prepare_v2(db,
                       "SELECT id, contentData, categoryRaw, sourceApp, sourceBundleID, sourceURL, sourceSiteName, "
                       "linkTitle FROM ClipRecord",
                       -1, &statement, nullptr);
    // SQLite's pointer is valid only until the next step, so the text is copied. A NULL column
    // becomes an empty string.
    auto text = [&](int column) {
        const auto* value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite returns a null pointer for a NULL or zero-length blob; the decoder is then given
        // an empty view.
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 1));
        clips[text(0)] = {
            ClipContent::decode(std::string_view(blob ? blob : "", std::size_t(sqlite3_column_bytes(statement, 1)))),
            text(2),
            text(3),
            text(4),
            text(5),
            text(6),
            text(7)};
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return clips;
}

// Builds one "ingest" request as the extension sends it. The id comes back in the reply and is how
// the test matches the two.
json saving(const std::string& id, const std::string& kind, const std::string& data)
{
    return {{"id", id},     {"op", "ingest"},     {"kind", kind},
            {"data", data}, {"pageUrl", pageURL}, {"pageTitle", pageTitle}};
}

TEST(BrowserSaveTest, TheExtensionSavesTextLinksAndPicturesIntoMorvel)
{
    if (const auto missing = BrowserSession::missingProgram(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    // Writing to a connection whose other end has gone then returns an error, where the default
    // signal would end the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    BrowserSession session(MORVEL_APP, MORVEL_BRIDGE_HOST);
    ASSERT_EQ(session.problem(), "");
    ASSERT_TRUE(session.startMorvel()) << session.logs();
    const fs::path &data = session.data, &manifest = session.manifest, &socketFile = session.socketFile;
    // The real installer's manifest: our installed host, and our extension among those allowed.
    const json installed = json::parse(readFile(manifest));
    // The path must be that of the host in the session's own folder, not of the built program it
    // was linked or copied from.
    EXPECT_EQ(installed["path"], session.host.string());
    // An allowed origin is the extension's full address, including the scheme and the closing
    // slash.
    EXPECT_NE(std::find(installed["allowed_origins"].begin(), installed["allowed_origins"].end(),
                        "chrome-extension://" + std::string(extensionID) + "/"),
              installed["allowed_origins"].end());

    // The result holds one entry per step, in this order. In the steps that give "expect", it
    // equals the number of requests: four in the first, two in the last. The link is sent with
    // kind "text", so recognising it as a link is left to morvel.
    const std::vector<json> steps = {
        // On one port: who answers, then text, a link and a picture from a page.
        {{"requests", json::array({{{"id", "h1"}, {"op", "hello"}},
                                   saving("text", "text", "Bridges carry clips from the browser"),
                                   saving("link", "text", "https://example.org/a-linked-page"),
                                   saving("picture", "image", std::string("data:image/png;base64,") + pictureBase64)})},
         {"expect", 4},
         {"timeoutMs", 60000}},
        // One message, one host.
        {{"oneShot", true}, {"requests", json::array({saving("single", "text", "One message, one clip")})}},
        // Morvel stopped, and not to be started: the host answers by itself.
        {{"requests", json::array({{{"id", "h2"}, {"op", "hello"}}, saving("lost", "text", "Nobody keeps this")})},
         {"expect", 2},
         {"timeoutMs", 60000}},
    };
    bool stoppedOnRequest = false;
    StepServer stepServer(steps, [&](std::size_t index) {
        // This is the third step, counted from zero. Morvel is stopped, with 20 seconds to quit,
        // and its program is then removed from the session's folder so that the host has nothing
        // to start. The built program is untouched, since this was a link or a copy.
        if (index == 2) {
            stoppedOnRequest = session.stopMorvel(20s);
            fs::remove(session.app);
        }
    });
    ASSERT_GT(stepServer.port, 0);
    ASSERT_TRUE(session.startBrowser(stepServer));
    const auto result = stepServer.result(180s);
    session.stopBrowser();
    // Morvel is normally stopped by now; this covers a run that never reached the third step. The
    // store is read below, after its writer has gone.
    session.stopMorvel();
    ASSERT_TRUE(result) << session.logs();
    // The entries are picked by index from here on, so their number has to be right first.
    ASSERT_EQ(result->size(), 3u) << result->dump();
    EXPECT_TRUE(stoppedOnRequest) << "morvel did not quit on SIGTERM";

    // The answers.
    const json& saved = (*result)[0];
    ASSERT_TRUE(saved["error"].is_null()) << saved.dump();
    // Keying the replies by id makes the checks independent of the order in which they arrived. A
    // reply that is missing shows up as a null value and fails its comparison.
    std::map<std::string, json> answers;
    for (const auto& reply : saved["replies"])
        answers[reply["id"]] = reply;
    EXPECT_EQ(answers["h1"]["app"], "Morvel");
    EXPECT_EQ(answers["h1"]["features"], json::array({"ingest", "ocr", "removeBackground"}));
    for (const char* id : {"text", "link", "picture"})
        EXPECT_EQ(answers[id]["ok"], true) << id << ": " << answers[id];
    const json& single = (*result)[1]["replies"][0];
    EXPECT_EQ(single["ok"], true) << single;
    // The whole array is compared, so here the replies must come in the order of the requests; the
    // order of keys within an object does not matter.
    EXPECT_EQ((*result)[2]["replies"],
              json::parse(R"([{"error":"app-not-running","id":"h2"},{"error":"app-not-running","id":"lost"}])"));

    // The clips, with the browser as their source and the page they came from.
    const auto clips = storedClips(data / "Morvel/morvel.store");
    // Text, link, picture and the single message make four; the request named "lost" must have
    // left nothing.
    EXPECT_EQ(clips.size(), 4u);
    for (const json& answer : {answers["text"], answers["link"], answers["picture"], single}) {
        // An answer without a clip id looks up the empty string, finds nothing and is printed by
        // the assertion.
        const auto found = clips.find(answer.value("clipId", std::string()));
        ASSERT_NE(found, clips.end()) << answer;
        EXPECT_EQ(found->second.sourceApp, "Chromium");
        EXPECT_EQ(found->second.sourceAppID, "chromium");
    }
    const StoredClip& text = clips.at(answers["text"]["clipId"]);
    EXPECT_EQ(text.content->text(), "Bridges carry clips from the browser");
    EXPECT_EQ(text.sourceURL, pageURL);
    EXPECT_EQ(text.sourceSiteName, "Example");
    EXPECT_EQ(text.linkTitle, pageTitle);
    // The category comes from the content, as the request said only "text".
    EXPECT_EQ(clips.at(answers["link"]["clipId"]).category, "link");
    const StoredClip& picture = clips.at(answers["picture"]["clipId"]);
    // The lines below dereference the content, so the test stops here if there is none.
    ASSERT_TRUE(picture.content);
    EXPECT_EQ(picture.content->kind(), ClipContent::Kind::image);
    // The clip's content holds a file name; the picture itself lies in the images folder.
    EXPECT_TRUE(fs::exists(data / "Morvel/images" / picture.content->filename()));
    EXPECT_EQ(picture.sourceURL, pageURL);

    // The log exists because the session's defaults switch capture diagnostics on.
    const std::string log = readFile(data / "Morvel/diagnostics.log");
    for (const char* line : {"bridge: on, host manifests for [Chromium]", "bridge: text from Chromium — saved",
                             "bridge: image from Chromium — saved"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Stopped, morvel leaves no socket behind; the manifest stays for the browser to start it again.
    EXPECT_FALSE(fs::exists(socketFile));
    EXPECT_TRUE(fs::exists(manifest));
}

}
}
