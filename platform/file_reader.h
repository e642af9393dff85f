#pragma once
// Reading a whole small file (a script, a recorded session, a picture) with
// a bound on its size, so that no input, /dev/zero included, can take more
// memory than the bound. A FIFO or a device is read as the stream it is.
#include <cstddef>
#include <string>

namespace velmora {

// Reads all of `path` ("-" is standard input) into `bytes`. False with the
// reason (strerror's, or "larger than N MB") when it cannot be read or
// holds more than `maxBytes`; an empty file is read as "".
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   std::string& reason);

}  // namespace velmora
