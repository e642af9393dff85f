// Placeholder; the real glyphs replace it.
#include "platform/font.h"

namespace velmora {

const Glyph& GlyphFor(unsigned char) {
  static const Glyph blank{};
  return blank;
}

}  // namespace velmora
