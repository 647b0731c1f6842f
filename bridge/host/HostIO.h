#pragma once
#include <chrono>
#include <cstddef>
#include <string_view>
#include <sys/types.h>

namespace morvel {

// Reads and writes on raw descriptors, retrying interrupted calls.
struct HostIO {
    // Size of every read, in both directions.
    static constexpr std::size_t readSize = 65536;

    // Bytes read; 0 at end of stream; -1 on an error other than an interruption.
    static ssize_t readSome(int fd, char* buffer, std::size_t size);
    // Writes every byte, resuming partial writes; false on an error.
    static bool writeAll(int fd, std::string_view bytes);
    // Sends every byte on a stream socket without ever blocking for good. False on an error, or
    // when no byte could be sent for `stall`; once `watched` (the stream whose end ends the host)
    // has hung up, for `stallAfterEnd`.
    static bool sendAll(int socket, std::string_view bytes, int watched, std::chrono::milliseconds stall,
                        std::chrono::milliseconds stallAfterEnd);
};

}
