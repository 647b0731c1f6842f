#include "core/base/PathString.h"

#include <vector>

namespace morvel {

namespace {

std::string_view withoutTrailingSlashes(std::string_view path)
{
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
    while (parent.size() > 1 && parent.back() == '/') {
        parent.remove_suffix(1);
    }
    return parent.empty() ? "/" : std::string(parent);
}

std::string PathString::appendingComponent(std::string_view path, std::string_view component)
{
    while (!component.empty() && component.front() == '/') {
        component.remove_prefix(1);
    }
    std::string result(withoutTrailingSlashes(path));
    if (!result.empty() && result.back() != '/') {
        result += '/';
    }
    result += component;
    return result;
}

std::string PathString::standardized(std::string_view path, std::string_view home)
{
    std::string expanded;
    if (path == "~" || path.starts_with("~/")) {
        expanded = std::string(home) + std::string(path.substr(1));
    } else {
        expanded = std::string(path);
    }
    const bool absolute = !expanded.empty() && expanded.front() == '/';

    std::vector<std::string_view> segments;
    std::string_view rest(expanded);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == "..") {
            if (!segments.empty() && segments.back() != "..") {
                segments.pop_back();
                continue;
            }
            if (absolute) {
                continue;  // nothing above the root
            }
        }
        segments.push_back(segment);
    }

    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += segments[i];
    }
    return result;
}

}
