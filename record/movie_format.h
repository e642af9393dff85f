#pragma once
// The line format of a movie file: p1..p6, the text in double quotes and
// the kind, separated by commas, ended by CR LF.
#include <string>

#include "record/operation_log.h"

namespace velmora {

// One record as its line, CR LF included.
std::string FormatMovieLine(const OpRecord& record);
// Writes records 1..recordCount to path; false when the file cannot be written.
bool WriteLogFile(const OperationLog& log, const std::string& path);

}  // namespace velmora
