/*
 * Turns log records into movie lines and writes them to disk one at a time, from slot 1 up; an
 * open, write or flush failure gives false.
 */
#include "record/movie_format.h"

#include <cstdio>
#include <memory>

namespace velmora {

std::string FormatMovieLine(const OpRecord& r) {
  std::string line;
  for (int16_t v : {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6}) {
    line += std::to_string(v);
    line += ',';
  }
  line += '"';
  line += r.text;
  line += "\",";
  line += std::to_string(r.kind);
  line += "\r\n";
  return line;
}

bool WriteLogFile(const OperationLog& log, const std::string& path) {
  // Binary mode keeps CR LF as written, and the deleter closes the file on each return.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const int count = log.recordCount();
  for (int i = 1; i <= count; ++i) {
    const std::string line = FormatMovieLine(log.record(i));
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) return false;
  }
  return std::fflush(file.get()) == 0;
}

}  // namespace velmora
