// The linter's checks of a record follow its kind's row: a kind with a row
// is checked field by field as the row says, any other is written by no
// tool.
#include "render/movie_lint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "design/kinds.h"
#include "design/movie_file.h"

namespace velmora {
namespace {

std::vector<LintMessage> Lint(const std::string& movie) {
  return LintMovie(movie, ReadMovieBytes(movie), LintLimits{});
}

// Whether a role has limits that -5 breaks (an x, y, colour, radius or
// ellipse divisor cannot be -5; any dy and petal count can).
bool Limited(FieldRole role) {
  return role != FieldRole::Unread && role != FieldRole::AspectDy && role != FieldRole::Petals;
}

TEST(MovieLint, ChecksExactlyTheFieldsItsKindsRowGivesLimits) {
  for (const KindRow& row : KindRows()) {
    SCOPED_TRACE(row.name);
    // Every field -5: the field p(i + 1) starts at column 1 + 3i.
    const std::string movie = "-5,-5,-5,-5,-5,-5,\"A\"," + std::to_string(row.kind) + "\r\n";
    std::set<int> expected, warned;
    for (size_t i = 0; i < row.fields.size(); ++i)
      if (Limited(row.fields[i])) expected.insert(1 + 3 * static_cast<int>(i));
    for (const LintMessage& m : Lint(movie)) {
      EXPECT_TRUE(m.warning) << m.message;
      EXPECT_EQ(m.line, 1);
      EXPECT_TRUE(warned.insert(m.column).second) << "two warnings at column " << m.column;
    }
    EXPECT_EQ(warned, expected);
  }
}

TEST(MovieLint, KindsWithoutARowAreWrittenByNoTool) {
  for (int kind : {0, 14, 23, -1, 32767}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(KindWritten(static_cast<int16_t>(kind)));
    const std::string number = std::to_string(kind);
    const std::string movie = "1,2,3,4,5,6,\"\"," + number + "\r\n";
    const std::vector<LintMessage> expected = {
        {1, 16, "kind " + number + " is written by no tool", true}};
    EXPECT_EQ(Lint(movie), expected);
  }
  for (const KindRow& row : KindRows()) EXPECT_TRUE(KindWritten(row.kind)) << row.name;
}

}  // namespace
}  // namespace velmora
