#include "common/sidebar/sidebar_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace common {

namespace {

// "Book_Add.ico" → "book_add"
QString baseName(const QString &fileName)
{
    QString n = fileName.trimmed().toLower();
    const int dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        n.truncate(dot);
    return n;
}

enum class Badge { None, Add, Delete, Edit, Go, View };

Badge badgeOf(const QString &base)
{
    if (base.endsWith(QLatin1String("_add")))
        return Badge::Add;
    if (base.endsWith(QLatin1String("_delete")))
        return Badge::Delete;
    if (base.endsWith(QLatin1String("_edit")))
        return Badge::Edit;
    if (base.endsWith(QLatin1String("_go")) || base.endsWith(QLatin1String("_out")))
        return Badge::Go;
    if (base.endsWith(QLatin1String("_magnify")))
        return Badge::View;
    return Badge::None;
}

// The subject of the icon: the name without its action suffix.
QString subjectOf(const QString &base)
{
    static const QStringList suffixes = {"_add", "_delete", "_edit", "_go", "_magnify"};
    for (const QString &s : suffixes)
        if (base.endsWith(s))
            return base.left(base.size() - s.size());
    return base;
}

void drawFallback(QPainter &p, int size, const QString &base)
{
    const QString subject = subjectOf(base);
    // A stable hue per subject, so "book" and "book_add" share their tile.
    const int hue = static_cast<int>(qHash(subject) % 360u);
    const QColor tile = QColor::fromHsv(hue, 140, 190);
    const qreal m = size / 16.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tile.darker(150), std::max(1.0, m * 0.75)));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1 * m, 1 * m, 13 * m, 13 * m), 3 * m, 3 * m);
    QFont f;
    f.setPixelSize(std::max(6, static_cast<int>(9 * m)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    QString letter;
    for (const QChar c : subject)
        if (c.isLetterOrNumber()) {
            letter = c.toUpper();
            break;
        }
    p.drawText(QRectF(1 * m, 1 * m, 13 * m, 13 * m), Qt::AlignCenter, letter);

    const Badge badge = badgeOf(base);
    if (badge == Badge::None)
        return;
    const QRectF b(8.5 * m, 8.5 * m, 7 * m, 7 * m);
    QColor bc;
    switch (badge) {
    case Badge::Add: bc = QColor(40, 150, 60); break;
    case Badge::Delete: bc = QColor(200, 40, 40); break;
    case Badge::Edit: bc = QColor(220, 150, 30); break;
    case Badge::Go: bc = QColor(40, 100, 200); break;
    case Badge::View: bc = QColor(90, 90, 90); break;
    case Badge::None: break;
    }
    p.setPen(QPen(Qt::white, std::max(1.0, 0.75 * m)));
    p.setBrush(bc);
    p.drawEllipse(b);
    p.setPen(QPen(Qt::white, std::max(1.0, 1.25 * m), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = b.center();
    const qreal r = 2 * m;
    switch (badge) {
    case Badge::Add:
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case Badge::Delete:
        p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    case Badge::Edit:
        p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    case Badge::Go:
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() - r));
        p.drawLine(QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() + r));
        break;
    case Badge::View:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 0.8, r * 0.8);
        break;
    case Badge::None: break;
    }
}

} // namespace

QString sidebarThemeName(const QString &fileName)
{
    static const QHash<QString, QString> names = {
        {"book", "x-office-address-book"},
        {"printer", "document-print"},
        {"door_out", "application-exit"},
        {"application_form", "x-office-document"},
        {"group", "system-users"},
        {"calculator", "accessories-calculator"},
        {"toolbox", "applications-utilities"},
        {"ok", "emblem-default"},
        {"medal_gold_1", "emblem-favorite"},
        {"award_star_bronze_3", "emblem-favorite"},
    };
    const QString base = baseName(fileName);
    if (const auto it = names.find(base); it != names.end())
        return it.value();
    switch (badgeOf(base)) {
    case Badge::Add: return QStringLiteral("list-add");
    case Badge::Delete: return QStringLiteral("edit-delete");
    case Badge::Edit: return QStringLiteral("document-properties");
    case Badge::Go: return QStringLiteral("go-next");
    case Badge::View: return QStringLiteral("edit-find");
    case Badge::None: break;
    }
    return {};
}

QIcon sidebarFallbackIcon(const QString &fileName)
{
    const QString base = baseName(fileName);
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        drawFallback(p, size, base);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon sidebarIcon(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return {};
    static QHash<QString, QIcon> cache;
    const QString key = baseName(fileName);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    const QString theme = sidebarThemeName(fileName);
    QIcon icon = !theme.isEmpty() && QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme)
                                                                 : sidebarFallbackIcon(fileName);
    cache.insert(key, icon);
    return icon;
}

} // namespace common
