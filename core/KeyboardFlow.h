#pragma once
// The keyboard along a window, the same in every window of the program, kept
// by one application-wide filter so that windows need do nothing of their own:
// - Return and keypad Enter on a focused push or tool button press it, as
//   Space does (outside a dialog Qt's buttons ignore Enter). Enter inside an
//   edit is left to the edit and its window.
// - A read-only box (line edit, spin or date box) takes no Tab stop; it keeps
//   its click focus, so its text can still be selected with the mouse. The
//   stop comes back when the box becomes writable again.
// - Tab and Shift+Tab leave a date box in one step instead of walking its
//   year, month and day; Left and Right move between those parts.
// - A number box entered by the window's own focus selects its whole text, as
//   Tab and Shift+Tab already do, so typing replaces it (a click does not).
// GUI thread only; a second call does nothing.

void InstallKeyboardFlow();
