// The xlsx format: a zip of XML parts, read with libzip and QXmlStreamReader.

#include "platform/excel/reader_parts.h"

#include <zip.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace excel::detail {

namespace {

const QString kBadFormat = QStringLiteral("文件格式不正确");

class ZipReader {
public:
    explicit ZipReader(const QString& path) : path_(path) {
        int err = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!za_) Unreadable(path, kBadFormat);
    }
    ~ZipReader() { zip_discard(za_); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The part's bytes, or nothing when the package has no such part.
    std::optional<QByteArray> read(const QString& name) {
        zip_file_t* f = open(name);
        if (!f) return std::nullopt;
        QByteArray data;
        char buf[65536];
        zip_int64_t got;
        while ((got = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<qsizetype>(got));
        zip_fclose(f);
        if (got < 0) Unreadable(path_, kBadFormat);
        return data;
    }

    // The part opened to be read as it is unpacked, or nullptr when the package has no such part.
    zip_file_t* open(const QString& name) {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(za_, n.constData(), ZIP_FL_NOCASE);
        if (index < 0) return nullptr;
        zip_file_t* f = zip_fopen_index(za_, static_cast<zip_uint64_t>(index), 0);
        if (!f) Unreadable(path_, kBadFormat);
        return f;
    }

private:
    QString path_;
    zip_t* za_ = nullptr;
};

// The big parts of a workbook (its sheets and shared strings) are read by this scanner
// rather than a general XML reader: it walks the UTF-8 bytes as they are unpacked, a piece
// at a time, and decodes only the texts a cell keeps. A workbook of many rows is read several
// times faster so, and no part is ever held whole.
class XmlScanner {
public:
    enum class Kind { Open, Close, Empty };
    struct Tag {
        Kind kind = Kind::Open;
        QByteArray name;   // without its namespace prefix
        QByteArray attrs;  // the raw attributes
        bool is(const char* local) const { return name == local; }
    };

    XmlScanner(zip_file_t* file, const QString& path) : file_(file), path_(path) {}
    ~XmlScanner() { zip_fclose(file_); }
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    // Moves to the next tag; the character data before it is appended to `text` (entities
    // decoded, no further than a cell holds) unless it is null. False at the end of the part.
    bool next(Tag& tag, QByteArray* text) {
        for (;;) {
            const qsizetype lt = find('<', text);
            if (lt < 0) return false;
            pos_ = lt + 1;
            if (!ensure(2)) bad();
            const char c = buf_[pos_];
            if (c == '!') {
                if (startsWith("![CDATA[")) {
                    pos_ += 8;
                    const qsizetype endAt = findText("]]>");
                    if (text) appendRaw(*text, pos_, endAt);
                    pos_ = endAt + 3;
                } else {
                    pos_ = findText(startsWith("!--") ? "-->" : ">") + 1;
                }
                continue;
            }
            if (c == '?') {
                pos_ = findText("?>") + 2;
                continue;
            }
            const qsizetype gt = findText(">");
            const char* b = buf_.constData();
            qsizetype s = pos_, e = gt;
            tag.kind = Kind::Open;
            if (b[s] == '/') {
                tag.kind = Kind::Close;
                ++s;
            } else if (e > s && b[e - 1] == '/') {
                tag.kind = Kind::Empty;
                --e;
            }
            qsizetype n = s;
            while (n < e && !isSpace(b[n])) ++n;
            qsizetype local = s;
            for (qsizetype i = s; i < n; ++i)
                if (b[i] == ':') local = i + 1;
            tag.name = QByteArray(b + local, n - local);
            tag.attrs = QByteArray(b + n, e - n);
            pos_ = gt + 1;
            return true;
        }
    }

    // An attribute's value as written ("" when the tag has none).
    static QByteArray attribute(const Tag& tag, const char* name) {
        const QByteArray& a = tag.attrs;
        const qsizetype len = qsizetype(strlen(name));
        for (qsizetype i = 0; i < a.size();) {
            while (i < a.size() && isSpace(a[i])) ++i;
            const qsizetype nameStart = i;
            while (i < a.size() && a[i] != '=' && !isSpace(a[i])) ++i;
            const qsizetype nameEnd = i;
            while (i < a.size() && (isSpace(a[i]) || a[i] == '=')) ++i;
            if (i >= a.size()) break;
            const char quote = a[i];
            if (quote != '"' && quote != '\'') break;
            const qsizetype valueEnd = a.indexOf(quote, i + 1);
            if (valueEnd < 0) break;
            qsizetype local = nameStart;
            for (qsizetype k = nameStart; k < nameEnd; ++k)
                if (a[k] == ':') local = k + 1;
            if (nameEnd - local == len && memcmp(a.constData() + local, name, size_t(len)) == 0 &&
                local == nameStart)
                return a.mid(i + 1, valueEnd - i - 1);
            i = valueEnd + 1;
        }
        return {};
    }

    // Captured bytes as the text of a cell, no longer than a cell holds.
    static QString text(const QByteArray& bytes) {
        QString t = QString::fromUtf8(bytes);
        if (t.size() > kMostCellText) t.truncate(kMostCellText);
        return t;
    }

private:
    // Enough UTF-8 for the most characters a cell holds.
    static constexpr qsizetype kMostBytes = kMostCellText * 4;
    static constexpr qsizetype kPiece = 1 << 18;

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    [[noreturn]] void bad() const { Unreadable(path_, kBadFormat); }

    // Reads on until n bytes from pos_ are there; false when the part ends first.
    bool ensure(qsizetype n) {
        while (buf_.size() - pos_ < n) {
            if (end_) return false;
            if (pos_ > 0) {
                buf_.remove(0, pos_);
                pos_ = 0;
            }
            const qsizetype had = buf_.size();
            buf_.resize(had + kPiece);
            const zip_int64_t got = zip_fread(file_, buf_.data() + had, zip_uint64_t(kPiece));
            if (got < 0) bad();
            buf_.resize(had + qsizetype(got));
            if (got == 0) end_ = true;
            if (had == 0 && !started_) {
                started_ = true;
                // UTF-8 only, its mark allowed; a part in another encoding is no workbook's.
                if (buf_.startsWith("\xEF\xBB\xBF")) buf_.remove(0, 3);
                if (buf_.startsWith("\xFF\xFE") || buf_.startsWith("\xFE\xFF")) bad();
            }
        }
        return true;
    }
    bool startsWith(const char* s) {
        const qsizetype n = qsizetype(strlen(s));
        return ensure(n) && memcmp(buf_.constData() + pos_, s, size_t(n)) == 0;
    }
    // The position of the next c, the text before it passed to `text`; -1 at the end.
    qsizetype find(char c, QByteArray* text) {
        for (;;) {
            const char* b = buf_.constData();
            const void* at = memchr(b + pos_, c, size_t(buf_.size() - pos_));
            if (at) {
                const qsizetype stop = static_cast<const char*>(at) - b;
                take(text, stop);
                return stop;
            }
            // An entity cut by the end of the piece waits for its rest.
            qsizetype safe = buf_.size();
            const qsizetype amp = buf_.lastIndexOf('&');
            if (amp >= pos_ && safe - amp < 12 && buf_.indexOf(';', amp) < 0) safe = amp;
            take(text, safe);
            if (!ensure(buf_.size() - pos_ + 1)) {
                take(text, buf_.size());
                return -1;
            }
        }
    }
    void take(QByteArray* text, qsizetype stop) {
        if (text)
            appendDecoded(*text, stop);
        else
            pos_ = stop;
    }
    // The position of the next s; the end of the part before it is damage.
    qsizetype findText(const char* s) {
        const qsizetype n = qsizetype(strlen(s));
        qsizetype searched = 0;  // bytes after pos_ searched in vain
        for (;;) {
            const qsizetype at = buf_.indexOf(QByteArrayView(s, n), pos_ + searched);
            if (at >= 0) return at;
            searched = std::max<qsizetype>(0, buf_.size() - pos_ - n + 1);
            if (buf_.size() - pos_ > (1 << 24)) bad();  // no tag, comment or CDATA of ours is that long
            if (!ensure(buf_.size() - pos_ + 1)) bad();
        }
    }
    void appendRaw(QByteArray& text, qsizetype from, qsizetype to) const {
        const qsizetype room = kMostBytes - text.size();
        if (room > 0) text.append(buf_.constData() + from, std::min(room, to - from));
    }
    // Character data from pos_ to stop, entities decoded; pos_ moves on to stop.
    void appendDecoded(QByteArray& text, qsizetype stop) {
        while (pos_ < stop) {
            const char* b = buf_.constData();
            const void* amp = memchr(b + pos_, '&', size_t(stop - pos_));
            const qsizetype plainEnd = amp ? static_cast<const char*>(amp) - b : stop;
            appendRaw(text, pos_, plainEnd);
            pos_ = plainEnd;
            if (pos_ == stop) return;
            const void* semiAt = memchr(b + pos_, ';', size_t(std::min<qsizetype>(stop - pos_, 12)));
            if (!semiAt) {
                appendRaw(text, pos_, pos_ + 1);
                ++pos_;
                continue;
            }
            const qsizetype semi = static_cast<const char*>(semiAt) - b;
            const QByteArray name = buf_.mid(pos_ + 1, semi - pos_ - 1);
            QByteArray out;
            if (name == "lt")
                out = "<";
            else if (name == "gt")
                out = ">";
            else if (name == "amp")
                out = "&";
            else if (name == "quot")
                out = "\"";
            else if (name == "apos")
                out = "'";
            else if (name.startsWith('#')) {
                bool ok = false;
                const bool hex = name.startsWith("#x") || name.startsWith("#X");
                const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
                if (ok && code > 0 && code <= 0x10FFFF)
                    out = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
            }
            if (out.isEmpty()) out = buf_.mid(pos_, semi + 1 - pos_);
            if (text.size() < kMostBytes) text.append(out);
            pos_ = semi + 1;
        }
    }

    zip_file_t* file_;
    QString path_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool end_ = false;
    bool started_ = false;
};

struct Relation {
    QString type;
    QString target;  // full part name inside the package
};

// Part names are relative to the folder of the part that names them, or absolute from "/".
QString resolvePart(const QString& baseDir, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    const QString joined = baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target;
    return QDir::cleanPath(joined);
}

QString folderOf(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsPartOf(const QString& part) {
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + (slash < 0 ? QString() : QStringLiteral("/")) + QStringLiteral("_rels/") +
           part.mid(slash + 1) + QStringLiteral(".rels");
}

void checkXml(const QXmlStreamReader& x, const QString& path) {
    if (x.hasError()) Unreadable(path, kBadFormat);
}

QHash<QString, Relation> readRelations(ZipReader& zip, const QString& part, const QString& path) {
    QHash<QString, Relation> out;
    const auto bytes = zip.read(relsPartOf(part));
    if (!bytes) return out;
    const QString baseDir = folderOf(part);
    QXmlStreamReader x(*bytes);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
        out.insert(a.value(QLatin1String("Id")).toString(),
                   {a.value(QLatin1String("Type")).toString(),
                    resolvePart(baseDir, a.value(QLatin1String("Target")).toString())});
    }
    checkXml(x, path);
    return out;
}

std::optional<QString> partOfType(const QHash<QString, Relation>& rels, QLatin1String typeSuffix) {
    for (const Relation& r : rels)
        if (r.type.endsWith(typeSuffix)) return r.target;
    return std::nullopt;
}

// Excel writes control characters as _xHHHH_.
QString unescapeText(QString s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

// The shared strings of a workbook, kept end to end in one text: a workbook of many rows
// has hundreds of thousands of them.
class SharedStrings {
public:
    void append(const QString& s) {
        text_ += s;
        ends_.push_back(static_cast<qsizetype>(text_.size()));
    }
    qsizetype size() const { return static_cast<qsizetype>(ends_.size()); }
    QString at(qsizetype i) const {
        const qsizetype start = i == 0 ? 0 : ends_[static_cast<size_t>(i - 1)];
        return text_.mid(start, ends_[static_cast<size_t>(i)] - start);
    }
    void squeeze() {
        text_.squeeze();
        ends_.shrink_to_fit();
    }

private:
    QString text_;
    std::vector<qsizetype> ends_;
};

// Collects the text of a shared or an inline string: the t elements of its runs, without
// those of its phonetic guides.
class RichText {
public:
    // The text before this tag goes here, or nowhere.
    QByteArray* sink() { return inText_ && guides_ == 0 ? &bytes_ : nullptr; }
    void tag(const XmlScanner::Tag& t) {
        if (t.is("rPh")) {
            if (t.kind == XmlScanner::Kind::Open) ++guides_;
            if (t.kind == XmlScanner::Kind::Close) --guides_;
        } else if (t.is("t")) {
            inText_ = t.kind == XmlScanner::Kind::Open;
        }
    }
    QString take() {
        const QString text = unescapeText(XmlScanner::text(bytes_));
        bytes_.clear();
        inText_ = false;
        guides_ = 0;
        return text;
    }

private:
    QByteArray bytes_;
    bool inText_ = false;
    int guides_ = 0;
};

SharedStrings readSharedStrings(ZipReader& zip, const std::optional<QString>& part, const QString& path) {
    SharedStrings out;
    if (!part) return out;
    zip_file_t* file = zip.open(*part);
    if (!file) return out;
    XmlScanner x(file, path);
    XmlScanner::Tag tag;
    RichText text;
    bool inItem = false;
    while (x.next(tag, inItem ? text.sink() : nullptr)) {
        if (tag.is("si")) {
            if (tag.kind == XmlScanner::Kind::Open) inItem = true;
            if (tag.kind != XmlScanner::Kind::Open) {
                out.append(text.take());
                inItem = false;
            }
        } else if (inItem) {
            text.tag(tag);
        }
    }
    out.squeeze();
    return out;
}

// The date kind of each cell style (the s attribute of a cell).
QList<DateKind> readStyleKinds(ZipReader& zip, const std::optional<QString>& part, const QString& path) {
    QList<DateKind> kinds;
    if (!part) return kinds;
    const auto bytes = zip.read(*part);
    if (!bytes) return kinds;
    QHash<int, QString> custom;
    QList<int> xfFormats;
    bool inCellXfs = false;
    QXmlStreamReader x(*bytes);
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = x.attributes();
            if (x.name() == QLatin1String("numFmt"))
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              a.value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                xfFormats << a.value(QLatin1String("numFmtId")).toInt();
        } else if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    checkXml(x, path);
    for (int id : xfFormats) {
        const auto it = custom.constFind(id);
        kinds << (it != custom.constEnd() ? DateKindOfFormat(*it) : DateKindOfBuiltin(id));
    }
    return kinds;
}

// "B12" -> row 11, column 1; false when the text is no cell reference.
bool parseRef(QStringView ref, int& row, int& col) {
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < 'A' || ch > 'Z') return false;
        c = c * 26 + (ch - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0) return false;
    const int digits = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > 1048576) return false;
        ++i;
    }
    if (i == digits || i != ref.size() || r == 0) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

struct SheetContext {
    const SharedStrings& shared;
    const QList<DateKind>& styles;
    bool date1904;
};

QVariant cellValue(const QString& type, const QString& raw, const QString& inlineText, int style,
                   const SheetContext& ctx) {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = raw.toInt(&ok);
        return ok && i >= 0 && i < ctx.shared.size() ? TextCell(ctx.shared.at(i)) : QVariant();
    }
    if (type == QLatin1String("inlineStr")) return TextCell(inlineText);
    if (type == QLatin1String("str") || type == QLatin1String("e")) return TextCell(unescapeText(raw));
    // Booleans read as 1 and 0, as the old format gives them.
    if (type == QLatin1String("b"))
        return raw.isEmpty() ? QVariant() : QVariant(raw.trimmed() == QLatin1String("1") ? 1.0 : 0.0);
    if (type == QLatin1String("d")) {
        const QDateTime dt = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
        if (!dt.isValid()) return TextCell(raw);
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (raw.isEmpty()) return QVariant();
    bool ok = false;
    const double v = raw.trimmed().toDouble(&ok);
    // "inf" or "NaN" in a number cell stays text: no reader may take it for a number, nor may a
    // table turn a NaN into an empty cell.
    if (!ok || !std::isfinite(v)) return TextCell(raw);
    const DateKind kind = style >= 0 && style < ctx.styles.size() ? ctx.styles[style] : DateKind::None;
    if (kind != DateKind::None && v >= 0) return SerialDateText(v, kind, ctx.date1904);
    return QVariant(v);
}

// Reads a cell from its start tag to its end into the row; false when the sink wants no
// more rows.
bool readCell(XmlScanner& x, const XmlScanner::Tag& start, RowBuilder& rows, int& row, int& col,
              const SheetContext& ctx, const QString& path) {
    int r = row, c = col + 1;
    const QByteArray ref = XmlScanner::attribute(start, "r");
    if (!ref.isEmpty() && !parseRef(QString::fromLatin1(ref), r, c)) Unreadable(path, kBadFormat);
    // A reference names the cell's row, as it does its column.
    if (r != row && !rows.moveTo(row = r, path)) return false;
    col = c;
    const QString type = QString::fromLatin1(XmlScanner::attribute(start, "t"));
    const QByteArray styleText = XmlScanner::attribute(start, "s");
    const int style = styleText.isEmpty() ? 0 : styleText.toInt();
    QByteArray value;
    RichText inlineText;
    bool inValue = false, inInline = false;
    XmlScanner::Tag tag;
    while (start.kind == XmlScanner::Kind::Open && x.next(tag, inValue    ? &value
                                                               : inInline ? inlineText.sink()
                                                                          : nullptr)) {
        if (tag.is("c") && tag.kind == XmlScanner::Kind::Close) break;
        if (tag.is("v"))
            inValue = tag.kind == XmlScanner::Kind::Open;
        else if (tag.is("is"))
            inInline = tag.kind == XmlScanner::Kind::Open;
        else if (inInline)
            inlineText.tag(tag);
    }
    rows.set(c, cellValue(type, XmlScanner::text(value), inlineText.take(), style, ctx));
    return true;
}

// Hands the rows of one sheet part to the builder as they are read; false when the sink
// wants no more.
bool readSheet(XmlScanner& x, RowBuilder& rows, const SheetContext& ctx, const QString& path) {
    int row = -1, col = -1;
    XmlScanner::Tag tag;
    while (x.next(tag, nullptr)) {
        if (tag.kind == XmlScanner::Kind::Close) continue;
        if (tag.is("dimension")) {
            // "A1:Q200001": the last column used.
            const QString ref = QString::fromLatin1(XmlScanner::attribute(tag, "ref"));
            int r = 0, c = 0;
            if (parseRef(QStringView(ref).mid(ref.indexOf(QLatin1Char(':')) + 1), r, c)) rows.width(c + 1);
        } else if (tag.is("row")) {
            const QByteArray r = XmlScanner::attribute(tag, "r");
            bool ok = false;
            const int n = r.toInt(&ok);
            if (!r.isEmpty() && (!ok || n < 1 || n > 1048576)) Unreadable(path, kBadFormat);
            row = r.isEmpty() ? row + 1 : n - 1;
            col = -1;
            if (!rows.moveTo(row, path)) return false;
        } else if (tag.is("c")) {
            if (row < 0 && !rows.moveTo(row = 0, path)) return false;
            if (!readCell(x, tag, rows, row, col, ctx, path)) return false;
        }
    }
    return rows.endSheet();
}

}  // namespace

void StreamXlsx(const QString& path, RowSink& sink) {
    ZipReader zip(path);
    const auto rootRels = readRelations(zip, QString(), path);
    const QString workbookPart =
        partOfType(rootRels, QLatin1String("/officeDocument")).value_or(QStringLiteral("xl/workbook.xml"));
    const auto workbookXml = zip.read(workbookPart);
    if (!workbookXml) Unreadable(path, kBadFormat);
    const auto rels = readRelations(zip, workbookPart, path);
    const QString baseDir = folderOf(workbookPart);

    struct SheetRef {
        QString name;
        QString part;
    };
    QList<SheetRef> refs;
    bool date1904 = false;
    QXmlStreamReader x(*workbookXml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            QString id;
            for (const auto& attr : a)
                if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                    id = attr.value().toString();
            const auto rel = rels.constFind(id);
            if (rel != rels.constEnd() && rel->type.endsWith(QLatin1String("chartsheet"))) continue;
            const QString part =
                rel != rels.constEnd()
                    ? rel->target
                    : resolvePart(baseDir, QStringLiteral("worksheets/sheet%1.xml").arg(refs.size() + 1));
            refs.append({a.value(QLatin1String("name")).toString(), part});
        }
    }
    checkXml(x, path);

    const SharedStrings shared =
        readSharedStrings(zip,
                          partOfType(rels, QLatin1String("/sharedStrings"))
                              .value_or(resolvePart(baseDir, QStringLiteral("sharedStrings.xml"))),
                          path);
    const QList<DateKind> styles =
        readStyleKinds(zip,
                       partOfType(rels, QLatin1String("/styles"))
                           .value_or(resolvePart(baseDir, QStringLiteral("styles.xml"))),
                       path);
    const SheetContext ctx{shared, styles, date1904};

    RowBuilder rows(sink);
    for (const SheetRef& ref : refs) {
        zip_file_t* file = zip.open(ref.part);
        if (!file) Unreadable(path, kBadFormat);
        XmlScanner x(file, path);
        if (!rows.beginSheet(ref.name)) return;
        if (!readSheet(x, rows, ctx, path)) return;
    }
}

}  // namespace excel::detail
