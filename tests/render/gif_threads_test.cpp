// A GIF coded on worker threads is, byte for byte, the one coded on the
// render's own thread: kept designs at the screen's size and at 4:3, in
// displays of 2, 4 and 16 colours (mixed_ega in display 3 has frames of
// more than 256 colours, whose near colours the frames after them must
// rewrite). Both GIFs watch one render.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "render/render.h"
#include "render/render_gif.h"
#include "render/watcher_list.h"

namespace velmora::render {
namespace {

struct Case {
  const char* name;
  int display;
  bool aspect;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << " in display " << c.display << (c.aspect ? " at 4:3" : "");
}

class GifThreads : public testing::TestWithParam<Case> {};

TEST_P(GifThreads, WriteTheBytesOfOneThread) {
  const Case& c = GetParam();
  const MovieReadResult movie =
      ReadMovieFile(std::string(VELMORA_TEST_DATA) + "/render/designs/" + c.name);
  ASSERT_FALSE(movie.readFailed);
  const int width = c.aspect ? 1280 : 0, height = c.aspect ? 960 : 0;
  ReplayAnimation one(width, height, 1), several(width, height, 4);
  WatcherList both;
  both.add(&one);
  both.add(&several);
  RenderSettings settings;
  settings.display = c.display;
  settings.watcher = &both;
  const RenderResult result = RenderMovie(EntryRows(), movie.records, settings);

  std::string alone, threaded, error;
  ASSERT_TRUE(one.Finish(result.picture.frame(), result.length, alone, error)) << error;
  ASSERT_TRUE(several.Finish(result.picture.frame(), result.length, threaded, error)) << error;
  EXPECT_GT(one.frames(), 50);
  EXPECT_EQ(several.frames(), one.frames());
  EXPECT_EQ(threaded.size(), alone.size());
  EXPECT_TRUE(threaded == alone);
}

INSTANTIATE_TEST_SUITE_P(Kept, GifThreads,
                         testing::Values(Case{"shapes.ANH", 1, false}, Case{"fills.ANH", 2, false},
                                         Case{"mixed_mono.ANH", 2, false},
                                         Case{"roses.ANH", 3, false}, Case{"fills.ANH", 1, true},
                                         Case{"mixed_mono.ANH", 2, true},
                                         Case{"mixed_ega.ANH", 3, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           name = name.substr(0, name.find('.')) + "_" +
                                  std::to_string(info.param.display) +
                                  (info.param.aspect ? "_aspect" : "");
                           return name;
                         });

}  // namespace
}  // namespace velmora::render
