#pragma once
// The columns the reproduction lists share: a date (blank when empty) and a
// number through a picture, each ordered by its header when given a label.
#include "runtime/list/list_widget.h"
#include "runtime/picture.h"
#include "runtime/storage/table.h"

namespace kennel::reproduction {

using rt::list::FieldRef;
using rt::list::ListColumn;
using rt::list::Row;

inline constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

inline const rt::db::Record &rec(const Row &r) { return r.records.front(); }

// A date, blank when empty.
inline ListColumn colonneDate(const QString &caption, const rt::db::TableDecl &d, const char *name,
                              const char *sortLabel, Qt::Alignment align = kLeft)
{
    const QString f = QString::fromLatin1(name);
    return {caption,
            [f](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                return rt::picture::formatDate(std::int32_t(rec(r).integer(f)), u"@d6b");
            },
            QStringLiteral("00/00/0000"), sortLabel ? QString::fromLatin1(sortLabel) : QString(),
            sortLabel ? rt::list::field(d, f) : FieldRef{}, align};
}

// A number through a picture; the sample is as many digits as it shows.
inline ListColumn colonneNombre(const QString &caption, const rt::db::TableDecl &d, const char *name,
                                const char *picture, int digits, const char *sortLabel, Qt::Alignment align = kRight)
{
    const QString f = QString::fromLatin1(name);
    const rt::picture::Picture p = rt::picture::Picture::parse(QString::fromLatin1(picture));
    return {caption,
            [f, p](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                return rt::picture::formatNumber(rec(r).integer(f), p).trimmed();
            },
            QString(digits, u'0'), sortLabel ? QString::fromLatin1(sortLabel) : QString(),
            sortLabel ? rt::list::field(d, f) : FieldRef{}, align};
}

} // namespace kennel::reproduction
