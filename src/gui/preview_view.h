#pragma once
// The board of a preview scene on screen, drawn by the core's renderer through
// a QPainter canvas: the wheel zooms about the cursor, a drag moves the board,
// a click on a conflict's ring zooms in on it, a double-click shows the whole
// board again. While a new picture is on its way, it says so over the old one.
#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "presentation/preview.h"
#include "preview_canvas.h"

namespace coppervent {

// An entry of the legend's strip as the view lays it out.
struct TPreviewLegendItem {
  TPreviewLegendEntry Entry;  // no colour: the conflicts' ring
  QString Label;
  QPoint At;  // the swatch's top left, from the strip's top
};

class TPreviewView final : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewView(QWidget* parent = nullptr);

  // Shows scene; once the user has zoomed or moved, the view stays where it is.
  // The view is busy until the scene's first picture has been drawn.
  void SetScene(TPreviewScene scene);
  // Says "Drawing…" over the picture until the next one is drawn: a scene is on its way.
  void SetBusy();
  // Whether what is on screen is not yet the picture of the scene and view.
  bool Busy() const;
  void SetSides(TPreviewSides sides);
  TPreviewSides Sides() const { return FSides; }
  // Zooms in on a place of radius about centre (board units), with some board around it.
  void CentreOn(const TDPoint& centre, double radius);
  // How the layers are painted: on threads, or in turn (the plain way, for tests).
  void SetLayerPainting(TPainterCanvas::TLayers layers) { FLayers = layers, SetPictureStale(); }
  // The board point in the middle of the view, and where a board point is in the view.
  TDPoint Centre() const;
  QPointF ViewPointOf(const TDPoint& p) const { return BoardToView().map(QPointF(p.x, p.y)); }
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
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

private:
  QTransform BoardToView() const;
  const TPreviewMarker* MarkerAt(QPointF at) const;
  void Render();
  void SetPictureStale();
  std::vector<TPreviewLegendItem> LegendLayout(int& stripHeight) const;

  TPreviewScene FScene;
  TPreviewSides FSides = TPreviewSides::Both;
  TPainterCanvas::TLayers FLayers = TPainterCanvas::TLayers::OnThreads;
  bool FSceneDue = false;     // a new scene is on its way
  bool FPictureStale = false;  // the picture does not show the scene and sides as they stand
  bool FSignShown = false;     // the frame on screen says "Drawing…"
  bool FMoved = false;  // zoomed or dragged since the last Fit
  double FScale = 1;  // pixels per board unit
  QPointF FOrigin;    // where the board's (0, 0) is in the view
  QPointF FDragFrom;
  QPointF FPressAt;  // where the left button went down: a click, or the start of a drag
  // The last drawing of the board, at the scale and origin it was drawn at.
  QImage FPicture;
  double FPictureScale = 0;
  QPointF FPictureOrigin;
  QTimer FRenderTimer;
};

}  // namespace coppervent
