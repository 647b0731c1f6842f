/*
 * Copies the line first, because both C functions need a terminated string.
 */
#include "platform/files/SystemLog.h"

#include <cstdio>
#include <string>
#include <syslog.h>

namespace morvel {

void SystemLog::write(std::string_view line)
{
    const std::string text(line);
    std::fprintf(stderr, "%s\n", text.c_str());
    syslog(LOG_ERR, "%s", text.c_str());
}

}
