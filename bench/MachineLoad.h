#pragma once
#include <fstream>
#include <string>

namespace morvel {

// The machine's load averages over 1, 5 and 15 minutes, for a bench's first line.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}
