#include "runtime/icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace rt::icons {

namespace {

// The base name in lower case, folders, extension and resource suffix dropped.
QString baseName(const QString &fileName)
{
    QString n = fileName.trimmed();
    n.replace('\\', '/');
    n = n.mid(n.lastIndexOf('/') + 1).toLower();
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

struct Mapping {
    const char *base;
    const char *theme;
};

const Mapping kNames[] = {
    {"door_out", "application-exit"},
    {"shut down", "system-shutdown"},
    {"printer", "document-print"},
    {"lookup", "edit-find"},
    {"loupe1", "zoom-in"},
    {"application_form_magnify", "edit-find"},
    {"date", "x-office-calendar"},
    {"calculator", "accessories-calculator"},
    {"group", "system-users"},
    {"book", "x-office-address-book"},
    {"backup4", "document-save"},
    {"ok", "dialog-ok"},
    {"check4b", "dialog-ok"},
    {"fonts4", "preferences-desktop-font"},
    {"file_extension_xls", "x-office-spreadsheet"},
    {"eraser", "edit-clear"},
    {"draw-eraser", "edit-clear"},
    {"toolbox", "applications-utilities"},
    {"www_page", "internet-web-browser"},
    {"blogs", "internet-web-browser"},
    {"folder_explore", "folder-open"},
    {"arrow_right", "go-next"},
    {"qbeaddrow", "list-add"},
    {"waselect", "edit-select-all"},
    {"application_form", "document-properties"},
    {"pdf-logo", "application-pdf"},
};

// Names made of a subject and an action ("group_add", "pill_delete").
const Mapping kActions[] = {
    {"_add", "list-add"},
    {"_delete", "edit-delete"},
    {"_edit", "document-properties"},
    {"_go", "go-next"},
    {"_magnify", "edit-find"},
};

QIcon drawn(const QString &base)
{
    // A rounded square in a colour of its own with the name's first letter.
    const uint hue = qHash(base) % 360;
    const QString letter = base.isEmpty() ? QStringLiteral("?") : base.left(1).toUpper();
    QIcon result;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(int(hue), 140, 200));
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(size * 2 / 3);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(pm.rect(), Qt::AlignCenter, letter);
        p.end();
        result.addPixmap(pm);
    }
    return result;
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

QIcon icon(const QString &fileName)
{
    static QHash<QString, QIcon> cache;
    const QString base = baseName(fileName);
    auto it = cache.constFind(base);
    if (it != cache.constEnd())
        return *it;
    const QString theme = themeName(fileName);
    QIcon i = theme.isEmpty() ? QIcon() : QIcon::fromTheme(theme);
    if (i.isNull())
        i = drawn(base);
    cache.insert(base, i);
    return i;
}

} // namespace rt::icons
