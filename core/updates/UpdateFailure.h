#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/AppPlace.h"

namespace morvel {

// Why an update check failed, classified from the error it ended with.
struct UpdateFailure {
    enum class Case { notInApplications, offline, other };
    Case kind = Case::other;

    // The error domain of our update checker, and its codes for a location it cannot update.
    static constexpr std::string_view updaterDomain = "MorvelUpdaterErrorDomain";
    static constexpr std::array<long long, 2> notInApplicationsCodes{1003, 1005};
    // Network failures are reported in this domain.
    static constexpr std::string_view urlDomain = "NSURLErrorDomain";

    static UpdateFailure notInApplications() { return {Case::notInApplications}; }
    static UpdateFailure offline() { return {Case::offline}; }
    static UpdateFailure other() { return {Case::other}; }

    static UpdateFailure classify(std::string_view domain, long long code,
                                  const std::optional<std::string>& underlyingDomain);
    std::string explanation(const AppPlace& place) const;

    bool operator==(const UpdateFailure&) const = default;
};

}
