// The --hashes of every design kept with the tests, in every display, are
// the ones recorded in tests/render/designs/hashes.txt: whatever makes the
// render faster leaves every screen after every record as it was. The
// designs are the benchmarks' mixes (lines, shapes, fills, mixed, roses,
// in the colours of each display), a design of every kind with the block
// kinds often and near the counts in the top row, records with extreme
// fields, roses met again (in a row and after other records), roses of
// the largest radius with every kind of petal count and centre (recorded
// when every rose drew all its lines), and the movie reader's corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/entries.h"
#include "render/render_command.h"
#include "tests/support/data_table.h"

namespace velmora::render {
namespace {

struct Expected {
  std::string name;
  int display = 0;
  int records = 0;
  std::string digest;
};

void PrintTo(const Expected& e, std::ostream* out) {
  *out << e.name << " in display " << e.display;
}

std::vector<Expected> ReadExpected() {
  std::vector<Expected> rows;
  for (const std::string& line : support::DataTableRows("render/designs/hashes.txt")) {
    std::istringstream items(line);
    Expected e;
    items >> e.name >> e.display >> e.records >> e.digest;
    rows.push_back(e);
  }
  return rows;
}

std::string DesignPath(const std::string& name) {
  const std::string data = VELMORA_TEST_DATA;
  const std::string kept = data + "/render/designs/" + name;
  if (std::filesystem::exists(kept)) return kept;
  return data + "/fuzz/corpus/movie_reader/" + name;
}

std::string Digest(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

class DesignHashes : public testing::TestWithParam<Expected> {};

TEST_P(DesignHashes, AreThoseRecorded) {
  const Expected& e = GetParam();
  std::ostringstream out, err;
  const std::string display = std::to_string(e.display);
  const std::string path = DesignPath(e.name);
  const std::vector<std::string_view> args = {"--hashes", "-d", display, path};
  ASSERT_EQ(RenderCommand(args, EntryRows(), {out, err, false}), 0) << err.str();
  const std::string hashes = out.str();
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), e.records);
  EXPECT_EQ(Digest(hashes), e.digest);
}

TEST(DesignHashesTable, HoldsEveryDesignInEveryDisplay) {
  EXPECT_GE(ReadExpected().size(), 63u);
}

INSTANTIATE_TEST_SUITE_P(Kept, DesignHashes, testing::ValuesIn(ReadExpected()),
                         [](const testing::TestParamInfo<Expected>& info) {
                           std::string name =
                               info.param.name + "_" + std::to_string(info.param.display);
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace velmora::render
