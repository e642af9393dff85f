// The C library's memchr for the page, 16 bytes a compare with
// WebAssembly's 128-bit SIMD. Emscripten's own reads one 32-bit word a step,
// and the flood fill searches whole rows of the screen for the border
// colour with it, hundreds of bytes a row. Linked into the page's program
// as an object of its own, this one takes the library's place everywhere.
//
// It reads whole aligned 16-byte blocks, so it may read a few bytes before
// the first byte asked for and after the last one, within the same block:
// in WebAssembly's linear memory, whose size is a multiple of 64 KiB, such
// a block is always there to read. A found byte outside the bytes asked for
// is not taken.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

extern "C" void* memchr(const void* source, int c, size_t n) {
  if (n == 0) return nullptr;
  const auto at = reinterpret_cast<uintptr_t>(source);
  // 64 bits: a length past the end of memory (a search known to find its
  // byte first) does not wrap.
  const uint64_t end = uint64_t{at} + n;
  const v128_t wanted = wasm_i8x16_splat(static_cast<int8_t>(c));
  uintptr_t block = at & ~uintptr_t{15};
  const auto found = [&](uintptr_t b) {
    const v128_t bytes = wasm_v128_load(reinterpret_cast<const void*>(b));
    return static_cast<uint32_t>(wasm_i8x16_bitmask(wasm_i8x16_eq(bytes, wanted)));
  };
  // The first block without the bytes before `source`.
  uint32_t hits = found(block) & (0xFFFFu << (at - block));
  for (;;) {
    if (hits != 0) {
      const uintptr_t first = block + static_cast<uintptr_t>(__builtin_ctz(hits));
      return first < end ? reinterpret_cast<void*>(first) : nullptr;
    }
    block += 16;
    if (block >= end || block == 0) return nullptr;
    hits = found(block);
  }
}
