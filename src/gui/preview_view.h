#pragma once
// The board of a preview scene on screen, drawn by the core's renderer through
// a QPainter canvas: the wheel zooms about the cursor, a drag moves the board,
// a double-click shows the whole board again.
#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "presentation/preview.h"

namespace coppervent {

class TPreviewView final : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewView(QWidget* parent = nullptr);

  // Shows scene; once the user has zoomed or moved, the view stays where it is.
  void SetScene(TPreviewScene scene);
  const TPreviewScene& Scene() const { return FScene; }
  // Pixels per board unit.
  double Scale() const { return FScale; }
  // The whole board in the view, kept so as the view is resized.
  void Fit();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

private:
  QTransform BoardToView() const;
  void Render();
  struct TLegendItem {
    TPreviewLegendEntry Entry;  // no colour: the conflicts' ring
    QString Label;
    QPoint At;  // the swatch's top left, from the strip's top
  };
  std::vector<TLegendItem> LegendLayout(int& stripHeight) const;
  void PaintLegend(QPainter& painter) const;

  TPreviewScene FScene;
  bool FMoved = false;  // zoomed or dragged since the last Fit
  double FScale = 1;  // pixels per board unit
  QPointF FOrigin;    // where the board's (0, 0) is in the view
  QPointF FDragFrom;
  // The last drawing of the board, at the scale and origin it was drawn at.
  QImage FPicture;
  double FPictureScale = 0;
  QPointF FPictureOrigin;
  QTimer FRenderTimer;
};

}  // namespace coppervent
