#pragma once
#include <string>

#include "core/updates/UpdateFailure.h"

namespace morvel {

// The update state shown in the updates settings and its badge.
struct UpdateStatus {
    enum class Case { available, failed, unknown, checking, upToDate };
    Case kind = Case::unknown;
    std::string version;    // available only: the offered version's display string
    UpdateFailure failure;  // failed only

    static UpdateStatus available(std::string version) { return {Case::available, std::move(version), {}}; }
    static UpdateStatus failed(UpdateFailure failure) { return {Case::failed, {}, failure}; }
    static UpdateStatus unknown() { return {}; }
    static UpdateStatus checking() { return {Case::checking, {}, {}}; }
    static UpdateStatus upToDate() { return {Case::upToDate, {}, {}}; }

    std::string badgeTitle() const;
    bool operator==(const UpdateStatus&) const = default;
};

}
