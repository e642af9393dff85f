// Placeholder; the SDL host replaces it.
