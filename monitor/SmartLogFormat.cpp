/*
 * Formats a log's name and text through fixed buffers, which snprintf cuts rather than overruns,
 * and returns them as strings.
 */
#include "monitor/SmartLogFormat.h"

#include <cstdio>

namespace qv::monitor {

std::string SmartLogFileName(const std::string& folder, const std::tm& local, int disk) {
    char name[64];
    // Years count from 1900 and months from 0: tm_year 124, tm_mon 0, tm_mday 5 and disk 1 give
    // 20240105_1.log.
    std::snprintf(name, sizeof name, "%d%02d%02d_%d.log", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, disk);
    return folder + name;
}

std::string SmartLogModelLine(const char* model) {
    return std::string(model ? model : "") + "\r\n";
}

std::string SmartLogCheckLines(const std::tm& local, const QV_SMART_ATTRIBUTE_TABLE& table) {
    std::string text = "\r\n";
    // No entry is skipped, so a line's position in the block is its table index.
    for (const QV_SMART_ATTRIBUTE& a : table.entry) {
        char line[96];
        std::snprintf(line, sizeof line, "%02d:%02d:%02d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", local.tm_hour,
                      local.tm_min, local.tm_sec, a.bId, a.wFlags, a.bCurrent, a.bWorst, a.bRaw[0], a.bRaw[1],
                      a.bRaw[2], a.bRaw[3], a.bRaw[4], a.bRaw[5], a.bReserved);
        text += line;
    }
    return text;
}

} // namespace qv::monitor
