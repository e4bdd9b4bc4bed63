#include "window_size.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace coppervent {

namespace {

// Where the window may lie, its frame included: its screen's area without the task bars.
QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The largest size the window can have there, its frame left out.
QSize Room(const QWidget& window) {
  const QRect area = AvailableArea(window);
  if (!area.isValid()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(0, 0);
  return area.size() - frame;
}

}  // namespace

QSettings RememberedSettings() { return QSettings(QStringLiteral("Coppervent"), QStringLiteral("coppervent")); }

bool RestoreSize(QWidget& window, const QString& key) {
  const QSize kept = RememberedSettings().value(key).toSize();
  if (!kept.isValid() || kept.isEmpty()) return false;
  window.resize(kept.boundedTo(Room(window)));
  return true;
}

void KeepSize(const QWidget& window, const QString& key) { RememberedSettings().setValue(key, window.size()); }

void GrowToShowContents(QWidget& window) {
  // A grid's new hint reaches the window's layout once the layouts between
  // them have run: those of the group boxes first, then the window's own.
  for (QLayout* layout : window.findChildren<QLayout*>())
    if (layout != window.layout()) layout->activate();
  if (window.layout()) window.layout()->activate();
  QSize wanted = window.sizeHint();
  // A word-wrapped label wants more lines at a narrower width than its hint's.
  if (window.hasHeightForWidth()) wanted.setHeight(std::max(wanted.height(), window.heightForWidth(wanted.width())));
  const QSize size = window.size().expandedTo(wanted).boundedTo(Room(window).expandedTo(window.size()));
  if (size == window.size()) return;
  const QPoint centre = window.geometry().center();
  window.resize(size);
  const QRect area = AvailableArea(window);
  if (!area.isValid() || !window.isVisible()) return;
  // Grown about its centre, then moved back onto the screen past whose edge it grew.
  QRect placed(QPoint(0, 0), window.frameGeometry().size());
  placed.moveCenter(centre);
  placed.moveRight(std::min(placed.right(), area.right()));
  placed.moveBottom(std::min(placed.bottom(), area.bottom()));
  placed.moveLeft(std::max(placed.left(), area.left()));
  placed.moveTop(std::max(placed.top(), area.top()));
  window.move(placed.topLeft());
}

}  // namespace coppervent
