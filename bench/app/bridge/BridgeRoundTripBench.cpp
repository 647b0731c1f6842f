// The round trip of a small save request with the real programs: our test extension in headless
// Chromium → morvel-bridge → morvel's server → the store → the reply back in the extension, timed
// by the extension. On one port (one host for all requests) and one message at a time (a host per
// message, as sendNativeMessage does). Prints the figures; run one at a time.
#include "bench/MachineLoad.h"
#include "tests/app/bridge_e2e/BrowserSession.h"

#include <algorithm>
#include <cstdio>

using namespace morvel::e2e;

namespace {

json saving(int index)
{
    return {{"id", "s" + std::to_string(index)},
            {"op", "ingest"},
            {"kind", "text"},
            {"data", "A sentence saved from a page, number " + std::to_string(index)},
            {"pageUrl", "https://www.example.org/notes/" + std::to_string(index)},
            {"pageTitle", "Notes"}};
}

void report(const char* what, const json& step, std::size_t skip)
{
    std::vector<double> times;
    int failed = 0;
    for (std::size_t i = 0; i < step["times"].size(); ++i) {
        if (i < skip)
            continue;
        failed += !step["replies"][i].contains("ok");
        times.push_back(step["times"][i].get<double>());
    }
    if (times.empty()) {
        std::printf("%s: no times (%s)\n", what, step.dump().substr(0, 300).c_str());
        return;
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, std::size_t(q * double(times.size())))]; };
    std::printf("%s: %zu saves, median %.2f ms, 90th %.2f ms, longest %.2f ms%s\n", what, times.size(), at(0.5),
                at(0.9), times.back(), failed ? (" (" + std::to_string(failed) + " not ok)").c_str() : "");
}

}

int main()
{
    if (const auto missing = BrowserSession::missingProgram(); !missing.empty()) {
        std::fprintf(stderr, "%s is not installed\n", missing.c_str());
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("machine load at start: %s\n", morvel::loadAverage().c_str());
    BrowserSession session(MORVEL_APP, MORVEL_BRIDGE_HOST);
    if (const auto problem = session.problem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    if (!session.startMorvel()) {
        std::fprintf(stderr, "morvel did not start:\n%s\n", session.logs().c_str());
        return 1;
    }

    constexpr int onOnePort = 300, oneShots = 40;
    json sequential = json::array({{{"id", "h"}, {"op", "hello"}}});
    for (int i = 0; i < onOnePort; ++i)
        sequential.push_back(saving(i));
    json separate = json::array();
    for (int i = 0; i < oneShots; ++i)
        separate.push_back(saving(onOnePort + i));
    StepServer steps({{{"sequential", true}, {"requests", sequential}}, {{"oneShot", true}, {"requests", separate}}},
                     [](std::size_t) {});
    if (!session.startBrowser(steps)) {
        std::fprintf(stderr, "chromium did not start\n");
        return 1;
    }
    const auto result = steps.result(300s);
    session.stopBrowser();
    session.stopMorvel();
    if (!result || result->size() != 2) {
        std::fprintf(stderr, "no result from the extension:\n%s\n", session.logs().c_str());
        return 1;
    }
    // The hello starts the host: it is left out of the saves on one port.
    std::printf("hello on a new port (the host starts): %.2f ms\n", (*result)[0]["times"][0].get<double>());
    report("save on one port (target: median under 20 ms)", (*result)[0], 1);
    report("save as a message of its own (a host each)", (*result)[1], 0);
    return 0;
}
