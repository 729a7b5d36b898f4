// No window of the program can be maximised: each has a fixed size. The
// maximise hint is left out of its flags, which is all an X11 window manager
// needs. Qt's own title bar on Wayland (that of Qt 6.4) offers maximise
// whatever the flags say, and a compositor that then maximises the window
// ends the connection when the window keeps its size (weston does). There
// the window takes the size it is given for that moment and at once asks to
// be shown normally again.
#pragma once

class QWidget;

// For a top-level window of a fixed size, before it is first shown.
void KeepFromMaximising(QWidget& window);

// The test seam of the end-to-end tests, which cannot read a window's flags
// on Wayland: with QUILLMERE_TEST_WINDOW_FLAGS set, every window given to
// KeepFromMaximising writes a line on standard error when it is shown:
//   quillmere: window CLASS "TITLE": maximise hint absent   (or present)
