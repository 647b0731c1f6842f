#pragma once
#include <string_view>

namespace morvel {

// The system log: one line to stderr and to syslog(3). The line is passed as an argument, never
// as a format, since error texts and file names may hold "%".
struct SystemLog {
    static void write(std::string_view line);
};

}
