// The picture boxes and their photographs, sharp at every device pixel ratio.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace zorvadin {

// Starts decoding every picture box's photograph of the layout table that
// the build did not decode for it, each on a thread of its own, for the
// device pixel ratio a window not yet on a screen reports.  A picture box
// made afterwards takes its photograph from there.  Call on the GUI thread,
// after the application object exists.
void preparePhotographs();

// Waits for the photographs still being decoded and forgets them.
void dropPreparedPhotographs();

// A picture box: a thin sunken border and the photograph at natural size from
// the inner top-left corner, cut off where it does not fit, never scaled
// beyond the screen's own ratio.  It is a label holding its photograph, so
// that screen readers meet it as a picture; it draws the photograph itself,
// for the screen it stands on at the moment.
class PhotoBox final : public QLabel {
 public:
  // `file`: the photograph's resource path.
  PhotoBox(QString file, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString file_;
  qreal shownRatio_ = 1.0;
  QPixmap photograph_;
};

}  // namespace zorvadin
