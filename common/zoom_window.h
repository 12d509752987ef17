#pragma once
// The picture zoom window: one picture file (an animal's photo, a scanned
// document) enlarged in a window of its own, 700 pixels high with the
// picture's proportions; a click on the picture closes it.
#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

namespace common {

// The window's size for a picture: 700 high and 700 × width ÷ height wide,
// shrunk with the same proportions until it fits in available. An empty
// size for a picture without pixels.
QSize zoomWindowSize(const QSize &picture, const QSize &available);

class ZoomWindow : public QDialog {
    Q_OBJECT
public:
    // file: the name as the caller gave it, for the title.
    ZoomWindow(const QString &file, const QImage &image, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage image_;
};

// Shows the picture and returns when its window is closed. file is relative
// to the program folder or absolute. A file that cannot be read as a picture
// gives a message and no window; the result tells whether a window was shown.
bool Agrandissement(const QString &file, QWidget *parent = nullptr);

} // namespace common
