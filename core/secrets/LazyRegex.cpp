#include "core/secrets/LazyRegex.h"

namespace morvel {

const re2::RE2* LazyRegex::get() const
{
    std::call_once(once_, [this] {
        RE2::Options options;
        options.set_log_errors(false);
        regex_ = std::make_unique<const RE2>(pattern_, options);
    });
    return regex_->ok() ? regex_.get() : nullptr;
}

std::string LazyRegex::error() const { return get() ? std::string() : regex_->error(); }

}
