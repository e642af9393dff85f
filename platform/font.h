#pragma once
// The program's own 8x8 font. Each glyph is eight rows, top row first; in a
// row the highest bit is the leftmost pixel. Printable ASCII (32..126) and
// the code page 437 characters the program shows (177, 178, 186, 187, 188,
// 200, 201, 205, 221, 222) have glyphs; every other code is blank.
#include <array>
#include <cstdint>

namespace velmora {

using Glyph = std::array<uint8_t, 8>;

const Glyph& GlyphFor(unsigned char ch);

}  // namespace velmora
