#include "runtime/csv.h"

#include "runtime/cp1252.h"

namespace rt::csv {

QByteArray line(const QStringList &values, bool *ok)
{
    QByteArray out;
    bool all = true;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        QString v = values[i];
        qsizetype end = v.size();
        while (end > 0 && v.at(end - 1) == QLatin1Char(' '))
            --end;
        v.truncate(end);
        v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        bool fits = true;
        out += '"';
        out += cp1252::encode(v, &fits);
        out += '"';
        all = all && fits;
    }
    out += "\r\n";
    if (ok)
        *ok = all;
    return out;
}

bool Writer::open(const QString &path)
{
    close();
    pending_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

bool Writer::flush()
{
    if (pending_.isEmpty())
        return true;
    const bool written = file_.write(pending_) == pending_.size() && file_.flush();
    pending_.clear();
    if (!written)
        error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(file_.fileName(), file_.errorString());
    return written;
}

void Writer::close()
{
    if (file_.isOpen())
        file_.close();
}

} // namespace rt::csv
