// The xlsx format: a zip of XML parts, read with libzip and QXmlStreamReader.

#include "platform/excel/reader_parts.h"

#include <zip.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <optional>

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
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(za_, n.constData(), ZIP_FL_NOCASE);
        if (index < 0) return std::nullopt;
        zip_file_t* f = zip_fopen_index(za_, static_cast<zip_uint64_t>(index), 0);
        if (!f) Unreadable(path_, kBadFormat);
        QByteArray data;
        char buf[65536];
        zip_int64_t got;
        while ((got = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<qsizetype>(got));
        zip_fclose(f);
        if (got < 0) Unreadable(path_, kBadFormat);
        return data;
    }

    // The part as a device read as it is unpacked, or nothing when the package has no such part.
    std::unique_ptr<QIODevice> stream(const QString& name);

private:
    QString path_;
    zip_t* za_ = nullptr;
};

// A part of the package read as it is unpacked, never held whole.
class ZipPartDevice : public QIODevice {
public:
    explicit ZipPartDevice(zip_file_t* file) : file_(file) { open(QIODevice::ReadOnly); }
    ~ZipPartDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return end_ && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // A damaged part ends the data early: the XML reader then reports it unfinished.
        const zip_int64_t got = zip_fread(file_, data, static_cast<zip_uint64_t>(maxSize));
        if (got <= 0) end_ = true;
        return got < 0 ? -1 : got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    bool end_ = false;
};

std::unique_ptr<QIODevice> ZipReader::stream(const QString& name) {
    const QByteArray n = name.toUtf8();
    const zip_int64_t index = zip_name_locate(za_, n.constData(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    zip_file_t* f = zip_fopen_index(za_, static_cast<zip_uint64_t>(index), 0);
    if (!f) Unreadable(path_, kBadFormat);
    return std::make_unique<ZipPartDevice>(f);
}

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

// The text of a shared string or an inline string: its runs, without phonetic guides.
QString readRichText(QXmlStreamReader& x) {
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("t"))
                out += x.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (x.name() == QLatin1String("rPh"))
                x.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return unescapeText(out);
}

QStringList readSharedStrings(ZipReader& zip, const std::optional<QString>& part, const QString& path) {
    QStringList out;
    if (!part) return out;
    const auto device = zip.stream(*part);
    if (!device) return out;
    QXmlStreamReader x(device.get());
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            out << readRichText(x);
    }
    checkXml(x, path);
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
    const QStringList& shared;
    const QList<DateKind>& styles;
    bool date1904;
};

QVariant cellValue(const QString& type, const QString& raw, const QString& inlineText, int style,
                   const SheetContext& ctx) {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = raw.toInt(&ok);
        return ok && i >= 0 && i < ctx.shared.size() ? TextCell(ctx.shared[i]) : QVariant();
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

// False when the sink wants no more rows.
bool readCell(QXmlStreamReader& x, RowBuilder& rows, int& row, int& col, const SheetContext& ctx,
              const QString& path) {
    const auto a = x.attributes();
    int r = row, c = col + 1;
    const auto ref = a.value(QLatin1String("r"));
    if (!ref.isEmpty() && !parseRef(ref, r, c)) Unreadable(path, kBadFormat);
    // A reference names the cell's row, as it does its column.
    if (r != row && !rows.moveTo(row = r, path)) return false;
    col = c;
    const QString type = a.value(QLatin1String("t")).toString();
    const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : 0;
    QString raw, inlineText;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement) break;  // </c>
        if (token != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("v"))
            raw = x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.name() == QLatin1String("is"))
            inlineText = readRichText(x);
        else
            x.skipCurrentElement();  // formula, extensions
    }
    rows.set(c, cellValue(type, raw, inlineText, style, ctx));
    return true;
}

// Hands the rows of one sheet part to the builder as they are read; false when the sink
// wants no more.
bool readSheet(QIODevice& device, RowBuilder& rows, const SheetContext& ctx, const QString& path) {
    QXmlStreamReader x(&device);
    int row = -1, col = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            bool ok = false;
            const int n = r.toInt(&ok);
            if (!r.isEmpty() && (!ok || n < 1 || n > 1048576)) Unreadable(path, kBadFormat);
            row = r.isEmpty() ? row + 1 : n - 1;
            col = -1;
            if (!rows.moveTo(row, path)) return false;
        } else if (x.name() == QLatin1String("c")) {
            if (row < 0 && !rows.moveTo(row = 0, path)) return false;
            if (!readCell(x, rows, row, col, ctx, path)) return false;
        }
    }
    checkXml(x, path);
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

    const QStringList shared =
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
        const auto device = zip.stream(ref.part);
        if (!device) Unreadable(path, kBadFormat);
        if (!rows.beginSheet(ref.name)) return;
        if (!readSheet(*device, rows, ctx, path)) return;
    }
}

}  // namespace excel::detail
