#include "runtime/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

namespace rt::icons {

namespace {

// The base name in lower case, folders, extension, resource suffix and the
// "~" of an embedded resource dropped.
QString baseName(const QString &fileName)
{
    QString n = fileName.trimmed();
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1).toLower();
    if (n.startsWith('~'))
        n.remove(0, 1);
    static const char *const kExtensions[] = {"ico", "gif", "bmp", "jpg", "jpeg", "png"};
    for (const char *ext : kExtensions) {
        for (QChar sep : {QChar('.'), QChar('_')}) {
            const QString suffix = sep + QLatin1String(ext);
            if (n.endsWith(suffix))
                return n.chopped(suffix.size());
        }
    }
    return n;
}

// --- Our own drawings ------------------------------------------------------------

enum class Drawing { Male, Female, Mark, Ok, Pill, Paw, Coin, HeatDay, WhelpingDay, HeatCare, WhelpingCare };

struct Own {
    const char *base;
    Drawing drawing;
};

const Own kOwn[] = {
    {"male", Drawing::Male},          {"femelle", Drawing::Female},
    {"mark", Drawing::Mark},          {"ok", Drawing::Ok},
    {"pill", Drawing::Pill},          {"zembicon", Drawing::Paw},
    {"zembkennel", Drawing::Paw},     {"dog_breeders", Drawing::Paw},
    {"1dollard", Drawing::Coin},      {"p_c", Drawing::HeatDay},
    {"p_mb", Drawing::WhelpingDay},   {"pill_c", Drawing::HeatCare},
    {"pill_mb", Drawing::WhelpingCare},
};

const QColor kMaleBlue(30, 100, 200);
const QColor kFemaleRed(205, 40, 110);
const QColor kGreen(40, 150, 60);
const QColor kWhelpingBlue(60, 120, 210);

// A capsule lying across the square, its halves in two colours.
void drawCapsule(QPainter &p, qreal m, const QColor &left, const QColor &right)
{
    p.save();
    p.translate(8 * m, 8 * m);
    p.rotate(-45);
    const QRectF body(-7 * m, -3 * m, 14 * m, 6 * m);
    QPainterPath capsule;
    capsule.addRoundedRect(body, 3 * m, 3 * m);
    p.setPen(Qt::NoPen);
    p.setClipPath(capsule);
    p.fillRect(QRectF(body.left(), body.top(), body.width() / 2, body.height()), left);
    p.fillRect(QRectF(0, body.top(), body.width() / 2, body.height()), right);
    p.setClipping(false);
    p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, 0.75 * m)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsule);
    p.restore();
}

void drawTick(QPainter &p, qreal m, const QColor &colour, qreal width)
{
    p.setPen(QPen(colour, width * m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(4 * m, 8.5 * m), QPointF(7 * m, 11.5 * m), QPointF(12 * m, 4.5 * m)}));
}

// The ring of a sex symbol around centre (grid units); the pen stays for
// the arrow or the cross.
void drawRing(QPainter &p, qreal m, const QColor &colour, QPointF centre)
{
    p.setPen(QPen(colour, 1.8 * m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre * m, 4 * m, 4 * m);
}

// Drawn on a 16-unit grid scaled to the pixmap.
void draw(QPainter &p, int size, Drawing d)
{
    const qreal m = size / 16.0;
    p.setRenderHint(QPainter::Antialiasing);
    switch (d) {
    case Drawing::Male:
        // ♂: a ring with an arrow leaving it to the upper right.
        drawRing(p, m, kMaleBlue, QPointF(6.5, 9.5));
        p.drawLine(QPointF(9.4 * m, 6.6 * m), QPointF(14 * m, 2 * m));
        p.drawPolyline(QPolygonF({QPointF(9.5 * m, 2 * m), QPointF(14 * m, 2 * m), QPointF(14 * m, 6.5 * m)}));
        break;
    case Drawing::Female:
        // ♀: a ring with a cross below it.
        drawRing(p, m, kFemaleRed, QPointF(8, 5.5));
        p.drawLine(QPointF(8 * m, 9.5 * m), QPointF(8 * m, 15 * m));
        p.drawLine(QPointF(5 * m, 12.5 * m), QPointF(11 * m, 12.5 * m));
        break;
    case Drawing::Mark:
        // A plain green tick: this row is the chosen one.
        drawTick(p, m, kGreen, 2.4);
        break;
    case Drawing::Ok:
        // A white tick on a green disc: the state is fulfilled.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(0.5 * m, 0.5 * m, 15 * m, 15 * m));
        drawTick(p, m, Qt::white, 2);
        break;
    case Drawing::Pill:
        drawCapsule(p, m, QColor(220, 60, 60), QColor(245, 245, 245));
        break;
    case Drawing::HeatCare:
        drawCapsule(p, m, kFemaleRed, QColor(245, 245, 245));
        break;
    case Drawing::WhelpingCare:
        drawCapsule(p, m, kWhelpingBlue, QColor(245, 245, 245));
        break;
    case Drawing::HeatDay:
    case Drawing::WhelpingDay:
        // A day dot: red for a heat, blue for a whelping.
        p.setPen(QPen(QColor(60, 60, 60), std::max(1.0, 0.75 * m)));
        p.setBrush(d == Drawing::HeatDay ? kFemaleRed : kWhelpingBlue);
        p.drawEllipse(QPointF(8 * m, 8 * m), 5.5 * m, 5.5 * m);
        break;
    case Drawing::Paw: {
        // A paw print: four toes over a pad.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 75, 40));
        p.drawEllipse(QRectF(4 * m, 8 * m, 8 * m, 7 * m));
        for (const QPointF &toe : {QPointF(3 * m, 6.5 * m), QPointF(6.2 * m, 3.5 * m), QPointF(9.8 * m, 3.5 * m),
                                   QPointF(13 * m, 6.5 * m)})
            p.drawEllipse(toe, 1.9 * m, 2.3 * m);
        break;
    }
    case Drawing::Coin: {
        // A gold coin with the euro sign: the invoicing program.
        p.setPen(QPen(QColor(170, 120, 20), std::max(1.0, 0.9 * m)));
        p.setBrush(QColor(240, 190, 50));
        p.drawEllipse(QPointF(8 * m, 8 * m), 7 * m, 7 * m);
        QFont f;
        f.setBold(true);
        f.setPixelSize(std::max(6, int(10 * m)));
        p.setFont(f);
        p.setPen(QColor(120, 80, 10));
        p.drawText(QRectF(0, 0, 16 * m, 16 * m), Qt::AlignCenter, QStringLiteral("€"));
        break;
    }
    }
}

const Own *ownDrawing(const QString &base)
{
    for (const Own &o : kOwn)
        if (base == QLatin1String(o.base))
            return &o;
    return nullptr;
}

template <typename Paint>
QIcon paintedIcon(Paint paint)
{
    QIcon result;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(p, size);
        p.end();
        result.addPixmap(pm);
    }
    return result;
}

// The last resort: a rounded square in a colour of its own with the name's
// first letter.
QIcon letterTile(const QString &base)
{
    const uint hue = qHash(base) % 360;
    const QString letter = base.isEmpty() ? QStringLiteral("?") : base.left(1).toUpper();
    return paintedIcon([&](QPainter &p, int size) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(int(hue), 140, 200));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(size * 2 / 3);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    });
}

// --- Theme icons -------------------------------------------------------------------

struct Mapping {
    const char *base;
    const char *theme;
};

const Mapping kNames[] = {
    {"door_out", "application-exit"},
    {"shut down", "system-shutdown"},
    {"close-icon_32", "window-close"},
    {"cancel", "process-stop"},
    {"printer", "document-print"},
    {"lookup", "edit-find"},
    {"loupe1", "zoom-in"},
    {"application_form_magnify", "edit-find"},
    {"date", "x-office-calendar"},
    {"calendar", "x-office-calendar"},
    {"calendar_mini", "x-office-calendar"},
    {"plancal", "x-office-calendar"},
    {"calculator", "accessories-calculator"},
    {"group", "system-users"},
    {"group_error", "dialog-warning"},
    {"book", "x-office-address-book"},
    {"backup4", "document-save"},
    {"check4b", "emblem-default"},
    {"check(8)", "emblem-default"},
    {"fonts4", "preferences-desktop-font"},
    {"file_extension_xls", "x-office-spreadsheet"},
    {"file_extension_html", "text-html"},
    {"balance", "x-office-spreadsheet"},
    {"eraser", "edit-clear"},
    {"draw-eraser", "edit-clear"},
    {"toolbox", "applications-utilities"},
    {"www_page", "web-browser"},
    {"blogs", "web-browser"},
    {"world_go", "web-browser"},
    {"world_link", "insert-link"},
    {"email_go", "mail-send"},
    {"camera_go", "camera-photo"},
    {"googlemap", "mark-location"},
    {"folder_explore", "folder-open"},
    {"arrow_right", "go-next"},
    {"insert", "list-add"},
    {"add", "list-add"},
    {"qbeaddrow", "list-add"},
    {"qbedelrow", "list-remove"},
    {"edit", "document-properties"},
    {"delete", "edit-delete"},
    {"waselect", "edit-select-all"},
    {"pg", "document-properties"},
    {"application_form", "x-office-document"},
    {"application_side_contract", "x-office-document"},
    {"facture-icon-collection_1084-28", "x-office-document"},
    {"pdf", "x-office-document"},
    {"pdf-logo", "x-office-document"},
    {"chart_organisationr", "x-office-drawing"},
    {"chart_organisationl", "x-office-drawing"},
    {"chart_up_color", "x-office-presentation"},
    {"chart_pie", "x-office-presentation"},
    {"application_view_tile", "x-office-presentation"},
    {"medal_gold_1", "trophy-gold"},
    {"medal_bronze_1", "trophy-bronze"},
    {"award_star_bronze_3", "trophy-bronze"},
    {"heart", "emote-love"},
    {"car", "emblem-package"},
    {"help", "help-browser"},
};

// Names made of a subject and an action ("group_add", "pill_delete").
const Mapping kActions[] = {
    {"_add", "list-add"},
    {"_delete", "edit-delete"},
    {"_edit", "document-properties"},
    {"_go", "go-next"},
    {"_magnify", "edit-find"},
};

// The desktop's theme comes first: a name it holds is drawn as the desktop
// draws it. Adwaita fills in every name it lacks, whatever the desktop: a
// bare window manager names "hicolor" (nearly empty) as theme and fallback,
// KDE names its own theme and "breeze" (often not installed), the offscreen
// platform names none and looks nowhere but in Qt's resources. So the
// installed themes are added to the search paths, Adwaita is the theme when
// the platform names none and the fallback in every case.
void useInstalledThemes()
{
    static const bool done = [] {
        const QString adwaita = QStringLiteral("Adwaita");
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList installed =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                      QStandardPaths::LocateDirectory);
        for (const QString &dir : installed)
            if (!paths.contains(dir))
                paths << dir;
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(adwaita);
        QIcon::setFallbackThemeName(adwaita);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QString resourceName(const QString &fileName)
{
    QString n = fileName.trimmed();
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1);
    n.replace('.', '_');
    return n;
}

QString themeName(const QString &fileName)
{
    const QString base = baseName(fileName);
    for (const Mapping &m : kNames)
        if (base == QLatin1String(m.base))
            return QString::fromLatin1(m.theme);
    for (const Mapping &m : kActions)
        if (base.endsWith(QLatin1String(m.base)))
            return QString::fromLatin1(m.theme);
    return {};
}

Origin origin(const QString &fileName)
{
    if (ownDrawing(baseName(fileName)))
        return Origin::Drawn;
    useInstalledThemes();
    const QString theme = themeName(fileName);
    return !theme.isEmpty() && QIcon::hasThemeIcon(theme) ? Origin::Theme : Origin::Letter;
}

QIcon icon(const QString &fileName)
{
    static QHash<QString, QIcon> cache;
    const QString base = baseName(fileName);
    auto it = cache.constFind(base);
    if (it != cache.constEnd())
        return *it;
    QIcon i;
    switch (origin(fileName)) {
    case Origin::Drawn: {
        const Drawing d = ownDrawing(base)->drawing;
        i = paintedIcon([d](QPainter &p, int size) { draw(p, size, d); });
        break;
    }
    case Origin::Theme: i = QIcon::fromTheme(themeName(fileName)); break;
    case Origin::Letter: i = letterTile(base); break;
    }
    cache.insert(base, i);
    return i;
}

} // namespace rt::icons
