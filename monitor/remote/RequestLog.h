#pragma once
// REQUEST.LOG, the log of remote power requests, in the monitor program's folder, which is the
// data folder (qv::ProgramDataFolder, QV_PROGRAM_DIR where set): one line per accepted request,
// newest first, at most 100 lines, such as
//   2005/04/01  09:30  from:192.168.1.20  request:FORCE REBOOT
//
// The log is rewritten whole for every line: the new file is made beside it under a unique name,
// written and flushed to the disk, then renamed over the log in one step. Whatever happens
// meanwhile (a crash, a power loss), the log is either the old one or the new one.
#include "platform/WinTypes.h"

#include <ctime>
#include <string>

// Adds the line for request word wRequest from dwAddress (network byte order). False when the log
// could not be written; the entry is then abandoned.
bool WriteRequestLog(DWORD dwAddress, WORD wRequest);

namespace qv::remote {

inline constexpr int kRequestLogLines = 100;

// "%Y/%m/%d  %H:%M  from:<address>  request:[FORCE ]<action>" for the local time.
std::string RequestLogLine(const std::tm& localTime, DWORD dwAddress, WORD wRequest);
// The log's path: the program's file name replaced by REQUEST.LOG; empty when it is unknown.
std::string RequestLogPath();
// Puts line first in the log at path, keeping the newest 99 of its old lines (empty ones are
// dropped but count). False when it could not; the log is then as it was. Anything but a plain
// file at the name (a link, a FIFO) is neither followed nor read: that is a log it cannot write.
bool PrependRequestLogLine(const std::string& path, const std::string& line);

} // namespace qv::remote
