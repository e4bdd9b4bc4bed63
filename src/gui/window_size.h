#pragma once
// The windows' sizes: the one the user left a window at, kept between runs in
// the user's own settings, and the one that shows a window's grids whole, up
// to the screen the window is on.
#include <QSize>
#include <QString>
#include <initializer_list>

class QSettings;
class QTableView;
class QWidget;

namespace coppervent {

// The settings the windows keep their sizes in (the user's own).
QSettings RememberedSettings();

// Gives the window the size last kept under key, within its screen; returns
// whether there was one.
bool RestoreSize(QWidget& window, const QString& key);
// Keeps the window's size under key for the next run.
void KeepSize(const QWidget& window, const QString& key);

// Fits each grid's columns to their contents (the heading included); the
// last one then takes what room is left.
void FitColumns(QTableView& grid);

// Grows the window so that each of the grids shows its columns whole and up to
// rows rows, but never past its screen; it never shrinks. Moves it back onto
// the screen where it grew past an edge.
void GrowToShowGrids(QWidget& window, std::initializer_list<const QTableView*> grids, int rows);

}  // namespace coppervent
