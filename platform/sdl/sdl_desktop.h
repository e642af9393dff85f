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

}  // namespace velmora
