/*
 * Shows one picture file enlarged in a modal window of its own. Agrandissement resolves the file
 * name, reads the picture with its stored orientation applied, and only warns when nothing
 * readable comes back. Otherwise it builds a ZoomWindow, which takes its size from zoomWindowSize,
 * centres itself on its screen and paints the whole picture stretched over its client area. The
 * picture keeps its proportions only through the size chosen in the constructor. A left click
 * accepts the dialog, which ends exec and lets Agrandissement return.
 */
#include "common/zoom_window.h"

#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QDir>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace common {

namespace {
constexpr int kHeight = 700;
}

QSize zoomWindowSize(const QSize &picture, const QSize &available)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    qint64 h = kHeight;
    // The product is taken in 64 bits so that 700 times a very wide picture's width cannot
    // overflow an int.
    qint64 w = qint64(kHeight) * picture.width() / picture.height();
    // A zero or negative available side puts no bound on that side. Example: a 4000×1000 picture
    // on 1920×1040 gives w 2800, cut to 1920, so h = 1920×1000÷4000 = 480.
    if (available.width() > 0 && w > available.width()) {
        w = available.width();
        h = w * picture.height() / picture.width();
    }
    if (available.height() > 0 && h > available.height()) {
        h = available.height();
        w = h * picture.width() / picture.height();
    }
    // A sliver such as 1×10000 yields w = 700×1÷10000 = 0, which is raised to 1.
    return QSize(int(qMax<qint64>(1, w)), int(qMax<qint64>(1, h)));
}

ZoomWindow::ZoomWindow(const QString &file, const QImage &image, QWidget *parent)
    : QDialog(parent), image_(image)
{
    setWindowTitle(QStringLiteral("%1 - %2 X %3").arg(file).arg(image.width()).arg(image.height()));
    setWindowIcon(rt::icons::icon(QStringLiteral("LOUPE1.ICO")));
    const QString hint = QStringLiteral("Cliquez dans l'image pour fermer");
    setToolTip(hint);
    setStatusTip(hint);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    // Without a screen the area is an empty QRect, whose 0×0 size leaves the window at the full
    // 700-high size and uncentred.
    QScreen *s = parent ? parent->screen() : screen();
    const QRect area = s ? s->availableGeometry() : QRect();
    resize(zoomWindowSize(image.size(), area.size()));
    if (area.isValid())
        move(area.center() - rect().center());
}

void ZoomWindow::paintEvent(QPaintEvent *)
{
    // The picture fills the window at whatever size the window has.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
}

void ZoomWindow::mousePressEvent(QMouseEvent *event)
{
    // Only the left button closes the window; other buttons keep the dialog's usual handling.
    if (event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mousePressEvent(event);
}

bool Agrandissement(const QString &file, QWidget *parent)
{
    // Relative names are resolved against the program folder.
    const QString path = QDir::isAbsolutePath(file) ? file : rt::paths::resolve(file);
    QImage image;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        rt::msg::show(rt::msg::Box{QStringLiteral("Agrandissement"),
                                   QStringLiteral("Impossible d'afficher l'image :|%1").arg(file),
                                   rt::msg::Icon::Exclamation, rt::msg::Ok, 0, false},
                      parent);
        return false;
    }
    ZoomWindow window(file, image, parent);
    window.exec();
    return true;
}

} // namespace common
