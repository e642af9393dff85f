// The table of kinds against what each kind's writer stores: a field the
// row does not store keeps the slot's earlier value, so a row that stores
// too much or too little changes the log, the replay and the movie file.
#include "design/kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "design/records.h"
#include "tests/support/run_program.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using Fields = std::array<bool, 6>;  // p1 .. p6
constexpr Fields kP1ToP5 = {true, true, true, true, true, false};
constexpr Fields kAll = {true, true, true, true, true, true};

// Which fields each kind's writer writes (the others it leaves alone): the
// line, circle, box, filled box, paint, tile and the copy and move kinds
// leave p6; every other kind writes all six.
const std::map<int, Fields>& Written() {
  static const std::map<int, Fields> written = {
      {1, kP1ToP5}, {2, kAll},    {3, kP1ToP5}, {4, kP1ToP5},  {5, kP1ToP5},  {6, kAll},
      {7, kP1ToP5}, {8, kP1ToP5}, {9, kP1ToP5}, {10, kP1ToP5}, {11, kP1ToP5}, {12, kP1ToP5},
      {13, kAll},   {15, kAll},   {16, kAll},   {17, kAll},    {18, kAll},    {19, kAll},
      {20, kAll},   {21, kAll},   {22, kAll},
  };
  return written;
}

// A slot's earlier record: every field set.
const OpRecord kOld = {
    .kind = 99, .p1 = 901, .p2 = 902, .p3 = 903, .p4 = 904, .p5 = 905, .p6 = 906, .text = "old"};

// What a slot that held kOld holds after `record` is appended over it.
OpRecord Over(const OpRecord& record) {
  const Fields& written = Written().at(record.kind);
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  OpRecord slot = record;
  for (size_t i = 0; i < 6; ++i)
    if (!written[i]) slot.*fields[i] = kOld.*fields[i];
  return slot;
}

// A log whose first `slots` slots hold kOld, the count back at 0.
void OldSlots(OperationLog& log, int slots) {
  for (int i = 0; i < slots; ++i) log.AppendAll(kOld);
  log.DropLast(slots);
}

TEST(KindRows, StoreWhatEachMakerWrites) {
  struct Case {
    OpRecord record;
    int kind;
    const char* text;  // the writer's text
  };
  const Case cases[] = {
      {records::Line(11, 12, 13, 14, 15), 1, ""},
      {records::Ellipse(11, 12, 13, 14, 15, 16), 2, "A"},
      {records::Circle(11, 12, 13, 14), 3, ""},
      {records::Box(11, 12, 13, 14, 15), 4, ""},
      {records::FilledBox(11, 12, 13, 14, 15), 5, ""},
      {records::Letter(11, 12, 13, 14, 15, 16, "HI"), 6, "HI"},
      {records::Paint(11, 12, 13, 14, 15), 7, "1"},
      {records::Tile(11, 12, 14, "UU"), 8, "UU"},
      {records::BlockCapture(11, 12, 13, 14), 9, ""},
      {records::BlockLift(11, 12, 13, 14), 10, ""},
      {records::BlockStep(13, 14), 11, ""},
      {records::BlockStamp(13, 14), 12, ""},
      {records::Rose(11, 12, 13, 14, 15, 16), 13, "A"},
      {records::FrameCapture(1, 11, 12, 13, 14), 15, "A"},
      {records::FrameCapture(2, 11, 12, 13, 14), 16, "A"},
      {records::FrameShow(1, 11, 12, 13, 14), 17, "A"},
      {records::FrameShow(2, 11, 12, 13, 14), 18, "A"},
      {records::Mirror(false, 11, 12, 13, 14), 19, "A"},
      {records::Mirror(true, 11, 12, 13, 14), 20, "A"},
      {records::Double(false, 11, 12, 13, 14), 21, "A"},
      {records::Double(true, 11, 12, 13, 14), 22, "A"},
  };
  std::map<int, int> casesOfKind;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ++casesOfKind[c.kind];
    EXPECT_EQ(c.record.kind, c.kind);
    EXPECT_EQ(c.record.text, c.text);
    const KindRow& row = RowFor(static_cast<int16_t>(c.kind));
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_EQ(row.stored, Written().at(c.kind));
    OperationLog log;
    OldSlots(log, 1);
    ASSERT_TRUE(log.Append(c.record));
    EXPECT_EQ(log.record(1), Over(c.record));
  }
  // Every row of the table has its maker here, once.
  for (const KindRow& row : KindRows()) EXPECT_EQ(casesOfKind[row.kind], 1) << row.name;
  EXPECT_EQ(casesOfKind.size(), KindRows().size());
}

TEST(KindRows, KindsNoToolWritesDrawNothing) {
  for (int16_t kind : {0, 14, 23, -1, 32767}) {
    const KindRow& row = RowFor(kind);
    EXPECT_EQ(row.kind, 0) << kind;
    EXPECT_FALSE(row.drawnWhileLoading) << kind;
    EXPECT_FALSE(row.drawnByZoom) << kind;
  }
}

// --- what each field is to the drawing --------------------------------------

// A scene for the drawings to change: an uneven grid of colour 2 (lines no
// more than 6 columns and 4 rows apart, so that a seed moved by 9 is in another
// cell) and boxes of the other colours.
void DrawScene(Screen& s) {
  const int columnGaps[] = {3, 5, 4, 6, 2, 5, 3, 6, 4};
  const int rowGaps[] = {3, 4, 2, 4, 3, 1, 4};
  for (int x = 0, i = 0; x <= 319; x += columnGaps[i++ % 9]) s.DrawWholeLine(x, 0, x, 199, 2);
  for (int y = 0, i = 0; y <= 199; y += rowGaps[i++ % 7]) s.DrawWholeLine(0, y, 319, y, 2);
  for (int k = 0; k < 12; ++k) {
    const int x = (k * 53) % 290, y = (k * 37) % 180;
    s.FillBox(x, y, x + 9 + k, y + 6 + k % 5, 1 + k % 2 * 2);
  }
}

// Everything a drawing leaves or shows: the screen at every pause and tone
// and at the end, and what the two block buffers hold.
class Observation : public Pacing {
 public:
  explicit Observation(Screen& screen) : screen_(screen) {}
  void Pause(int x, int y) override { seen_.push_back({x, y, support::Pixels(screen_)}); }
  void Tone(double frequencyHz, double ticks) override {
    seen_.push_back(
        {static_cast<int>(frequencyHz), static_cast<int>(ticks * 10), support::Pixels(screen_)});
  }
  void End(Block& mainBlock, Block& secondBlock) {
    seen_.push_back({0, 0, support::Pixels(screen_)});
    for (Block* block : {&mainBlock, &secondBlock}) {
      auto blank = support::ProgramScreen(1);
      blank->PutBlock(0, 0, *block, PutAction::Overwrite);
      seen_.push_back({block->widthPixels(), block->heightPixels(), support::Pixels(*blank)});
    }
  }
  friend bool operator==(const Observation& a, const Observation& b) { return a.seen_ == b.seen_; }

 private:
  struct Seen {
    int a, b;
    std::vector<int> pixels;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Screen& screen_;
  std::vector<Seen> seen_;
};

// The scene with both block buffers taken from it.
struct Scene {
  std::unique_ptr<Screen> screen = support::ProgramScreen(1);
  std::unique_ptr<Block> mainBlock = std::make_unique<Block>(Block::kMaxWords);
  std::unique_ptr<Block> secondBlock = std::make_unique<Block>(Block::kMaxWords);
  Scene() {
    DrawScene(*screen);
    screen->GetBlock(20, 20, 60, 50, *mainBlock);
    screen->GetBlock(200, 100, 240, 130, *secondBlock);
  }
};

Observation Draw(const OpRecord& record) {
  Scene scene;
  Observation seen(*scene.screen);
  ReplayDraw(DrawTarget{*scene.screen, *scene.mainBlock, *scene.secondBlock, 8, &seen}, record);
  seen.End(*scene.mainBlock, *scene.secondBlock);
  return seen;
}

// A record of the row's kind whose fields are what the row says they are,
// the first point at (100, 60), the second at (160, 120).
OpRecord Typical(const KindRow& row) {
  OpRecord r;
  r.kind = row.kind;
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  int xs = 0, ys = 0;
  for (size_t i = 0; i < 6; ++i) {
    int16_t value = 7;
    switch (row.fields[i]) {
      case FieldRole::X:
        value = xs++ == 0 ? 100 : 160;
        break;
      case FieldRole::Y:
        value = ys++ == 0 ? 60 : 120;
        break;
      case FieldRole::Colour:
        value = 2;
        break;
      case FieldRole::PaintColour:
        value = 3;
        break;
      case FieldRole::Radius:
        value = 25;
        break;
      case FieldRole::AspectDy:
        value = 2;
        break;
      case FieldRole::AspectDx:
      case FieldRole::Petals:
        value = 3;
        break;
      case FieldRole::Unread:
        break;
    }
    r.*fields[i] = value;
  }
  r.text = row.text == TextRole::Printed ? "HI" : row.text == TextRole::Tile ? "\xCD" : "A";
  return r;
}

// Another value of the same role: a point moved by 9 (a text cell on), the other
// colour, another radius, aspect or petal count.
int16_t Changed(FieldRole role, int16_t value) {
  switch (role) {
    case FieldRole::X:
    case FieldRole::Y:
      return static_cast<int16_t>(value + 9);
    case FieldRole::Colour:
    case FieldRole::PaintColour:
    case FieldRole::AspectDx:
      return 1;
    case FieldRole::Radius:
      return static_cast<int16_t>(value + 6);
    case FieldRole::AspectDy:
    case FieldRole::Petals:
      return 5;
    case FieldRole::Unread:
      return 901;
  }
  return value;
}

// The rows that say they take a block are the ones whose drawing changes
// a block buffer: the load draws nothing after the last of them.
TEST(KindRows, TakesBlockSaysWhichDrawingsFillABuffer) {
  const auto buffers = [](const OpRecord& record) {
    Scene scene;
    if (record.kind != 0) {
      DrawRecord(DrawTarget{*scene.screen, *scene.mainBlock, *scene.secondBlock, 8}, record);
    }
    std::vector<int> pixels;
    for (Block* block : {scene.mainBlock.get(), scene.secondBlock.get()}) {
      auto blank = support::ProgramScreen(1);
      blank->PutBlock(0, 0, *block, PutAction::Overwrite);
      const std::vector<int> shown = support::Pixels(*blank);
      pixels.insert(pixels.end(), shown.begin(), shown.end());
    }
    return pixels;
  };
  const std::vector<int> untouched = buffers(OpRecord{});
  for (const KindRow& row : KindRows()) {
    EXPECT_EQ(buffers(Typical(row)) != untouched, row.takesBlock) << row.name;
  }
}

// Told that nobody sees its steps, a mirror or a doubling leaves out the
// strips off the screen and leaves the same screen and buffers, in the
// normal view and in views whose units are many pixels or a fraction of
// one, with corners on the screen, partly off and at the fields' ends.
TEST(KindRows, UnseenStepsLeaveTheSamePixels) {
  struct View {
    double left, top, right, bottom;
  };
  const View views[] = {{0, 0, 319, 199}, {100, 60, 139, 84}, {-2000, -1500, 2000, 1500}};
  const int corners[][4] = {{100, 60, 160, 120},      {-40, 20, 30, 250},
                            {300, 190, 340, 230},     {-32768, -32768, 32767, 32767},
                            {10, -32768, 300, 32767}, {32767, 10, -32768, 150},
                            {130, 70, 110, 80}};
  for (const View& v : views) {
    for (const auto& c : corners) {
      for (const int16_t kind : {19, 20, 21, 22}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " corners " << c[0] << "," << c[1]
                                        << " " << c[2] << "," << c[3] << " view " << v.left);
        const OpRecord r =
            records::Make(static_cast<OpKind>(kind), c[0], c[1], c[2], c[3], 0, 0, "A");
        std::vector<int> seen[2];
        for (const bool unseen : {false, true}) {
          auto screen = support::ProgramScreen(1);
          DrawScene(*screen);
          auto mainBlock = std::make_unique<Block>(Block::kMaxWords);
          auto secondBlock = std::make_unique<Block>(Block::kMaxWords);
          screen->GetBlock(20, 20, 24, 26, *mainBlock);
          screen->SetLogicalWindow(v.left, v.top, v.right, v.bottom);
          DrawRecord(DrawTarget{*screen, *mainBlock, *secondBlock, 8, nullptr, unseen}, r);
          seen[unseen] = support::Pixels(*screen);
          for (Block* block : {mainBlock.get(), secondBlock.get()}) {
            auto blank = support::ProgramScreen(1);
            blank->PutBlock(0, 0, *block, PutAction::Overwrite);
            const std::vector<int> shown = support::Pixels(*blank);
            seen[unseen].insert(seen[unseen].end(), shown.begin(), shown.end());
          }
        }
        EXPECT_TRUE(seen[0] == seen[1]);
      }
    }
  }
}

// A field (or the text) the row calls unread can take any value and the
// drawing is the same; one it gives a role changes the drawing when it
// changes. So the linter, which checks only the fields with a role, checks
// every field a drawing reads.
TEST(KindRows, FieldRolesSayWhatTheDrawingReads) {
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  for (const KindRow& row : KindRows()) {
    SCOPED_TRACE(row.name);
    const OpRecord typical = Typical(row);
    const Observation seen = Draw(typical);
    for (size_t i = 0; i < 6; ++i) {
      OpRecord changed = typical;
      changed.*fields[i] = Changed(row.fields[i], typical.*fields[i]);
      EXPECT_EQ(Draw(changed) == seen, row.fields[i] == FieldRole::Unread) << "p" << i + 1;
    }
    OpRecord changed = typical;
    changed.text = row.text == TextRole::Printed ? "HO"
                   : row.text == TextRole::Tile  ? "\xDD"
                                                 : "ZZ";
    EXPECT_EQ(Draw(changed) == seen, row.text == TextRole::Unread) << "text";
  }
}

// A press and release at logical (x, y), then time for the tool's tones
// and pause.
std::string Click(const std::string& button, int x, int y) {
  return "move " + std::to_string(2 * x) + " " + std::to_string(y) + "\nwait 10\npress " + button +
         "\nwait 5\nrelease\nwait 400\n";
}

// The right button held from (x1, y1) to (x2, y2): the copy and move drag.
std::string Drag(int x1, int y1, int x2, int y2) {
  return "move " + std::to_string(2 * x1) + " " + std::to_string(y1) +
         "\nwait 10\npress right\nwait 40\nmove " + std::to_string(2 * x2) + " " +
         std::to_string(y2) + "\nwait 40\nrelease\nwait 200\n";
}

// Every tool writes its records over slots that held another record: the
// fields its kind's writer writes hold the tool's values (never the old
// ones, which lie off the screen), the others keep the old values.
TEST(KindRows, ToolsLeaveTheFieldsTheyDoNotWrite) {
  using support::ChooseMenuItem;
  using support::ChooseSecondMenuItem;
  const std::string corners = Click("left", 100, 100) + Click("right", 150, 130);
  const std::string outline = "key F4\nwait 20\n" + Click("left", 60, 60) + Click("right", 90, 90);
  struct Case {
    const char* tool;
    std::string script;
    std::set<int> kinds;  // the kinds it writes here
  };
  const Case cases[] = {
      {"line", corners, {1}},
      {"circle", "key F2\nwait 20\n" + corners, {3}},
      {"filled box", "key F3\nwait 20\n" + corners, {5}},
      {"box", "key F4\nwait 20\n" + corners, {4}},
      {"ellipse", "key F8\nwait 20\n" + corners, {2}},
      {"rose", ChooseMenuItem(3) + corners + "type 3\nkey Enter\nwait 30\n", {13}},
      {"letter",
       ChooseMenuItem(9) + Click("left", 160, 100) + "type Hi\nwait 20\nkey Enter\nwait 20\n",
       {6}},
      {"paint",
       outline +
           "key F6\nwait 20\nmove 100 150\nwait 10\npress left\nwait 5\nrelease\n"
           "wait 300\n" +
           Click("left", 75, 75),
       {4, 7}},
      {"tiling",
       outline + ChooseMenuItem(8) +
           "move 220 150\nwait 10\npress left\nwait 5\n"
           "release\nwait 550\n" +
           Click("left", 75, 75),
       {4, 8}},
      {"horizontal mirror", ChooseSecondMenuItem(0) + corners, {19}},
      {"vertical mirror", ChooseSecondMenuItem(1) + corners, {20}},
      {"horizontal doubling", ChooseSecondMenuItem(2) + corners, {21}},
      {"vertical doubling", ChooseSecondMenuItem(3) + corners, {22}},
      {"copy", ChooseSecondMenuItem(4) + corners + Drag(100, 100, 120, 60), {9, 12}},
      {"move", ChooseSecondMenuItem(5) + corners + Drag(100, 100, 120, 60), {10, 11, 12}},
      {"animation",
       ChooseSecondMenuItem(6) + corners + Click("left", 30, 40) + Click("right", 20, 30) +
           Click("left", 200, 110) + Click("right", 250, 150),
       {15, 16, 17, 18}},
  };
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    auto run = support::RunScript(support::InLineTool(c.script + support::Settle()),
                                  [](Program& p) { OldSlots(p.log, 100); });
    const OperationLog& log = run.p().log;
    std::set<int> kinds;
    for (int i = 1; i <= log.recordCount(); ++i) {
      const OpRecord r = log.record(i);
      kinds.insert(r.kind);
      ASSERT_TRUE(Written().contains(r.kind)) << "slot " << i << " kind " << r.kind;
      const Fields& written = Written().at(r.kind);
      for (size_t f = 0; f < 6; ++f)
        EXPECT_EQ(r.*fields[f] == kOld.*fields[f], !written[f])
            << "slot " << i << " kind " << r.kind << " p" << f + 1 << " = " << r.*fields[f];
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

}  // namespace
}  // namespace velmora
