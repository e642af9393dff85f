// The script language, the script host's virtual clock and its PNG shots.
// The host is driven here the way the platform drives it: present, then a
// wait, hold or tone; mouse() and key() in between.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_support/png_file.h"
#include "platform/script/script.h"
#include "platform/script/script_host.h"

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Kind = ScriptCommand::Kind;

// The kind stays at its default. Parsed text compares equal to these values, so that default has
// to be the character kind.
KeyEvent Char(char c) {
  KeyEvent k;
  k.character = c;
  return k;
}
// The function number stays 0 for keys without one, because the tests compare whole events and a
// stray number would make Enter differ from Enter.
KeyEvent Special(KeyEvent::Kind kind, int function = 0) {
  KeyEvent k;
  k.kind = kind;
  k.function = function;
  return k;
}

// A function that returns a value can't use ASSERT, so after a failed parse the test runs on with
// whatever the script then holds. The name given here, "test.vs", comes back in the host's failure
// messages.
Script Parse(std::string_view text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, "test.vs", script, error)) << error;
  return script;
}

// A fresh directory for one test's files, removed at the end of the test.
class TestDir {
 public:
  // Needs a running test, as current_test_info() is null outside one. The process id and the
  // test's name keep parallel runs apart, and the first remove_all clears what an earlier process
  // with the same id may have left.
  TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() / ("velmora-" + std::to_string(getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // A destructor that lets an exception out ends the process, so errors of the removal go into an
  // error code and are dropped.
  ~TestDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would share the path, and the first of the two to be destroyed would delete the other's
  // files.
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ---------------------------------------------------------------- parser

TEST(ScriptParse, AcceptsEveryCommandWithCommentsBlanksAndLineEnds) {
  const Script script = Parse(
      "# a comment\r\n"
      "\n"
      "   key 1  \r\n"
      "type Hi there \n"
      "\tmove 639 199\n"
      "press left\n"
      "press right\n"
      "press both\n"
      "release\n"
      "   # an indented comment\n"
      "wait 0\n"
      "wait 2500\n"
      "shot out dir/a.png  \n"
      "log  design.anh\n"
      "move 0 0");
  // Fifteen lines less two comments and one empty line leave twelve commands. This is an ASSERT
  // because the indexing below would otherwise run past the end.
  ASSERT_EQ(script.commands.size(), 12u);
  EXPECT_EQ(script.name, "test.vs");
  const auto& c = script.commands;

  EXPECT_EQ(c[0].kind, Kind::Key);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].keys, std::vector<KeyEvent>{Char('1')});

  EXPECT_EQ(c[1].kind, Kind::Type);
  EXPECT_EQ(c[1].line, 4);
  // The blank at the end of the line belongs to the typed text, while key, shot and log drop the
  // blanks around their argument.
  const std::string typed = "Hi there ";
  ASSERT_EQ(c[1].keys.size(), typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(c[1].keys[i], Char(typed[i]));

  EXPECT_EQ(c[2].kind, Kind::Move);
  EXPECT_EQ(c[2].x, 639);
  EXPECT_EQ(c[2].y, 199);
  // The buttons are a bit mask: left is 1, right is 2, and both is 1 | 2 = 3.
  EXPECT_EQ(c[3].buttons, 1);
  EXPECT_EQ(c[4].buttons, 2);
  EXPECT_EQ(c[5].buttons, 3);
  EXPECT_EQ(c[6].kind, Kind::Release);
  EXPECT_EQ(c[7].kind, Kind::Wait);
  EXPECT_EQ(c[7].line, 11);
  EXPECT_EQ(c[7].waitMs, 0);
  EXPECT_EQ(c[8].waitMs, 2500);
  EXPECT_EQ(c[9].kind, Kind::Shot);
  // A blank inside the name is part of it; the two after it are not.
  EXPECT_EQ(c[9].file, "out dir/a.png");
  EXPECT_EQ(c[10].kind, Kind::Log);
  EXPECT_EQ(c[10].file, "design.anh");
  EXPECT_EQ(c[11].kind, Kind::Move);
  // The last line has no line end and must still give a command.
  EXPECT_EQ(c[11].line, 15);
}

TEST(ScriptParse, EmptyScriptHasNoCommands) {
  EXPECT_TRUE(Parse("").commands.empty());
  EXPECT_TRUE(Parse("\n\n# nothing\n").commands.empty());
}

TEST(ScriptParse, TypeTakesEverythingAfterTypeAndOneBlank) {
  struct Case {
    std::string_view line;
    std::string typed;
  };
  // One blank or tab after "type" is the separator and the rest is text. So "type" with two blanks
  // types a single blank, and a # there starts no comment.
  const Case cases[] = {
      {"type abc", "abc"},
      {"  type  two  ", " two  "},  // blanks before "type" go, the text keeps its own
      {"type #not a comment", "#not a comment"},
      {"type key 1", "key 1"},
      {"type\tx", "x"},
      {"type  ", " "},
  };
  for (const Case& c : cases) {
    const Script script = Parse(c.line);
    ASSERT_EQ(script.commands.size(), 1u) << c.line;
    std::string got;
    for (const KeyEvent& k : script.commands[0].keys) {
      EXPECT_EQ(k.kind, KeyEvent::Kind::Character);
      got += k.character;
    }
    EXPECT_EQ(got, c.typed) << c.line;
  }
}

TEST(ScriptParse, KeyNames) {
  struct Case {
    std::string_view name;
    KeyEvent key;
  };
  // A single character stands for itself with its case kept, so F is the letter and not the start
  // of a function key. The longer names match whatever their case, as SPACE, enter and f7 show.
  const Case cases[] = {
      {"a", Char('a')},
      {"Z", Char('Z')},
      {"1", Char('1')},
      {"#", Char('#')},
      {"~", Char('~')},
      {"F", Char('F')},
      {"Space", Char(' ')},
      {"SPACE", Char(' ')},
      {"Enter", Special(KeyEvent::Kind::Enter)},
      {"enter", Special(KeyEvent::Kind::Enter)},
      {"Backspace", Special(KeyEvent::Kind::Backspace)},
      {"Escape", Special(KeyEvent::Kind::Escape)},
      {"F1", Special(KeyEvent::Kind::Function, 1)},
      {"f7", Special(KeyEvent::Kind::Function, 7)},
      {"F10", Special(KeyEvent::Kind::Function, 10)},
  };
  for (const Case& c : cases) {
    const Script script = Parse("key " + std::string(c.name));
    ASSERT_EQ(script.commands.size(), 1u) << c.name;
    EXPECT_EQ(script.commands[0].keys, std::vector<KeyEvent>{c.key}) << c.name;
  }
}

TEST(ScriptParse, ReportsEachErrorWithScriptNameAndLine) {
  struct Case {
    std::string_view text;
    std::string_view error;  // exact, after "bad.vs:"
  };
  // Every case has a good line, a comment and a blank line before the bad
  // one, so the line count is tested along with the message.
  const Case cases[] = {
      {"jump 3", "4: unknown command \"jump\""},
      {"KEY a", "4: unknown command \"KEY\""},
      {"key", "4: key needs a key name"},
      {"key F11", "4: unknown key name \"F11\""},
      {"key F0", "4: unknown key name \"F0\""},
      {"key F01", "4: unknown key name \"F01\""},
      {"key Ctrl", "4: unknown key name \"Ctrl\""},
      {"key ab", "4: unknown key name \"ab\""},
      {"key a b", "4: key takes one key name"},
      {"type", "4: type needs some text"},
      {"type a\tb", "4: type: only printable characters can be typed"},
      {"move 640 0", "4: move: X must be a whole number 0..639"},
      {"move -1 0", "4: move: X must be a whole number 0..639"},
      {"move x 0", "4: move: X must be a whole number 0..639"},
      {"move 0 200", "4: move: Y must be a whole number 0..199"},
      {"move 5", "4: move: Y must be a whole number 0..199"},
      {"move 1 2 3", "4: move takes two numbers, X and Y"},
      {"press", "4: press needs left, right or both"},
      {"press middle", "4: press needs left, right or both"},
      {"press left right", "4: press takes one of left, right or both"},
      {"release left", "4: release takes nothing after it"},
      {"wait", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait -5", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait ten", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait 1.5", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait 5 6", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait 99999999999999999999", "4: wait needs a whole number of milliseconds, 0 or more"},
      {"wait 99999999999999", "4: wait: longer than an hour (3600000 ms)"},
      {"wait 2147483647", "4: wait: longer than an hour (3600000 ms)"},
      {"wait 3600001", "4: wait: longer than an hour (3600000 ms)"},
      {"shot", "4: shot needs a file name"},
      {"log   ", "4: log needs a file name"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    // The first line ends in \r\n, which must count as one line end, or the bad line would get
    // number 5. The good line after the bad one must not change the message.
    const std::string text = "wait 1\r\n# comment\n\n" + std::string(c.text) + "\nkey 1\n";
    EXPECT_FALSE(ParseScript(text, "bad.vs", script, error)) << c.text;
    EXPECT_EQ(error, "bad.vs:" + std::string(c.error)) << c.text;
  }
}

TEST(ScriptParse, WholeScriptIsCheckedBeforeAnythingRuns) {
  Script script;
  std::string error;
  // Four good commands come first, one of them a shot that would write a file. The parse still
  // fails as a whole, before there is a host to run them.
  EXPECT_FALSE(ParseScript("key 1\nwait 10\nshot a.png\nwait 10\nbogus", "s", script, error));
  EXPECT_EQ(error, "s:5: unknown command \"bogus\"");
}

TEST(ScriptParse, MessagesShowTheScriptsBytesSafely) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The script's name holds an escape byte as well, so the prefix of each message is escaped too.
  // A backslash in the text is doubled, which keeps it apart from an escape. The word "caf..."
  // ends at the blank, so the backslash behind it isn't shown, and 100 letters are cut to 60 plus
  // three dots.
  const Case cases[] = {
      {"\x1b[2Jjump", "s\\x1b:1: unknown command \"\\x1b[2Jjump\""},
      {"key \x9b", "s\\x1b:1: unknown key name \"\\x9b\""},
      {"caf\xc3\xa9 \\", "s\\x1b:1: unknown command \"caf\\xc3\\xa9\""},
      {"a\\b\x7f", "s\\x1b:1: unknown command \"a\\\\b\\x7f\""},
      {std::string(100, 'x'), "s\\x1b:1: unknown command \"" + std::string(60, 'x') + "...\""},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, "s\x1b", script, error));
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Printable("plain text"), "plain text");
  // Tab, carriage return and line feed are bytes 9, 13 and 10, written as two lower-case hex
  // digits.
  EXPECT_EQ(Printable("\t\r\n"), "\\x09\\x0d\\x0a");
  // The second argument limits how much of the text is shown: three of the six characters, then
  // the dots that mark the cut.
  EXPECT_EQ(Printable("abcdef", 3), "abc...");
}

// ---------------------------------------------------------------- clock

// What the host looked like at each "log" command: the log writer is called
// at the exact instant the command runs.
struct Probe {
  std::string file;
  // Microseconds, while scripts count in milliseconds; chrono converts exactly when they are
  // compared, so 10 ms equals 10000 here.
  microseconds clock;
  // Taken with the same mouse() call the program makes, so a log command also uses up
  // pressedSinceRead. The test of that field therefore builds its own host without this writer.
  MouseState mouse;
};

class ScriptHostClock : public ::testing::Test {
 protected:
  // The writer has to be set before start(), which already runs the commands up to the first wait:
  // a log among them would otherwise be reported as a failure. A second Load replaces the host but
  // keeps the probes collected so far.
  void Load(std::string_view text, bool mousePresent = true) {
    host_.emplace(Parse(text), mousePresent);
    host_->setLogWriter([this](const std::string& file) {
      probes_.push_back({file, host_->clock(), host_->mouse()});
      // True tells the host that the file was written; false would add an entry to failures().
      return true;
    });
    host_->start();
  }
  ScriptHost& host() { return *host_; }

  // Empty until Load, because the host is built from the script that each test brings. Calling
  // host() before Load is undefined behaviour.
  std::optional<ScriptHost> host_;
  std::vector<Probe> probes_;
};

TEST_F(ScriptHostClock, InputBeforeTheFirstWaitIsThereAtOnce) {
  Load("key 1\ntype ab\nkey F3\nmove 10 20\npress both\nwait 5\nkey x\n");
  EXPECT_EQ(host().clock(), microseconds{0});
  EXPECT_EQ(host().lastLine(), 6);
  const MouseState m = host().mouse();
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 20);
  EXPECT_EQ(m.buttons, 3);
  // Keys for the keyboard's buffer come one per millisecond of program time
  // at most: the others wait their turn behind the first.
  EXPECT_EQ(host().key(), Char('1'));
  EXPECT_EQ(host().key(), std::nullopt);
  // Reading input takes no time and runs nothing.
  EXPECT_EQ(host().clock(), microseconds{0});
  EXPECT_EQ(host().lastLine(), 6);
}

TEST_F(ScriptHostClock, StartsByItselfOnTheFirstCall) {
  // This local host hides the fixture's, and start() is left out on purpose: the key() call below
  // has to run the script up to its first wait.
  ScriptHost host(Parse("key q\nwait 1\n"));
  EXPECT_EQ(host.key(), Char('q'));
}

TEST_F(ScriptHostClock, CommandsRunAtTheirInstantsInsideOneLongWait) {
  Load(
      "wait 10\n"
      "move 1 2\n"
      "log a\n"
      "wait 5\n"
      "press left\n"
      "log b\n"
      "wait 0\n"
      "release\n"
      "log c\n"
      "wait 30\n"
      "log d\n"
      "wait 100000\n"
      "log e\n");
  host().wait(milliseconds{1000});
  EXPECT_EQ(host().clock(), milliseconds{1000});
  ASSERT_EQ(probes_.size(), 4u);
  const struct {
    const char* file;
    int64_t clockMs;
    int buttons;
  } expected[] = {{"a", 10, 0}, {"b", 15, 1}, {"c", 15, 0}, {"d", 45, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(probes_[i].file, expected[i].file);
    EXPECT_EQ(probes_[i].clock, milliseconds{expected[i].clockMs}) << expected[i].file;
    EXPECT_EQ(probes_[i].mouse.x, 1);
    EXPECT_EQ(probes_[i].mouse.buttons, expected[i].buttons) << expected[i].file;
  }
  EXPECT_EQ(host().lastLine(), 12);
  EXPECT_FALSE(host().scriptEnded());
}

// The buttons pressed since the program's last read come with the next
// read, beside the buttons down then, once.
TEST_F(ScriptHostClock, ButtonsPressedSinceTheLastReadComeOnce) {
  // The left button goes down at 10 ms and up at 15, the right goes down at 20, both at 25, and
  // all are up again at 30.
  ScriptHost host(
      Parse("wait 10\npress left\nwait 5\nrelease\nwait 5\npress right\nwait 5\n"
            "press both\nwait 5\nrelease\nwait 1000\n"));
  EXPECT_EQ(host.mouse().pressedSinceRead, 0);
  host.wait(milliseconds{12});
  MouseState m = host.mouse();
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.pressedSinceRead, 1);
  host.wait(milliseconds{100});  // released, the right pressed, then both, released
  m = host.mouse();
  EXPECT_EQ(m.buttons, 0);
  // The read at 12 ms used up the first left press. This 3 is made of the presses at 20 and 25 ms,
  // though no button is down at 112 ms.
  EXPECT_EQ(m.pressedSinceRead, 3);
  EXPECT_EQ(host.mouse().pressedSinceRead, 0);
}

TEST_F(ScriptHostClock, TargetsFallInsideSmallStepsAtTheirExactTime) {
  // Steps of 3 ms, 1 ms holds and a tone: every command still runs at its
  // own instant, not at the end of the step that reaches it.
  Load("wait 10\nlog a\nwait 7\nlog b\nwait 50\nlog c\nwait 1000\n");
  for (int i = 0; i < 4; ++i) host().wait(milliseconds{3});  // 12 ms
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(probes_[0].clock, milliseconds{10});
  // The second log is due at 10 + 7 = 17 ms, exactly where the fifth hold ends: an instant equal
  // to the end of a step belongs to that step.
  for (int i = 0; i < 5; ++i) host().hold();  // 17 ms
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].clock, milliseconds{17});
  // Tone lengths are in ticks, 18.2 to the second, so this runs from 17 to 1017 ms and crosses the
  // third log at 67 ms. The script's last wait lasts until 1067 ms, which keeps the host from
  // stopping here.
  host().tone(440, 18.2);  // one second
  ASSERT_EQ(probes_.size(), 3u);
  EXPECT_EQ(probes_[2].clock, milliseconds{67});
  EXPECT_EQ(host().clock(), milliseconds{1017});
}

TEST_F(ScriptHostClock, ProgramTimeSteps) {
  Load("wait 100000\n");
  host().hold();
  EXPECT_EQ(host().clock(), microseconds{1000});
  host().wait(microseconds{20});
  EXPECT_EQ(host().clock(), microseconds{1020});
  host().wait(microseconds{-500});  // no time, no harm
  EXPECT_EQ(host().clock(), microseconds{1020});
  host().tone(1000, 0.5);
  host().tone(200, 0);
  // Half a tick is 0.5 / 18.2 s = 27472.5 microseconds, rounded to 27473. The tone of 0 ticks adds
  // no time but is still recorded, starting where the first one ended.
  EXPECT_EQ(host().clock(), microseconds{1020 + 27473});
  ASSERT_EQ(host().tones().size(), 2u);
  EXPECT_EQ(host().tones()[0].frequencyHz, 1000);
  EXPECT_EQ(host().tones()[0].ticks, 0.5);
  EXPECT_EQ(host().tones()[0].startedAt, microseconds{1020});
  EXPECT_EQ(host().tones()[1].frequencyHz, 200);
  EXPECT_EQ(host().tones()[1].startedAt, microseconds{1020 + 27473});
  // Input reads take no time.
  host().mouse();
  host().key();
  EXPECT_EQ(host().clock(), microseconds{1020 + 27473});
}

TEST_F(ScriptHostClock, EndOfScriptStopsTheProgramAtItsNextTimeStep) {
  // Without a wait, start() runs the script to its end. The program can still read the input but
  // gets no more time.
  Load("# only input\nkey 1\nmove 3 4\n");
  EXPECT_TRUE(host().scriptEnded());
  EXPECT_EQ(host().lastLine(), 3);
  // Input calls never stop the program.
  EXPECT_EQ(host().key(), Char('1'));
  EXPECT_EQ(host().mouse().x, 3);
  // Even a wait of no length counts as a time step and throws.
  EXPECT_THROW(host().wait(microseconds{0}), HostShutdown);
  EXPECT_THROW(host().hold(), HostShutdown);
  EXPECT_THROW(host().tone(440, 1), HostShutdown);
  EXPECT_EQ(host().clock(), microseconds{0});
  EXPECT_EQ(host().tones().size(), 1u);  // the tone is recorded before the stop
}

TEST_F(ScriptHostClock, EndOfScriptInsideAStepStopsAtTheLastCommandsInstant) {
  Load("wait 5\nkey x\nlog a\n");
  host().wait(milliseconds{3});
  EXPECT_FALSE(host().scriptEnded());
  // The step would end at 6 ms, but the script runs out at 5 ms, and the clock stays there instead
  // of moving on to the end of the step.
  EXPECT_THROW(host().wait(milliseconds{3}), HostShutdown);
  EXPECT_TRUE(host().scriptEnded());
  EXPECT_EQ(host().clock(), milliseconds{5});
  EXPECT_EQ(host().lastLine(), 3);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(host().key(), Char('x'));
}

TEST_F(ScriptHostClock, LastWaitEndsTheScriptWhenItsTimeComes) {
  Load("key a\nwait 5\n");
  EXPECT_FALSE(host().scriptEnded());
  host().wait(milliseconds{4});
  // The hold ends at 5 ms, exactly when the last wait is over. A script must therefore end with a
  // wait long enough for what the program still has to do.
  EXPECT_THROW(host().hold(), HostShutdown);
  EXPECT_TRUE(host().scriptEnded());
  EXPECT_EQ(host().clock(), milliseconds{5});
  EXPECT_EQ(host().lastLine(), 2);
}

TEST_F(ScriptHostClock, WaitZeroGivesTheProgramOneStep) {
  Load("wait 0\nlog a\nwait 0\nlog b\n");
  // The start halts at a wait even when it is 0, so nothing has been logged yet. The one empty
  // step below then passes both waits, as both fall on instant 0, and reaches the end of the
  // script.
  EXPECT_TRUE(probes_.empty());
  EXPECT_THROW(host().wait(microseconds{0}), HostShutdown);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].clock, microseconds{0});
}

TEST_F(ScriptHostClock, MousePresence) {
  Load("wait 1\n");
  EXPECT_TRUE(host().mousePresent());
  Load("wait 1\n", false);
  EXPECT_FALSE(host().mousePresent());
}

TEST_F(ScriptHostClock, LogWithoutWriterOrFailingWriterIsReported) {
  ScriptHost host(Parse("log a.anh\n\nlog b.anh\nwait 1\n"));
  host.setLogWriter([](const std::string& file) { return file == "a.anh"; });
  host.start();
  EXPECT_EQ(host.failures(), std::vector<std::string>{"test.vs:3: cannot write b.anh"});
  // With no writer set, a log command fails in the same way as with one that returns false.
  ScriptHost bare(Parse("log a.anh\nwait 1\n"));
  bare.start();
  EXPECT_EQ(bare.failures(), std::vector<std::string>{"test.vs:1: cannot write a.anh"});
}

// ---------------------------------------------------------------- PNG

// Reads a shot back: palette indices stay indices.
DecodedPng ReadPng(const std::filesystem::path& path) {
  DecodedPng image;
  std::string error;
  EXPECT_TRUE(ReadPngFile(path.string(), image, error)) << error;
  return image;
}

// A frame over its own pixels, filled with a pattern that uses every index.
struct TestFrame {
  TestFrame(int width, int height, int paletteSize, int seed)
      : pixels(std::size_t(width * height)) {
    frame.pixels = pixels.data();
    frame.width = width;
    frame.height = height;
    frame.paletteSize = paletteSize;
    for (int i = 0; i < paletteSize; ++i) {
      // The seed changes the red part, so frames with different seeds differ in palette as well as
      // in pixels. Entry 3 with seed 1 is (52, 216, 87).
      frame.palette[std::size_t(i)] = {uint8_t(i * 17 + seed), uint8_t(255 - i * 13),
                                       uint8_t(i * 29 % 256)};
    }
    // A linear congruential generator on unsigned numbers, which wrap by definition, so a seed
    // gives the same picture on each run. The index is taken from bit 16 up because the low bits
    // of such a generator repeat after short periods. paletteSize must be at least 1 for the
    // remainder.
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    for (uint8_t& p : pixels) {
      state = state * 1103515245u + 12345u;
      p = uint8_t((state >> 16) % uint32_t(paletteSize));
    }
  }
  std::vector<uint8_t> pixels;
  Frame frame;
};

// A failed ASSERT leaves this helper but not the test that called it. The palette sizes are
// checked before the loop indexes both.
void ExpectPngIsFrame(const DecodedPng& image, const Frame& frame) {
  ASSERT_TRUE(image.indexed);
  EXPECT_EQ(image.width, frame.width);
  EXPECT_EQ(image.height, frame.height);
  ASSERT_EQ(image.palette.size(), std::size_t(frame.paletteSize));
  for (int i = 0; i < frame.paletteSize; ++i) {
    EXPECT_EQ(image.palette[std::size_t(i)], frame.palette[std::size_t(i)]) << "entry " << i;
  }
  const std::vector<uint8_t> expected(frame.pixels, frame.pixels + frame.width * frame.height);
  EXPECT_TRUE(image.indices == expected);
}

TEST(ScriptHostShot, ShowsTheFramePresentedAtTheCommandsInstant) {
  const TestDir dir;
  const std::string early = (dir / "early.png").string();
  const std::string late = (dir / "late.png").string();
  ScriptHost host(Parse("wait 3\nshot " + early + "\nwait 20\nshot " + late + "\nwait 100\n"));
  // Called while a shot is being taken, so the text holds the clock of that instant in
  // microseconds: 3000 for the shot at 3 ms.
  host.setMovieSource([&host] { return "movie at " + std::to_string(host.clock().count()); });
  host.start();
  // A poll-like loop: each millisecond a new frame, presented, then a hold.
  std::vector<TestFrame> frames;
  for (int i = 0; i < 40; ++i) frames.emplace_back(320, 200, 4, i + 1);
  // Forty holds reach 40 ms, well short of the script's end at 3 + 20 + 100 = 123 ms, so no hold
  // throws.
  for (int i = 0; i < 40; ++i) {
    host.present(frames[std::size_t(i)].frame);
    host.hold();
  }
  EXPECT_TRUE(host.failures().empty());
  // Hold i spans the clock from i to i + 1 ms: the 3 ms instant falls in
  // the hold after frame 2, the 23 ms one in the hold after frame 22.
  const DecodedPng earlyShot = ReadPng(early);
  ExpectPngIsFrame(earlyShot, frames[2].frame);
  EXPECT_EQ(earlyShot.movie, "movie at 3000");  // the design as it was then
  ExpectPngIsFrame(ReadPng(late), frames[22].frame);
  // This compares pointers, not pixels: the host refers to the caller's own buffer, which must
  // stay alive for as long as the host may take a shot of it.
  EXPECT_EQ(host.lastFrame().pixels, frames[39].frame.pixels);
}

TEST(ScriptHostShot, BeforeAnyPresentTheScreenIsBlack) {
  const TestDir dir;
  const std::string file = (dir / "black.png").string();
  ScriptHost host(Parse("shot " + file + "\nwait 1\n"));
  host.start();
  const DecodedPng image = ReadPng(file);
  ASSERT_TRUE(image.indexed);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 200);
  for (std::size_t i = 0; i < image.indices.size(); ++i) {
    // The colour is compared, not the index, so black may sit at any palette entry; at() catches
    // an index beyond the palette.
    ASSERT_EQ(image.palette.at(image.indices[i]), Rgb{}) << "pixel " << i;
  }
  EXPECT_FALSE(image.movie.has_value());  // no movie source, no movie
}

TEST(ScriptHostShot, UnwritableFileStopsTheScriptAtItsLine) {
  const TestDir dir;
  // The directory "missing" is not created, so the file can't be opened for writing.
  const std::string bad = (dir / "missing" / "x.png").string();
  ScriptHost host(Parse("key a\nshot " + bad + "\nkey k\nwait 1\nkey z\n"));
  host.start();
  EXPECT_EQ(host.failures(), std::vector<std::string>{"test.vs:2: cannot write " + bad});
  // The script counts as ended although three lines are left, and time steps then throw just as
  // after a normal end.
  EXPECT_TRUE(host.scriptEnded());
  EXPECT_EQ(host.key(), Char('a'));
  EXPECT_EQ(host.key(), std::nullopt);  // nothing after the failing line ran
  EXPECT_THROW(host.hold(), HostShutdown);
}

}  // namespace
}  // namespace velmora
