#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/support/fake_host.h"

namespace velmora {
namespace {

using support::FakeHost;

struct KeyboardFixture : ::testing::Test {
  FakeHost host;
  Screen screen;
  Keyboard keyboard{host, screen};
  std::vector<int> fired;

  void SetUp() override {
    screen.setStepHook(&keyboard);
    screen.SetScreenMode(1);
    for (int n = 1; n <= 10; ++n) keyboard.TrapFunctionKey(n, [this, n] { fired.push_back(n); });
  }
};

TEST_F(KeyboardFixture, ReadKeyGivesOneOrTwoCharacters) {
  host.type('a');
  host.enter();
  host.backspace();
  host.keys.push_back({KeyEvent::Kind::Escape, 0, 0});
  host.function(1);  // bound but never armed: an ordinary extended key
  host.function(10);
  EXPECT_EQ(keyboard.ReadKey(), "a");
  EXPECT_EQ(keyboard.ReadKey(), "\r");
  EXPECT_EQ(keyboard.ReadKey(), "\b");
  EXPECT_EQ(keyboard.ReadKey(), "\x1b");
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0;", 2));
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0D", 2));
  const auto before = host.elapsed;
  EXPECT_EQ(keyboard.ReadKey(), "");  // never waits for a key...
  EXPECT_GT(host.elapsed, before);    // ...but time moves on
  EXPECT_TRUE(fired.empty());
}

TEST_F(KeyboardFixture, ArmedKeyFiresOnceThenIsHeldUntilRearmed) {
  keyboard.EnableFunctionKey(5);
  host.function(5);
  keyboard.step();
  EXPECT_EQ(fired, std::vector<int>{5});
  EXPECT_FALSE(keyboard.armed(5));
  host.function(5);  // pressed while disarmed: held back
  keyboard.step();
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(keyboard.ReadKey(), "");  // not typed either
  keyboard.EnableFunctionKey(5);      // re-armed: the held press waits for the next step
  EXPECT_EQ(fired.size(), 1u);
  keyboard.step();
  EXPECT_EQ(fired, (std::vector<int>{5, 5}));
  // The held press has been delivered: arming the key again fires nothing.
  keyboard.EnableFunctionKey(5);
  keyboard.step();
  EXPECT_EQ(fired, (std::vector<int>{5, 5}));
}

// A press of a key while its own handler runs is held: the handler never
// runs again inside itself, and the held press runs it once when the key is
// armed again. A replacing handler leaves the key disarmed as well.
TEST_F(KeyboardFixture, PressDuringItsOwnHandlerWaitsForTheRearm) {
  struct Replaced {};
  for (bool replacing : {true, false}) {
    SCOPED_TRACE(replacing ? "replacing handler" : "returning handler");
    int runs = 0;
    int nested = 0;  // runs that started while another was running
    bool running = false;
    keyboard.TrapFunctionKey(4, [&] {
      ++runs;
      if (running) ++nested;
      running = true;
      if (runs == 1) {
        host.function(4);       // pressed again while the handler runs
        screen.SetPixel(1, 1);  // a step inside the handler
      }
      running = false;
      if (replacing) throw Replaced{};
    });
    keyboard.EnableFunctionKey(4);
    host.function(4);
    if (replacing) {
      EXPECT_THROW(keyboard.step(), Replaced);
    } else {
      keyboard.step();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(keyboard.armed(4));
    keyboard.step();
    EXPECT_EQ(runs, 1);  // still held
    keyboard.EnableFunctionKey(4);
    if (replacing) {
      EXPECT_THROW(keyboard.step(), Replaced);
    } else {
      keyboard.step();
    }
    EXPECT_EQ(runs, 2);
    keyboard.EnableFunctionKey(4);
    keyboard.step();
    EXPECT_EQ(runs, 2);  // one held press runs once
  }
}

TEST_F(KeyboardFixture, KeyNumbersOutsideOneToTenFail) {
  for (int n : {0, 11, -1, 32767}) {
    EXPECT_FALSE(keyboard.TrapFunctionKey(n, [] {}));
    EXPECT_FALSE(keyboard.EnableFunctionKey(n));
    EXPECT_FALSE(keyboard.armed(n));
  }
  host.keys.push_back({KeyEvent::Kind::Function, 0, 12});  // no such key: typed, not trapped
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0F", 2));
}

TEST_F(KeyboardFixture, KeysFireInTheOrderPressed) {
  for (int n = 1; n <= 10; ++n) keyboard.EnableFunctionKey(n);
  host.function(7);
  host.function(2);
  host.function(9);
  keyboard.step();
  EXPECT_EQ(fired, (std::vector<int>{7, 2, 9}));
}

TEST_F(KeyboardFixture, DeferralHoldsHandlersUntilTheNextStep) {
  keyboard.EnableFunctionKey(1);
  {
    TrapDeferral oneStep(keyboard);
    host.function(1);
    keyboard.step();
    screen.SetPixel(1, 1);  // a service inside: still held
    EXPECT_TRUE(fired.empty());
  }
  screen.SetPixel(1, 1);  // the first step after
  EXPECT_EQ(fired, std::vector<int>{1});
}

// A host whose keys come only with time: the services between leave the
// step out while it has nothing to do, and must take it again as soon as
// it has (host time, a pending key once a deferral ends).
TEST(KeyboardWithTimedKeys, ServicesStepAgainWhenThereIsSomethingToDo) {
  struct TimedHost : FakeHost {
    TimedHost() { keysComeWithTime_ = true; }
  } host;
  Screen screen;
  Keyboard keyboard{host, screen};
  screen.setStepHook(&keyboard);
  screen.SetScreenMode(1);
  std::vector<int> fired;
  keyboard.TrapFunctionKey(1, [&] { fired.push_back(1); });
  keyboard.EnableFunctionKey(1);
  host.function(1);
  screen.SetPixel(1, 1);  // no host time since the keys were last taken
  EXPECT_TRUE(fired.empty());
  keyboard.hostHadTime();
  {
    TrapDeferral oneStep(keyboard);
    screen.SetPixel(1, 1);  // taken, but held
    EXPECT_TRUE(fired.empty());
  }
  screen.SetPixel(1, 1);
  EXPECT_EQ(fired, std::vector<int>{1});
  keyboard.EnableFunctionKey(1);
  host.function(1);
  keyboard.hostHadTime();
  screen.SetPixel(1, 1);
  EXPECT_EQ(fired, (std::vector<int>{1, 1}));
}

TEST_F(KeyboardFixture, ReplacingHandlerThrowsOutOfTheService) {
  struct Replaced {};
  keyboard.TrapFunctionKey(3, [] { throw Replaced{}; });
  keyboard.EnableFunctionKey(3);
  host.function(3);
  EXPECT_THROW(screen.SetPixel(10, 10, 3), Replaced);
  EXPECT_EQ(screen.pixel(10, 10), 0);  // the service did not run
}

TEST_F(KeyboardFixture, TypeAheadBufferHoldsFifteenKeys) {
  host.type(std::string(20, 'x'));
  keyboard.step();
  int count = 0;
  while (!keyboard.ReadKey().empty()) ++count;
  EXPECT_EQ(count, Keyboard::kBufferSize);
}

TEST_F(KeyboardFixture, InputLineEditsAndDefersFunctionKeysToAfterEnter) {
  keyboard.EnableFunctionKey(2);
  // Typed while the input waits, as a user would.
  int stage = 0;
  host.onEmpty = [&] {
    if (host.waits >= 1 && stage == 0) {
      stage = 1;
      host.type("ab");
      host.backspace();
      host.function(2);
      host.type("c");
    } else if (host.waits >= 4 && stage == 1) {
      stage = 2;
      host.enter();
    }
  };
  screen.MoveTextCursor(5, 1);
  EXPECT_EQ(keyboard.InputLine("Name:"), "ac");
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
  keyboard.step();
  EXPECT_EQ(fired, std::vector<int>{2});
}

TEST_F(KeyboardFixture, InputNumberAsksAgainUntilItGetsANumber) {
  host.type("x");
  host.enter();
  host.type("40000");
  host.enter();
  host.type("-12");
  host.enter();
  EXPECT_EQ(keyboard.InputNumber("How many "), -12);
}

TEST(ParseInputNumber, AcceptsSixteenBitIntegersOnly) {
  struct Case {
    const char* line;
    bool ok;
    int value;
  };
  for (const Case& c :
       {Case{"5", true, 5}, Case{"  42  ", true, 42}, Case{"+7", true, 7},
        Case{"-32768", true, -32768}, Case{"32767", true, 32767}, Case{"32768", false, 0},
        Case{"-32769", false, 0}, Case{"", true, 0}, Case{"2.5", true, 2}, Case{"3.5", true, 4},
        Case{"-0.5", true, 0}, Case{"12abc", false, 0}, Case{"abc", false, 0}, Case{"-", false, 0},
        Case{"1 2", false, 0}, Case{".", false, 0}, Case{"99999999999999999999", false, 0}}) {
    int16_t value = 99;
    EXPECT_EQ(ParseInputNumber(c.line, value), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

KeyEvent Dropped(const std::string& path) {
  KeyEvent file;
  file.kind = KeyEvent::Kind::Open;
  file.path = path;
  file.movie = "movie of " + path;
  return file;
}

// A file to open is trapped as a function key is: held until armed, run at
// a step outside a deferral, disarmed once it has run, never typed.
TEST_F(KeyboardFixture, AFileToOpenIsTrappedAsAFunctionKeyIs) {
  std::vector<std::string> opened;
  keyboard.TrapOpenFile([&](const KeyEvent& file) { opened.push_back(file.movie); });
  host.keys.push_back(Dropped("a.ANH"));  // before the trap is armed (the title screen)
  keyboard.step();
  EXPECT_EQ(keyboard.ReadKey(), "");  // not typed
  EXPECT_TRUE(opened.empty());
  host.keys.push_back(Dropped("b.ANH"));  // a later file replaces the held one
  keyboard.step();
  keyboard.EnableOpenFile();
  keyboard.step();
  EXPECT_EQ(opened, std::vector<std::string>{"movie of b.ANH"});

  host.keys.push_back(Dropped("c.ANH"));  // disarmed now: held again
  keyboard.step();
  EXPECT_EQ(opened.size(), 1u);
  keyboard.EnableOpenFile();
  {
    TrapDeferral oneStep(keyboard);  // a shape and its record: no drop between
    keyboard.step();
    EXPECT_EQ(opened.size(), 1u);
  }
  keyboard.step();
  EXPECT_EQ(opened.back(), "movie of c.ANH");

  // With a function key, the one that came first runs first.
  std::vector<std::string> order;
  keyboard.TrapOpenFile([&](const KeyEvent&) { order.push_back("open"); });
  keyboard.TrapFunctionKey(2, [&] { order.push_back("F2"); });
  keyboard.EnableOpenFile();
  keyboard.EnableFunctionKey(2);
  host.function(2);
  host.keys.push_back(Dropped("d.ANH"));
  keyboard.step();
  EXPECT_EQ(order, (std::vector<std::string>{"F2", "open"}));
}

}  // namespace
}  // namespace velmora
