/*
 * Turns lists of values into quoted comma-separated lines and reads such lines back as records.
 * Writer keeps encoded lines in pending_ until flush() writes them to whichever of file_ (a QFile)
 * or replacing_ (a QSaveFile) device_ points at. Reader walks a byte buffer with pos_ and line_,
 * decoding each field as UTF-8 or through a 256-entry Windows-1252 table built once. Format faults
 * are recorded in the Row instead of stopping the reading.
 */
#include "runtime/csv.h"

#include "runtime/cp1252.h"

#include <array>

namespace rt::csv {

// Each value loses its trailing spaces and has its quotes doubled before it is encoded, so `He
// said "hi"  ` becomes `"He said ""hi"""`.
QByteArray line(const QStringList &values, bool *ok)
{
    QByteArray out;
    bool all = true;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        QString v = values[i];
        qsizetype end = v.size();
        // Only U+0020 is trimmed; tabs and other blanks at the end are kept.
        while (end > 0 && v.at(end - 1) == QLatin1Char(' '))
            --end;
        v.truncate(end);
        // Quotes are doubled before encoding, so the doubled quotes are encoded along with the
        // text.
        v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        bool fits = true;
        out += '"';
        out += cp1252::encode(v, &fits);
        out += '"';
        // One unencodable character in any value makes the whole line report false.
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
    // Closing first cancels any earlier replacing write, so its temporary file is dropped and the
    // file it would have replaced stays.
    close();
    // Lines kept for the previous file are dropped so they are not written into this one.
    pending_.clear();
    // device_ is set before opening so that flush() and its error text go to the save file.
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
    // On a failed flush, close() cancels a pending replacement, so the previous file stays.
    if (!flush()) {
        close();
        return false;
    }
    if (device_ == &replacing_) {
        // The save file takes the place of the target here; device_ then goes back to file_
        // whether or not this succeeds.
        if (!replacing_.commit()) {
            error_ = QStringLiteral("Le fichier %1 ne peut pas être écrit : %2")
                         .arg(replacing_.fileName(), replacing_.errorString());
            device_ = &file_;
            return false;
        }
        device_ = &file_;
        return true;
    }
    // For a file opened by open() or append(), committing is a flush followed by a close.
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
    // A plain file is also flushed so that the lines reach the operating system now. Writes to the
    // save file stay in the temporary file until commit().
    const bool written = device_ == &replacing_ ? replacing_.write(pending_) == pending_.size()
                                                : file_.write(pending_) == pending_.size() && file_.flush();
    // The kept lines are dropped even when the write failed, so a later flush does not retry them.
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
    // Afterwards path() and flush() refer to the plain file again.
    device_ = &file_;
}

namespace {

// Maps each byte to its UTF-16 unit through cp1252::fromByte and marks the five bytes Windows-1252
// leaves undefined.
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
    // A function-local static is built on the first call, once, even when several threads call at
    // the same time.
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
    case Fault::OutsideWindows1252:
        return QStringLiteral("caractère hors du jeu Windows-1252, qui ne peut pas être enregistré");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

namespace {

const char kBom[] = "\xEF\xBB\xBF";

bool startsWithBom(const QByteArray &bytes) { return bytes.startsWith(kBom); }

// The length of the UTF-8 sequence a lead byte starts; 0: not a lead byte.
int longueurUtf8(unsigned char b)
{
    // 110xxxxx starts 2 bytes, 1110xxxx 3, 11110xxx 4. Continuation bytes (10xxxxxx) and
    // 0xF8..0xFF give 0.
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Well-formed UTF-8: no stray continuation byte, no truncated, overlong or
// surrogate sequence, nothing beyond U+10FFFF.
bool validUtf8(const QByteArray &bytes)
{
    // The smallest code point each length may carry. A smaller value is an overlong form: C0 80
    // decodes to 0, which is below 0x80.
    static constexpr char32_t kPlusPetit[] = {0, 0, 0x80, 0x800, 0x10000}; // by length
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = longueurUtf8(p[i]);
        // A sequence cut off by the end of the bytes is refused here.
        if (length == 0 || n - i < length)
            return false;
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07
        // for 4. For E2 82 AC: c = 2, then 0x82, then 0x20AC.
        char32_t c = p[i] & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (c < kPlusPetit[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

Encoding detectEncoding(const QByteArray &bytes)
{
    // Empty and pure-ASCII input count as UTF-8, as does input with a byte-order mark, since the
    // mark is valid UTF-8 itself.
    return validUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

Reader::Reader(const QByteArray &bytes, Encoding encoding)
    : data_(bytes.constData()), size_(bytes.size()), encoding_(encoding)
{
    // The mark is skipped only in UTF-8 mode. Read as Windows-1252, those three bytes become
    // characters of the first field.
    if (encoding_ == Encoding::Utf8 && startsWithBom(bytes))
        pos_ = 3;
}

bool Reader::next(Row &row)
{
    const Table &t = table();
    // The row is cleared first, so a false return leaves no fields from an earlier record.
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
    // Only the first fault of a record is kept. faultLine is the current line, which inside a
    // multi-line quoted field can lie past row.line.
    auto fault = [&](Fault f) {
        if (row.fault == Fault::None) {
            row.fault = f;
            row.faultLine = line_;
        }
    };
    // Appends bytes [from, to) decoded to s.
    auto append = [&](QString &s, qint64 from, qint64 to) {
        if (encoding_ == Encoding::Utf8) {
            // The separators are ASCII: a multi-byte character is never cut.
            const QString part = QString::fromUtf8(data_ + from, to - from);
            if (cp1252::firstUnfit(part) >= 0)
                fault(Fault::OutsideWindows1252);
            s += part;
            return;
        }
        const qsizetype old = s.size();
        // The string is grown once, then filled in place through the table, one unit per byte.
        s.resize(old + (to - from));
        char16_t *out = reinterpret_cast<char16_t *>(s.data()) + old;
        for (qint64 i = from; i < to; ++i) {
            const auto b = static_cast<unsigned char>(data_[i]);
            // An undefined byte is still stored, as whatever the table maps it to; only the fault
            // marks it.
            if (t.undefined[b])
                fault(Fault::UndefinedByte);
            *out++ = t.chars[b];
        }
    };
    for (;;) {
        QString field;
        if (pos_ < size_ && data_[pos_] == '"') {
            // The opening line is what unterminatedLine() reports if the quote never closes.
            const qint64 openLine = line_;
            ++pos_;
            qint64 from = pos_;
            bool closed = false;
            while (pos_ < size_) {
                const char c = data_[pos_];
                if (c == '"') {
                    // The run before each quote is decoded first. `"a""b"` gives a, then one
                    // quote, then b from the new run: a"b.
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
                // A line break inside quotes stays in the field and is counted.
                if (c == '\n')
                    ++line_;
                ++pos_;
            }
            if (!closed) {
                unterminatedLine_ = openLine;
                // Moving to the end makes every later next() return false, while unterminated()
                // stays true.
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
            // An unquoted field runs to a comma or line end, and any quotes in it are kept as they
            // are.
            const qint64 from = pos_;
            while (pos_ < size_ && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r')
                ++pos_;
            append(field, from, pos_);
        }
        row.fields.append(field);
        // A last line with no line end still gives its record.
        if (pos_ >= size_)
            break;
        const char c = data_[pos_];
        if (c == ',') {
            ++pos_;
            // A comma at the very end of the data gives an empty last field: "a," yields ["a",
            // ""], as "a,\n" does.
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
        // CR LF, LF and a lone CR each count as one line.
        ++line_;
        break;
    }
    row.end = pos_;
    return true;
}

} // namespace rt::csv
