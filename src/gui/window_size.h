#pragma once
// The windows' sizes: the one the user left a window at, kept between runs in
// the user's own settings, and the one that shows a window's contents whole,
// up to the screen the window is on.
#include <QString>

class QSettings;
class QWidget;

namespace coppervent {

// The settings the windows keep their sizes in (the user's own).
QSettings RememberedSettings();

// Gives the window the size last kept under key, within its screen; returns
// whether there was one.
bool RestoreSize(QWidget& window, const QString& key);
// Keeps the window's size under key for the next run.
void KeepSize(const QWidget& window, const QString& key);

// Grows the window to its layout's size hint (the grids' contents whole),
// never past its screen; it never shrinks. It grows about its centre, and
// stays on the screen.
void GrowToShowContents(QWidget& window);

}  // namespace coppervent
