#pragma once
// The rows of a table kept with the tests (under tests/, VELMORA_TEST_DATA):
// one row a line, blank lines and lines starting with # left out.
#include <fstream>
#include <string>
#include <vector>

namespace velmora::support {

inline std::vector<std::string> DataTableRows(const std::string& path) {
  std::ifstream in(std::string(VELMORA_TEST_DATA) + "/" + path);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  }
  return rows;
}

}  // namespace velmora::support
