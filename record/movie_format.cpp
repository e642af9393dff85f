#include "record/movie_format.h"

namespace velmora {
std::string FormatMovieLine(const OpRecord&) { return {}; }
bool WriteLogFile(const OperationLog&, const std::string&) { return false; }
}  // namespace velmora
