/*
 * Splits, joins and normalises slash-separated paths purely as text, without touching the file
 * system. Trailing slashes are ignored except for a lone "/", which stands for the root, and
 * standardized builds on segments to resolve "." and "..".
 */
#include "core/base/PathString.h"

namespace morvel {

namespace {

std::string_view withoutTrailingSlashes(std::string_view path)
{
    // Stopping at one character keeps the root: "///" becomes "/".
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

}

std::string PathString::lastComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    if (path == "/") {
        return "/";
    }
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PathString::removingLastComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    if (path == "/") {
        return "/";
    }
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return "";
    }
    std::string_view parent = path.substr(0, slash);
    // Repeated slashes before the last component go too: "a//b" gives "a". An empty parent means
    // the path was directly under the root, as in "/a".
    while (parent.size() > 1 && parent.back() == '/') {
        parent.remove_suffix(1);
    }
    return parent.empty() ? "/" : std::string(parent);
}

std::vector<std::string_view> PathString::segments(std::string_view path)
{
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        // A slash at position 0 marks an empty segment, which is skipped. The returned views point
        // into the caller's text.
        if (slash != 0) {
            segments.push_back(path.substr(0, slash));
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return segments;
}

std::string PathString::appendingComponent(std::string_view path, std::string_view component)
{
    while (!component.empty() && component.front() == '/') {
        component.remove_prefix(1);
    }
    std::string result(withoutTrailingSlashes(path));
    // An empty path gets no slash, so the result stays relative.
    if (!result.empty() && result.back() != '/') {
        result += '/';
    }
    result += component;
    return result;
}

std::string PathString::standardized(std::string_view path, std::string_view home)
{
    std::string expanded;
    // Only the bare "~" form is expanded; "~name" stays an ordinary segment.
    if (path == "~" || path.starts_with("~/")) {
        expanded = std::string(home) + std::string(path.substr(1));
    } else {
        expanded = std::string(path);
    }
    const bool absolute = !expanded.empty() && expanded.front() == '/';

    // These views point into expanded, which must stay unchanged until the result is built.
    std::vector<std::string_view> kept;
    for (const std::string_view segment : segments(expanded)) {
        if (segment == ".") {
            continue;
        }
        if (segment == "..") {
            // A ".." cancels a preceding normal segment, but in a relative path with nothing left
            // to cancel it is kept: "a/../../b" becomes "../b".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute) {
                continue;  // nothing above the root
            }
        }
        kept.push_back(segment);
    }

    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += kept[i];
    }
    return result;
}

}
