#pragma once
#include <memory>
#include <mutex>
#include <string>

#include <re2/re2.h>

namespace morvel {

// An RE2 pattern compiled when it is first asked for, once, on whichever thread asks first.
// Compiling is most of what a pattern costs, so a rule set of hundreds compiles only the patterns
// the texts it sees reach.
class LazyRegex {
public:
    explicit LazyRegex(std::string pattern) : pattern_(std::move(pattern)) {}
    LazyRegex(const LazyRegex&) = delete;
    LazyRegex& operator=(const LazyRegex&) = delete;

    const std::string& pattern() const { return pattern_; }
    // The compiled pattern; null when RE2 refuses it.
    const re2::RE2* get() const;
    // Why RE2 refuses the pattern; empty when it compiles.
    std::string error() const;

private:
    std::string pattern_;
    mutable std::once_flag once_;
    mutable std::unique_ptr<const re2::RE2> regex_;
};

}
