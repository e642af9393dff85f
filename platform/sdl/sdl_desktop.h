#pragma once
// What the desktop around the window can do, where SDL does not say.
struct SDL_Window;

namespace velmora {

// Whether a window manager runs (on X, one that says so on the root
// window). Without one nothing acts on a request for full screen, so the
// host makes the window cover the display itself. True where it cannot be
// told (other window systems, or a build without X).
bool HasWindowManager(SDL_Window* window);

// Gives the window the program's icon (the one in data/velmora.svg).
void SetWindowIcon(SDL_Window* window);

// Watches for the window being destroyed from outside (a window manager
// killing it, xdotool windowclose). On X the next request that names it
// fails, and Xlib's own handler would print the error and end the process
// with status 1; the watch takes such errors instead, and WindowLost()
// then says so, so the host can stop the program as when the window is
// closed. The handler is process-wide, as Xlib's is: one window at a time.
void WatchForWindowLoss(SDL_Window* window);
bool WindowLost();
// Takes the errors of a lost window again (the window library may have
// put its own handler back), for the requests that tear the window down.
void IgnoreLostWindowErrors();

}  // namespace velmora
