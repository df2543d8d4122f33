#pragma once
// The process entry: application object, configuration, translation, X-ray data, configured
// tables, then the main window and the event loop. Returns the process exit code.
//
// Test hook: when the environment variable VIMBREL_QUIT_AFTER_MS holds a number N, every
// window is closed N ms after the event loop has started, and the main window's title is
// printed on the standard output first ("Shown: <title>").
int vimbrelMain(int argc, char **argv);

// Bounds what Qt keeps of the pixmaps painted last (the style's frames and gradients of the forms
// shown): its default of 10 MB fills over a long run or many loads and then stays.
void limitPixmapCache();
