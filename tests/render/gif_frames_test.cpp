// The GIFs of kept designs decode to the frames recorded in
// tests/render/designs/gifs.txt: whatever makes the encoder faster, a
// viewer shows the same pictures for the same time. Each file is decoded
// with giflib and its frames laid one over the other as a viewer does; the
// digest covers, frame by frame, the whole picture then shown (as
// 0x00RRGGBB), the frame's delay and the colour table it is read with.
#include <gif_lib.h>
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
#include "tests/support/temp_dir.h"

namespace velmora::render {
namespace {

// One row of the table: a design, the display it is rendered in, whether it is scaled to 4:3, and
// the frame count and digest its GIF must decode to.
struct Expected {
  std::string name;
  int display = 0;
  bool aspect = false;
  int frames = 0;
  std::string digest;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row with it rather than
// as raw bytes, so it has to stay in the namespace of Expected.
void PrintTo(const Expected& e, std::ostream* out) {
  *out << e.name << " in display " << e.display << (e.aspect ? " at 4:3" : "");
}

// Columns are separated by whitespace, in the order name, display, size, frames, digest. Only the
// word "aspect" in the size column selects 4:3; any other word leaves the GIF at its default size.
std::vector<Expected> ReadExpected() {
  std::vector<Expected> rows;
  for (const std::string& line : support::DataTableRows("render/designs/gifs.txt")) {
    std::istringstream items(line);
    Expected e;
    std::string size;
    items >> e.name >> e.display >> size >> e.frames >> e.digest;
    e.aspect = size == "aspect";
    rows.push_back(e);
  }
  return rows;
}

// FNV-1a 64, a 64-bit word at a time (the pictures are large).
struct Fnv {
  uint64_t hash = 0xcbf29ce484222325ULL;
  // The recorded digests depend on this word-wise step, so feeding the same data byte by byte
  // would give other values.
  void add(uint64_t word) { hash = (hash ^ word) * 0x100000001b3ULL; }
};

struct Decoded {
  bool ok = false;
  int frames = 0;
  std::string digest;
};

// Problems are reported with ADD_FAILURE, which works in a function that returns a value; the
// caller must then stop on ok being false.
Decoded Decode(const std::string& path) {
  Decoded out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << GifErrorString(error);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return out;
  }
  const int width = gif->SWidth;
  // The canvas starts at 0 and is kept from frame to frame. The spare element lets the hash loop
  // read pixels in pairs: 3 pixels give size 4 and pairs at 0 and 2, so the last pixel is not
  // dropped, while 4 pixels give size 5 and the spare is never read.
  std::vector<uint32_t> shown(static_cast<size_t>(width) * gif->SHeight + 1, 0);
  Fnv all;
  out.ok = true;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    // Index 0 is a valid transparent colour, so zeroed fields alone would not mean "none"; a frame
    // without a control extension stays fully opaque with no delay.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    // A frame's own colour table takes precedence over the file's shared one.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    // The loop below only paints over the canvas, so a disposal mode that restores the background
    // or the previous picture cannot be reproduced and is refused, as is a frame reaching past the
    // screen.
    if (map == nullptr || d.Left + d.Width > width || d.Top + d.Height > gif->SHeight ||
        control.DisposalMode > DISPOSE_DO_NOT) {
      ADD_FAILURE() << "frame " << i << " cannot be shown as it stands";
      out.ok = false;
      break;
    }
    for (int y = 0; y < d.Height; ++y) {
      const GifByteType* row = image.RasterBits + static_cast<size_t>(y) * d.Width;
      uint32_t* to = shown.data() + static_cast<size_t>(d.Top + y) * width + d.Left;
      for (int x = 0; x < d.Width; ++x) {
        // A transparent pixel leaves what earlier frames put there.
        if (row[x] == control.TransparentColor) continue;
        // The bad index is only noted here; the modulo keeps the lookup inside the table (index 5
        // of 4 colours reads entry 1) until the failure is reported after the loops.
        if (row[x] >= map->ColorCount) out.ok = false;
        const GifColorType c = map->Colors[row[x] % map->ColorCount];
        to[x] = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    if (!out.ok) {
      ADD_FAILURE() << "frame " << i << " has an index beyond its colour table";
      break;
    }
    Fnv frame;
    // Two pixels make one word, the first in the low half.
    for (size_t p = 0; p + 1 < shown.size(); p += 2) {
      frame.add(shown[p] | (uint64_t{shown[p + 1]} << 32));
    }
    frame.add(static_cast<uint64_t>(control.DelayTime));
    // The table is hashed as well as the pixels, so a reordered or resized table changes the
    // digest even when the picture looks the same.
    frame.add(static_cast<uint64_t>(map->ColorCount));
    for (int c = 0; c < map->ColorCount; ++c) {
      const GifColorType& t = map->Colors[c];
      frame.add((uint64_t{t.Red} << 16) | (uint64_t{t.Green} << 8) | t.Blue);
    }
    all.add(frame.hash);
  }
  out.frames = gif->ImageCount;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(all.hash));
  out.digest = hex;
  DGifCloseFile(gif, &error);
  return out;
}

class GifFrames : public testing::TestWithParam<Expected> {};

TEST_P(GifFrames, AreThoseRecorded) {
  const Expected& e = GetParam();
  support::TempDir dir;
  std::ostringstream out, err;
  const std::string display = std::to_string(e.display);
  const std::string path = std::string(VELMORA_TEST_DATA) + "/render/designs/" + e.name;
  const std::string gif = dir.file("m.gif");
  // The arguments are views, so display, path and gif must be named strings that outlive the call.
  std::vector<std::string_view> args = {"--gif", gif, "-d", display, path};
  if (e.aspect) args.push_back("--aspect");
  ASSERT_EQ(RenderCommand(args, EntryRows(), {out, err, false}), 0) << err.str();
  const Decoded d = Decode(gif);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.frames, e.frames);
  EXPECT_EQ(d.digest, e.digest);
}

// Guards the table itself: a missing combination would otherwise just mean fewer parameterized
// cases, with nothing failing.
TEST(GifFramesTable, HoldsEveryDisplayAtBothSizes) {
  const std::vector<Expected> rows = ReadExpected();
  for (const bool aspect : {false, true}) {
    for (const int display : {1, 2, 3}) {
      EXPECT_TRUE(std::any_of(
          rows.begin(), rows.end(),
          [&](const Expected& e) { return e.aspect == aspect && e.display == display; }))
          << display << (aspect ? " at 4:3" : "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kept, GifFrames, testing::ValuesIn(ReadExpected()),
                         [](const testing::TestParamInfo<Expected>& info) {
                           // Test names may hold only letters, digits and underscores, so "a.ANH"
                           // in display 2 at 4:3 becomes a_ANH_2_aspect. The suffix keeps the two
                           // sizes of one design apart.
                           std::string name = info.param.name + "_" +
                                              std::to_string(info.param.display) +
                                              (info.param.aspect ? "_aspect" : "");
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace velmora::render
