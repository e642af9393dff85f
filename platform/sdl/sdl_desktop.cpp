#include "platform/sdl/sdl_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

#ifdef VELMORA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace velmora {

void SetWindowIcon(SDL_Window* window) {
  // A box, a line and a filled box in the four-colour display's colours,
  // as in data/velmora.svg, two pixels a dot.
  static constexpr const char* kArt[16] = {
      "................", ".WWWWWWW......C.", ".W.....W.....C..", ".W.....W....C...",
      ".W.....W...C....", ".W.....W..C.....", ".WWWWWWW.C......", "........C.......",
      ".......C........", "......C..MMMMMM.", ".....C...MMMMMM.", "....C....MMMMMM.",
      "...C.....MMMMMM.", "..C......MMMMMM.", ".C.......MMMMMM.", "................",
  };
  constexpr int kScale = 2, kSize = 16 * kScale;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
  if (icon == nullptr) return;
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kSize; ++x) {
      switch (kArt[y / kScale][x / kScale]) {
        case 'W':
          row[x] = 0xFFFFFF;
          break;
        case 'M':
          row[x] = 0xFF55FF;
          break;
        case 'C':
          row[x] = 0x55FFFF;
          break;
        default:
          row[x] = 0x000000;
          break;
      }
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

#ifdef VELMORA_HAVE_X11
namespace {

// Xlib's error handler takes no context: the watched window, what was
// there before and whether the window is gone live here, set by
// WatchForWindowLoss on the main thread and read by the handler, which
// Xlib calls on the same thread.
struct WindowWatch {
  Window window = 0;
  XErrorHandler previous = nullptr;
  bool lost = false;
};
WindowWatch watch;

int OnXError(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && (watch.lost || error->resourceid == watch.window)) {
    watch.lost = true;
    return 0;
  }
  return watch.previous != nullptr ? watch.previous(display, error) : 0;
}

}  // namespace
#endif

void WatchForWindowLoss(SDL_Window* window) {
#ifdef VELMORA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watch.window = info.info.x11.window;
  watch.lost = false;
  XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError) watch.previous = previous;
#else
  (void)window;
#endif
}

void IgnoreLostWindowErrors() {
#ifdef VELMORA_HAVE_X11
  if (!watch.lost) return;
  XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError) watch.previous = previous;
#endif
}

bool WindowLost() {
#ifdef VELMORA_HAVE_X11
  return watch.lost;
#else
  return false;
#endif
}

bool HasWindowManager(SDL_Window* window) {
#ifdef VELMORA_HAVE_X11
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, and the query fails without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its own
  // window in this property of the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // With only-if-exists set, None means no client has ever created this name on the server, so no
  // property can carry it.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  // A missing property also returns Success, with no items, so the count must be checked too.
  return status == Success && count > 0;
#else
  (void)window;
  return true;
#endif
}

}  // namespace velmora
