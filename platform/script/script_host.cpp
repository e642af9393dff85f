// Placeholder; the script host replaces it.
