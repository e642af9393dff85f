#include "platform/sdl/sdl_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VELMORA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace velmora {

bool HasWindowManager(SDL_Window* window) {
#ifdef VELMORA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its own
  // window in this property of the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && count > 0;
#else
  (void)window;
  return true;
#endif
}

}  // namespace velmora
