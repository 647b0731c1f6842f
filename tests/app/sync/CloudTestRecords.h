#pragma once
#include "platform/cloud/CloudDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvel::testing {

inline CloudRecord record(const std::string& name, std::string payload, std::int64_t tag = 0)
{
    CloudRecord r;
    r.name = name;
    r.type = "clip";
    r.payload = std::vector<std::uint8_t>(payload.begin(), payload.end());
    r.tag = tag;
    return r;
}

// The value of a call that must succeed; a failure is reported with the server's words.
template <class T>
const T& ok(const CloudResult<T>& result)
{
    if (const auto* error = std::get_if<CloudError>(&result))
        ADD_FAILURE() << error->description;
    return std::get<T>(result);
}

inline std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}
