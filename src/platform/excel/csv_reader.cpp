// Comma-separated text, saved by spreadsheets as UTF-8 or as GBK.

#include "platform/excel/reader_parts.h"

#include <iconv.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace excel::detail {

namespace {

constexpr qint64 kChunk = 1 << 16;

// Turns GB18030 bytes into text a chunk at a time; a character cut at the end of a chunk is
// kept for the next one.
class GbDecoder {
public:
    GbDecoder() : cd_(iconv_open("UTF-8", "GB18030")) {}
    ~GbDecoder() {
        if (ok()) iconv_close(cd_);
    }
    GbDecoder(const GbDecoder&) = delete;
    GbDecoder& operator=(const GbDecoder&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // False when the bytes are no GB18030 text (at the end: a character left unfinished).
    bool decode(const QByteArray& chunk, bool last, QString* text) {
        pending_ += chunk;
        QByteArray out(pending_.size() * 2 + 4, Qt::Uninitialized);
        char* in = pending_.data();
        size_t inLeft = static_cast<size_t>(pending_.size());
        char* dst = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        const size_t rc = iconv(cd_, &in, &inLeft, &dst, &outLeft);
        if (rc == static_cast<size_t>(-1) && (errno != EINVAL || last)) return false;
        out.truncate(out.size() - static_cast<qsizetype>(outLeft));
        *text = QString::fromUtf8(out);
        pending_ = pending_.right(static_cast<qsizetype>(inLeft));
        return true;
    }

private:
    iconv_t cd_;
    QByteArray pending_;
};

enum class Encoding { Utf8WithMark, Utf8, Gb };

// Decided over the whole file before a row is handed over, one chunk in memory at a time.
Encoding encodingOf(QFile& f, const QString& path) {
    const QByteArray head = f.peek(3);
    if (head == QByteArrayLiteral("\xEF\xBB\xBF")) return Encoding::Utf8WithMark;
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!f.atEnd() && !utf8.hasError()) {
        const QString ignored = utf8.decode(f.read(kChunk));
    }
    const bool isUtf8 = !utf8.hasError();
    f.seek(0);
    if (isUtf8) return Encoding::Utf8;
    GbDecoder gb;
    QString ignored;
    bool valid = gb.ok();
    while (valid && !f.atEnd()) {
        const QByteArray chunk = f.read(kChunk);
        valid = gb.decode(chunk, f.atEnd(), &ignored);
    }
    if (!valid) Unreadable(path, QStringLiteral("文件编码不可识别"));
    f.seek(0);
    return Encoding::Gb;
}

// A plain decimal becomes a number, as a spreadsheet opening the file does; codes with
// leading zeros and numbers too long to keep exactly stay texts.
QVariant csvCell(const QString& field) {
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?(0|[1-9]\d{0,14})(\.\d+)?$)"));
    const QString t = field.trimmed();
    if (number.match(t).hasMatch() &&
        std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) <= 15)
        return QVariant(t.toDouble());
    return TextCell(field);
}

// The fields and lines of the text, handed on as the text comes in.
class CsvParser {
public:
    CsvParser(RowBuilder& rows, const QString& path) : rows_(rows), path_(path) {}

    // False when the sink wants no more.
    bool feed(const QString& text) {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (afterCr_) {
                afterCr_ = false;
                if (c == QLatin1Char('\n')) continue;
            }
            if (quoteSeen_) {
                // A quote inside quotes: doubled it is one quote, else the quoted part ends.
                quoteSeen_ = false;
                if (c == QLatin1Char('"')) {
                    add(c);
                    continue;
                }
                quoted_ = false;
            }
            if (quoted_) {
                if (c == QLatin1Char('"'))
                    quoteSeen_ = true;
                else
                    add(c);
            } else if (c == QLatin1Char('"')) {
                quoted_ = true;
                any_ = true;
            } else if (c == QLatin1Char(',')) {
                endField();
                any_ = true;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                afterCr_ = c == QLatin1Char('\r');
                if (!endRow()) return false;
            } else {
                add(c);
            }
        }
        return true;
    }
    bool finish() {
        if (quoteSeen_) quoted_ = false;
        if (any_ || col_ > 0 || !field_.isEmpty()) return endRow();
        return true;
    }

private:
    void add(QChar c) {
        if (field_.size() < kMostCellText) field_ += c;
    }
    void endField() {
        rows_.set(col_, csvCell(field_));
        field_.clear();
        ++col_;
    }
    bool endRow() {
        if (any_ || col_ > 0 || !field_.isEmpty()) endField();
        col_ = 0;
        any_ = false;
        return rows_.moveTo(++row_, path_);
    }

    RowBuilder& rows_;
    QString path_;
    QString field_;
    int row_ = 0;
    int col_ = 0;
    bool quoted_ = false, quoteSeen_ = false, any_ = false, afterCr_ = false;
};

}  // namespace

void StreamCsv(const QString& path, RowSink& sink) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Unreadable(path);
    const Encoding encoding = encodingOf(f, path);
    if (encoding == Encoding::Utf8WithMark) f.read(3);

    RowBuilder rows(sink);
    if (!rows.beginSheet(QFileInfo(path).completeBaseName()) || !rows.moveTo(0, path)) return;
    CsvParser parser(rows, path);
    QStringDecoder utf8(QStringDecoder::Utf8);
    GbDecoder gb;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(kChunk);
        QString text;
        if (encoding == Encoding::Gb) {
            if (!gb.decode(chunk, f.atEnd(), &text)) Unreadable(path, QStringLiteral("文件编码不可识别"));
        } else {
            text = utf8.decode(chunk);
        }
        if (!parser.feed(text)) return;
    }
    if (parser.finish()) rows.endSheet();
}

}  // namespace excel::detail
