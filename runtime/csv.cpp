#include "runtime/csv.h"

#include "runtime/cp1252.h"

#include <array>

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

bool Writer::open(const QString &path) { return openMode(path, QIODevice::WriteOnly | QIODevice::Truncate); }

bool Writer::append(const QString &path) { return openMode(path, QIODevice::WriteOnly | QIODevice::Append); }

bool Writer::openReplacing(const QString &path)
{
    close();
    pending_.clear();
    device_ = &replacing_;
    replacing_.setFileName(path);
    if (!replacing_.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(path, replacing_.errorString());
        return false;
    }
    return true;
}

bool Writer::commit()
{
    if (!flush()) {
        close();
        return false;
    }
    if (device_ == &replacing_) {
        if (!replacing_.commit()) {
            error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                         .arg(replacing_.fileName(), replacing_.errorString());
            device_ = &file_;
            return false;
        }
        device_ = &file_;
        return true;
    }
    close();
    return true;
}

bool Writer::openMode(const QString &path, QIODevice::OpenMode mode)
{
    close();
    pending_.clear();
    device_ = &file_;
    file_.setFileName(path);
    if (!file_.open(mode)) {
        error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

bool Writer::flush()
{
    if (pending_.isEmpty())
        return true;
    const bool written = device_ == &replacing_ ? replacing_.write(pending_) == pending_.size()
                                                : file_.write(pending_) == pending_.size() && file_.flush();
    pending_.clear();
    if (!written)
        error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                     .arg(device_ == &replacing_ ? replacing_.fileName() : file_.fileName(), device_->errorString());
    return written;
}

void Writer::close()
{
    if (file_.isOpen())
        file_.close();
    if (replacing_.isOpen()) {
        // Abandoned: the temporary file goes, the previous file stays.
        replacing_.cancelWriting();
        replacing_.commit();
    }
    device_ = &file_;
}

namespace {

struct Table {
    std::array<char16_t, 256> chars{};
    std::array<bool, 256> undefined{};
    Table()
    {
        for (int b = 0; b < 256; ++b) {
            chars[size_t(b)] = rt::cp1252::fromByte(static_cast<unsigned char>(b)).unicode();
            undefined[size_t(b)] = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        }
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

} // namespace

QString faultText(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::TextAfterQuote:
        return QStringLiteral("texte après un guillemet fermant");
    case Fault::UndefinedByte:
        return QStringLiteral("caractère non défini en Windows-1252");
    }
    return QString();
}

Reader::Reader(const QByteArray &bytes) : data_(bytes.constData()), size_(bytes.size()) {}

bool Reader::next(Row &row)
{
    const Table &t = table();
    row.fields.clear();
    row.fault = Fault::None;
    row.faultLine = 0;
    // An empty line holds no record.
    while (pos_ < size_ && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
        if (data_[pos_] == '\n')
            ++line_;
        ++pos_;
    }
    if (pos_ >= size_)
        return false;
    row.line = line_;
    auto fault = [&](Fault f) {
        if (row.fault == Fault::None) {
            row.fault = f;
            row.faultLine = line_;
        }
    };
    // Appends bytes [from, to) decoded to s.
    auto append = [&](QString &s, qint64 from, qint64 to) {
        const qsizetype old = s.size();
        s.resize(old + (to - from));
        char16_t *out = reinterpret_cast<char16_t *>(s.data()) + old;
        for (qint64 i = from; i < to; ++i) {
            const auto b = static_cast<unsigned char>(data_[i]);
            if (t.undefined[b])
                fault(Fault::UndefinedByte);
            *out++ = t.chars[b];
        }
    };
    for (;;) {
        QString field;
        if (pos_ < size_ && data_[pos_] == '"') {
            const qint64 openLine = line_;
            ++pos_;
            qint64 from = pos_;
            bool closed = false;
            while (pos_ < size_) {
                const char c = data_[pos_];
                if (c == '"') {
                    append(field, from, pos_);
                    if (pos_ + 1 < size_ && data_[pos_ + 1] == '"') {
                        field += u'"';
                        pos_ += 2;
                        from = pos_;
                        continue;
                    }
                    ++pos_;
                    closed = true;
                    break;
                }
                if (c == '\n')
                    ++line_;
                ++pos_;
            }
            if (!closed) {
                unterminatedLine_ = openLine;
                pos_ = size_;
                return false;
            }
            // After the closing quote: a comma, a line end or the end.
            if (pos_ < size_ && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r') {
                fault(Fault::TextAfterQuote);
                const qint64 rest = pos_;
                while (pos_ < size_ && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r')
                    ++pos_;
                append(field, rest, pos_);
            }
        } else {
            const qint64 from = pos_;
            while (pos_ < size_ && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r')
                ++pos_;
            append(field, from, pos_);
        }
        row.fields.append(field);
        if (pos_ >= size_)
            break;
        const char c = data_[pos_];
        if (c == ',') {
            ++pos_;
            if (pos_ >= size_) {
                row.fields.append(QString());
                break;
            }
            continue;
        }
        // A line end: CRLF, LF, or a lone CR.
        if (c == '\r')
            ++pos_;
        if (pos_ < size_ && data_[pos_] == '\n')
            ++pos_;
        ++line_;
        break;
    }
    row.end = pos_;
    return true;
}

} // namespace rt::csv
