// The page's memchr (platform/web/memchr.cpp) against a byte-at-a-time
// search, for every start within a 16-byte block and every length up to
// six blocks, with the byte nowhere, at each place inside, and just before
// and after the bytes asked for (in the same blocks, which it reads but
// must not take). Built for node by the browser build, run by run.sh.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

const void* Plain(const unsigned char* s, unsigned char c, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s[i] == c) return s + i;
  return nullptr;
}

// Where a search found its byte, for a message.
std::string Where(const void* found, const unsigned char* s) {
  if (found == nullptr) return "nothing";
  return "byte " + std::to_string(static_cast<const unsigned char*>(found) - s);
}

}  // namespace

int main() {
  alignas(16) static unsigned char buffer[256];
  int failures = 0, cases = 0;
  for (int start = 16; start < 48; ++start) {
    for (int length = 0; length <= 96; ++length) {
      for (int place = -3; place <= length + 2; ++place) {
        for (const int wanted : {0, 0x41, 0xFF}) {
          std::memset(buffer, wanted == 0 ? 1 : 0, sizeof buffer);
          const bool none = place == -3;
          if (!none) buffer[start + place] = static_cast<unsigned char>(wanted);
          if (!none && place + 5 < length)
            buffer[start + place + 5] = static_cast<unsigned char>(wanted);
          const unsigned char* s = buffer + start;
          const auto n = static_cast<size_t>(length);
          const void* expected = Plain(s, static_cast<unsigned char>(wanted), n);
          const void* actual = std::memchr(s, wanted, n);
          ++cases;
          if (actual != expected) {
            if (++failures <= 10)
              std::printf("memchr from %d, %d bytes, %#x at %d: %s, not %s\n", start, length,
                          wanted, place, Where(actual, s).c_str(), Where(expected, s).c_str());
          }
        }
      }
    }
  }
  // A length past the end of memory, the byte found first: no wrap-around.
  buffer[100] = 7;
  ++cases;
  if (std::memchr(buffer + 90, 7 + 256, ~size_t{0} - 200) != buffer + 100) {
    std::printf("memchr with a length past the end of memory missed its byte\n");
    ++failures;
  }
  std::printf("memchr: %d cases, %d wrong\n", cases, failures);
  return failures == 0 ? 0 : 1;
}
