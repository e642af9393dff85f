#pragma once
// Zoom: a dragged rectangle becomes the logical window and the records are
// drawn again through it.

namespace velmora {

class Program;

// "ZOOM      ".
[[noreturn]] void Zoom(Program& p);

}  // namespace velmora
