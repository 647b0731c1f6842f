#pragma once
#include <string>

namespace morvel {

// Why a sync document did not decode.
struct SyncDecodingError {
    enum class Kind { keyNotFound, typeMismatch, dataCorrupted };
    Kind kind = Kind::dataCorrupted;
    std::string description;

    bool operator==(const SyncDecodingError&) const = default;
};

}
