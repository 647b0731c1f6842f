#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Operations on "/"-separated path strings; no file system is touched.
struct PathString {
    // "/a/b/" -> "b", "/" -> "/", "" -> "".
    static std::string lastComponent(std::string_view path);
    // "/a/b" -> "/a", "/a" -> "/", "a" -> "", "/" -> "/"; trailing slashes are ignored.
    static std::string removingLastComponent(std::string_view path);
    // The non-empty segments in order: "/a//b/" -> {"a", "b"}. Views into `path`.
    static std::vector<std::string_view> segments(std::string_view path);
    // "/a" + "b" -> "/a/b", "/a/" + "b" -> "/a/b", "" + "b" -> "b".
    static std::string appendingComponent(std::string_view path, std::string_view component);
    // Expands a leading "~" or "~/" with `home`, drops "." segments and empty segments (double
    // slashes), resolves ".." against the segment before it (never above "/"), and removes a
    // trailing slash (except for "/" itself).
    static std::string standardized(std::string_view path, std::string_view home);
};

}
