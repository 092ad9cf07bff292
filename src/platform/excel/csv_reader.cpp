// Comma-separated text, saved by spreadsheets as UTF-8 or as GBK.

#include "platform/excel/reader_parts.h"

#include <iconv.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace excel::detail {

namespace {

QString fromGbk(const QByteArray& bytes, bool* ok) {
    *ok = false;
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray out(bytes.size() * 2 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return {};
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    *ok = true;
    return QString::fromUtf8(out);
}

QString decode(QByteArray bytes, const QString& path) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    bool ok = false;
    const QString gbk = fromGbk(bytes, &ok);
    if (!ok) Unreadable(path, QStringLiteral("文件编码不可识别"));
    return gbk;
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

}  // namespace

QList<Sheet> ReadCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Unreadable(path);
    const QString text = decode(f.readAll(), path);

    Sheet sheet;
    sheet.name = QFileInfo(path).completeBaseName();
    int row = 0, col = 0;
    QString field;
    bool quoted = false, any = false;
    auto endField = [&] {
        SetCell(sheet, row, col, csvCell(field));
        field.clear();
        ++col;
    };
    auto endRow = [&] {
        if (any || col > 0 || !field.isEmpty()) endField();
        ++row;
        col = 0;
        any = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            endField();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            endRow();
        } else {
            field += c;
        }
    }
    if (any || col > 0 || !field.isEmpty()) endRow();
    return {sheet};
}

}  // namespace excel::detail
