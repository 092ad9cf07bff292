/*
 * Converts the template model to and from XML, and helps the designer name and place new parts.
 * The kind tables at the top tie each enum value to its XML name, so that fromXml and toXml use
 * the same words. Reading goes from fromXml to readBand to readObject, and each step must leave
 * the reader at the end tag of its own element, or the loop above it loses its place. Writing
 * mirrors this through writeObject and leaves out many values that equal a default, so a default
 * changed on the reading side changes the meaning of saved files.
 */
#include "platform/report/report_template.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace report {

namespace {

// One row per enum value. The name goes into files and is matched again on reading, so changing it
// makes saved templates unreadable in that part; caption and prefix can change freely as far as
// the files go.
template <typename Kind>
struct KindInfo {
    Kind kind;
    const char* name;     // in the XML
    const char* caption;  // for the operator
    const char* prefix;   // of new names
};

// Rows are found by their kind, not by position, so the order may differ from the enum: here the
// group header stands before the master data. AllBandKinds() hands the kinds out in this order.
const KindInfo<BandKind> kBandKinds[] = {
    {BandKind::ReportTitle, "reportTitle", "报表标题", "ReportTitle"},
    {BandKind::PageHeader, "pageHeader", "页眉", "PageHeader"},
    {BandKind::ColumnHeader, "columnHeader", "栏目标题", "ColumnHeader"},
    {BandKind::GroupHeader, "groupHeader", "分组头", "GroupHeader"},
    {BandKind::MasterData, "masterData", "主数据", "MasterData"},
    {BandKind::GroupFooter, "groupFooter", "分组尾", "GroupFooter"},
    {BandKind::Summary, "summary", "报表合计", "Summary"},
    {BandKind::PageFooter, "pageFooter", "页脚", "PageFooter"},
};

const KindInfo<ObjectKind> kObjectKinds[] = {
    {ObjectKind::Text, "text", "文本", "Memo"},          {ObjectKind::Line, "line", "线条", "Line"},
    {ObjectKind::Rectangle, "rect", "矩形", "Shape"},    {ObjectKind::Picture, "picture", "图片", "Picture"},
    {ObjectKind::Barcode, "barcode", "条码", "Barcode"},
};

// A kind without a row yields the first row, so a new enum value needs a row of its own to keep
// its name in the file.
template <typename Kind, size_t N>
const KindInfo<Kind>& infoOf(const KindInfo<Kind> (&table)[N], Kind kind) {
    for (const auto& k : table)
        if (k.kind == kind) return k;
    return table[0];
}

// Indexed by the value of BarcodeType, so the order must match the enum. A new type needs a name
// here and a higher bound in the loop of readObject.
const char* const kBarcodeNames[] = {"ean13", "ean8", "code128", "qr"};

// Lengths are kept to a hundredth of a millimetre.
QString num(double v) {
    // Two decimals guarantee a point, which stops the loop below: 12.50 becomes "12.5", and 100.00
    // becomes "100." and then "100", keeping its own zeros.
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    // A tiny negative such as -0.001 is rounded to "-0.00" and trimmed to "-0", which is written
    // as plain 0.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

double numAttr(const QXmlStreamAttributes& a, const char* name, double def) {
    const QString v = a.value(QLatin1String(name)).toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

// The default covers a missing or empty attribute. Other than "1" and "true" in any case, a value
// that is present means false, so "0" can switch off a setting whose default is true.
bool boolAttr(const QXmlStreamAttributes& a, const char* name, bool def) {
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty()) return def;
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString strAttr(const QXmlStreamAttributes& a, const char* name) {
    return a.value(QLatin1String(name)).toString();
}

// Missing and unreadable colours both give the default. For a fill the caller passes an invalid
// colour, which the model takes as transparent.
QColor colorAttr(const QXmlStreamAttributes& a, const char* name, const QColor& def) {
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty()) return def;
    const QColor c(v);
    return c.isValid() ? c : def;
}

// Opaque red is written as "#ff0000"; with an alpha of 128 it becomes "#80ff0000", so transparency
// survives a round trip.
QString colorText(const QColor& c) {
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Reads the attributes of every kind without looking at the kind; those that are absent take a
// default. Missing position and size become 0, not the 30 by 6 of a new ReportObject.
void readObject(QXmlStreamReader& xml, ObjectKind kind, Band& band) {
    // Copied before the body is read, because reading moves the reader on and its attributes are
    // then gone.
    const QXmlStreamAttributes a = xml.attributes();
    ReportObject o;
    o.kind = kind;
    o.name = strAttr(a, "name");
    o.left = numAttr(a, "left", 0);
    o.top = numAttr(a, "top", 0);
    o.width = numAttr(a, "width", 0);
    o.height = numAttr(a, "height", 0);
    o.font.family = a.hasAttribute(QLatin1String("font")) ? strAttr(a, "font") : o.font.family;
    o.font.size = numAttr(a, "size", o.font.size);
    o.font.bold = boolAttr(a, "bold", false);
    o.font.italic = boolAttr(a, "italic", false);
    o.font.underline = boolAttr(a, "underline", false);
    o.font.color = colorAttr(a, "color", Qt::black);
    // Words that are not recognised fall back here to left, for the vertical position to center,
    // and for the format to none.
    const QString h = strAttr(a, "halign");
    o.hAlign = h == QLatin1String("center")  ? HAlign::Center
               : h == QLatin1String("right") ? HAlign::Right
                                             : HAlign::Left;
    const QString v = strAttr(a, "valign");
    o.vAlign = v == QLatin1String("top")      ? VAlign::Top
               : v == QLatin1String("bottom") ? VAlign::Bottom
                                              : VAlign::Center;
    o.wordWrap = boolAttr(a, "wrap", false);
    o.stretch = boolAttr(a, "stretch", false);
    const QString f = strAttr(a, "format");
    o.format = f == QLatin1String("number") ? FormatKind::Number
               : f == QLatin1String("date") ? FormatKind::Date
                                            : FormatKind::None;
    o.formatPattern = strAttr(a, "pattern");
    // One letter per side in any order: "lb" draws the left and bottom lines.
    const QString frame = strAttr(a, "frame");
    o.frame.left = frame.contains(QLatin1Char('l'));
    o.frame.top = frame.contains(QLatin1Char('t'));
    o.frame.right = frame.contains(QLatin1Char('r'));
    o.frame.bottom = frame.contains(QLatin1Char('b'));
    o.frame.width = numAttr(a, "frameWidth", o.frame.width);
    o.frame.color = colorAttr(a, "frameColor", Qt::black);
    o.fill = colorAttr(a, "fill", QColor());
    o.lineWidth = numAttr(a, "lineWidth", o.lineWidth);
    o.lineColor = colorAttr(a, "lineColor", Qt::black);
    o.keepAspect = boolAttr(a, "keepAspect", true);
    // Meant for pictures, whose text is the file name. For the other kinds the element's body
    // replaces it further down.
    o.text = strAttr(a, "file");
    const QString type = strAttr(a, "type");
    // An unknown type matches no name and leaves the default, Ean13.
    for (int i = 0; i < 4; ++i)
        if (type == QLatin1String(kBarcodeNames[i])) o.barcodeType = static_cast<BarcodeType>(i);
    o.showText = boolAttr(a, "showText", true);

    // Reads up to the object's own end tag, skipping child elements, so that readBand goes on with
    // the next object.
    const QString body = xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (kind == ObjectKind::Picture) {
        // The body of a picture is a PNG in base64. Without a body the image stays null and the
        // file name alone counts.
        if (!body.trimmed().isEmpty())
            o.image.loadFromData(QByteArray::fromBase64(body.trimmed().toLatin1()), "PNG");
    } else {
        o.text = body;
    }
    band.objects.push_back(std::move(o));
}

// Reads one band with its objects and appends it, so the order in the file becomes the order in
// the template.
void readBand(QXmlStreamReader& xml, Template& t) {
    const QXmlStreamAttributes a = xml.attributes();
    Band b;
    const QString kind = strAttr(a, "kind");
    // Notes whether the kind was recognised; b.kind alone cannot tell, as it starts out as
    // MasterData.
    bool known = false;
    for (const auto& k : kBandKinds)
        if (kind == QLatin1String(k.name)) {
            b.kind = k.kind;
            known = true;
        }
    b.name = strAttr(a, "name");
    b.height = numAttr(a, "height", b.height);
    b.dataSet = strAttr(a, "dataset");
    b.condition = strAttr(a, "condition");
    b.startNewPage = boolAttr(a, "startNewPage", false);
    // At least one column: "0" and "-2" give 1, while "2.7" is cut to 2.
    b.columns = std::max(1, static_cast<int>(numAttr(a, "columns", 1)));
    b.columnGap = numAttr(a, "columnGap", 0);
    while (xml.readNextStartElement()) {
        bool matched = false;
        for (const auto& k : kObjectKinds)
            if (xml.name() == QLatin1String(k.name)) {
                readObject(xml, k.kind, b);
                matched = true;
                break;
            }
        // An unknown element is passed over with all it contains, so the objects after it are
        // still read.
        if (!matched) xml.skipCurrentElement();
    }
    // A band of unknown kind is dropped only now, after its children were consumed, so that the
    // reader stands at its end and the next band can follow.
    if (known) t.bands.push_back(std::move(b));
}

// Writes the attributes that matter to the kind. QXmlStreamWriter takes attributes only before the
// element's content, so the body, text or image, has to come last within each kind.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    w.writeStartElement(ObjectKindName(o.kind));
    w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("left"), num(o.left));
    w.writeAttribute(QStringLiteral("top"), num(o.top));
    w.writeAttribute(QStringLiteral("width"), num(o.width));
    w.writeAttribute(QStringLiteral("height"), num(o.height));
    const bool hasText = o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode;
    if (hasText) {
        w.writeAttribute(QStringLiteral("font"), o.font.family);
        w.writeAttribute(QStringLiteral("size"), num(o.font.size));
        // The flags are written when set, since readObject takes a missing one as false. Black is
        // left out for the same reason.
        if (o.font.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.font.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.font.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (o.font.color != QColor(Qt::black))
            w.writeAttribute(QStringLiteral("color"), colorText(o.font.color));
    }
    if (o.kind == ObjectKind::Text) {
        // Both arrays are indexed by the enum value and must keep the order of HAlign and VAlign.
        static const char* const h[] = {"left", "center", "right"};
        static const char* const v[] = {"top", "center", "bottom"};
        w.writeAttribute(QStringLiteral("halign"), QLatin1String(h[static_cast<int>(o.hAlign)]));
        w.writeAttribute(QStringLiteral("valign"), QLatin1String(v[static_cast<int>(o.vAlign)]));
        if (o.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        if (o.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
        if (o.format != FormatKind::None) {
            w.writeAttribute(QStringLiteral("format"), o.format == FormatKind::Number
                                                           ? QStringLiteral("number")
                                                           : QStringLiteral("date"));
            w.writeAttribute(QStringLiteral("pattern"), o.formatPattern);
        }
    }
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Picture || o.kind == ObjectKind::Barcode) {
        // Without a side there is no frame to describe. Left and bottom together give "lb", the
        // form readObject takes apart.
        if (o.frame.any()) {
            QString f;
            if (o.frame.left) f += QLatin1Char('l');
            if (o.frame.top) f += QLatin1Char('t');
            if (o.frame.right) f += QLatin1Char('r');
            if (o.frame.bottom) f += QLatin1Char('b');
            w.writeAttribute(QStringLiteral("frame"), f);
            w.writeAttribute(QStringLiteral("frameWidth"), num(o.frame.width));
            if (o.frame.color != QColor(Qt::black))
                w.writeAttribute(QStringLiteral("frameColor"), colorText(o.frame.color));
        }
    }
    // An invalid fill means transparent and is expressed by leaving the attribute out.
    if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::Rectangle) && o.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorText(o.fill));
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle) {
        w.writeAttribute(QStringLiteral("lineWidth"), num(o.lineWidth));
        if (o.lineColor != QColor(Qt::black))
            w.writeAttribute(QStringLiteral("lineColor"), colorText(o.lineColor));
    }
    if (o.kind == ObjectKind::Picture) {
        if (!o.text.isEmpty()) w.writeAttribute(QStringLiteral("file"), o.text);
        // Written for both values, because a missing keepAspect reads as true and a false would be
        // lost. The same holds for showText of a barcode.
        w.writeAttribute(QStringLiteral("keepAspect"),
                         o.keepAspect ? QStringLiteral("1") : QStringLiteral("0"));
        // The image is encoded as PNG in memory, then as base64, since raw bytes cannot stand in
        // XML text.
        if (!o.image.isNull()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            o.image.save(&buf, "PNG");
            w.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
    }
    if (o.kind == ObjectKind::Barcode) {
        w.writeAttribute(QStringLiteral("type"), BarcodeTypeName(o.barcodeType));
        w.writeAttribute(QStringLiteral("showText"), o.showText ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (hasText) w.writeCharacters(o.text);
    w.writeEndElement();
}

}  // namespace

QString BandKindName(BandKind kind) {
    return QLatin1String(infoOf(kBandKinds, kind).name);
}
// Captions hold Chinese text and are decoded as UTF-8; the XML names and prefixes are plain ASCII,
// for which Latin-1 is enough.
QString BandKindCaption(BandKind kind) {
    return QString::fromUtf8(infoOf(kBandKinds, kind).caption);
}
QString BandNamePrefix(BandKind kind) {
    return QLatin1String(infoOf(kBandKinds, kind).prefix);
}
QString ObjectKindName(ObjectKind kind) {
    return QLatin1String(infoOf(kObjectKinds, kind).name);
}
QString ObjectKindCaption(ObjectKind kind) {
    return QString::fromUtf8(infoOf(kObjectKinds, kind).caption);
}
QString ObjectNamePrefix(ObjectKind kind) {
    return QLatin1String(infoOf(kObjectKinds, kind).prefix);
}

// Indexes the table without a range check, so the type must be one of the four enum values.
QString BarcodeTypeName(BarcodeType type) {
    return QLatin1String(kBarcodeNames[static_cast<int>(type)]);
}

// Built from the table on the first call and kept for the life of the program, so callers may hold
// on to the reference.
const std::vector<BandKind>& AllBandKinds() {
    static const std::vector<BandKind> kinds = [] {
        std::vector<BandKind> v;
        for (const auto& k : kBandKinds) v.push_back(k.kind);
        return v;
    }();
    return kinds;
}

// Starts from an empty template, so nothing of the old content mixes with the new.
bool Template::fromXml(const QByteArray& xml, QString* error) {
    *this = Template();
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("report")) {
        if (error) *error = QStringLiteral("不是报表模板文件");
        return false;
    }
    title = r.attributes().value(QLatin1String("title")).toString();
    // Ends at the end tag of the root or at a syntax error; hasError() below tells the two apart.
    while (r.readNextStartElement()) {
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            // Attributes that are missing keep the values of PageSetup, which is 210 by 297 with
            // margins of 10.
            page.width = numAttr(a, "width", page.width);
            page.height = numAttr(a, "height", page.height);
            page.landscape = strAttr(a, "orientation") == QLatin1String("landscape");
            page.marginLeft = numAttr(a, "left", page.marginLeft);
            page.marginTop = numAttr(a, "top", page.marginTop);
            page.marginRight = numAttr(a, "right", page.marginRight);
            page.marginBottom = numAttr(a, "bottom", page.marginBottom);
            page.endless = boolAttr(a, "endless", false);
            // Moves on to the end tag of this element. Without it the next readNextStartElement
            // would meet that end tag, return false and end the loop before the bands are read.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("variable")) {
            variables.push_back({strAttr(a, "name"), strAttr(a, "value")});
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("dataset")) {
            const QString fields = strAttr(a, "fields");
            // An empty string has to be caught here, since splitting it would give one field with
            // an empty name. "a,b" gives two fields.
            dataSets.push_back(
                {strAttr(a, "name"), fields.isEmpty() ? QStringList() : fields.split(QLatin1Char(','))});
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("band")) {
            readBand(r, *this);
        } else {
            // Unknown elements are ignored, not treated as an error.
            r.skipCurrentElement();
        }
    }
    // An error can turn up after several bands were read. They are thrown away, so a failed call
    // leaves an empty template and not a part of one.
    if (r.hasError()) {
        const QString msg =
            QStringLiteral("报表模板格式错误（第%1行）：%2").arg(r.lineNumber()).arg(r.errorString());
        *this = Template();
        if (error) *error = msg;
        return false;
    }
    return true;
}

// Writes the page first, then variables, data sets and bands, each list in its own order. fromXml
// accepts these elements in any sequence, but the order among the bands carries meaning and is
// kept.
QByteArray Template::toXml() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!title.isEmpty()) w.writeAttribute(QStringLiteral("title"), title);

    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(page.width));
    w.writeAttribute(QStringLiteral("height"), num(page.height));
    w.writeAttribute(QStringLiteral("orientation"),
                     page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(page.marginLeft));
    w.writeAttribute(QStringLiteral("top"), num(page.marginTop));
    w.writeAttribute(QStringLiteral("right"), num(page.marginRight));
    w.writeAttribute(QStringLiteral("bottom"), num(page.marginBottom));
    if (page.endless) w.writeAttribute(QStringLiteral("endless"), QStringLiteral("1"));
    w.writeEndElement();

    for (const Variable& v : variables) {
        w.writeStartElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeAttribute(QStringLiteral("value"), v.value);
        w.writeEndElement();
    }
    for (const DataSetDecl& d : dataSets) {
        w.writeStartElement(QStringLiteral("dataset"));
        w.writeAttribute(QStringLiteral("name"), d.name);
        // The counterpart of the split at commas in fromXml; a data set without fields gives an
        // empty attribute, which reads back as an empty list.
        w.writeAttribute(QStringLiteral("fields"), d.fields.join(QLatin1Char(',')));
        w.writeEndElement();
    }
    for (const Band& b : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), BandKindName(b.kind));
        w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        // The data set and the columns are saved for master data alone, and the condition for
        // group headers alone. A single column is left out because the reader assumes 1.
        if (b.kind == BandKind::MasterData) {
            w.writeAttribute(QStringLiteral("dataset"), b.dataSet);
            if (b.columns > 1) {
                w.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
                w.writeAttribute(QStringLiteral("columnGap"), num(b.columnGap));
            }
        }
        if (b.kind == BandKind::GroupHeader) {
            w.writeAttribute(QStringLiteral("condition"), b.condition);
            if (b.startNewPage) w.writeAttribute(QStringLiteral("startNewPage"), QStringLiteral("1"));
        }
        for (const ReportObject& o : b.objects) writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Tries 1, 2, 3 and so on against bands and objects alike, ignoring case, and returns the first
// free name. Gaps are filled: with Memo1 and Memo3 taken, the result is Memo2.
QString Template::uniqueName(const QString& prefix) const {
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        bool used = false;
        for (const Band& b : bands) {
            if (b.name.compare(candidate, Qt::CaseInsensitive) == 0) used = true;
            for (const ReportObject& o : b.objects)
                if (o.name.compare(candidate, Qt::CaseInsensitive) == 0) used = true;
        }
        if (!used) return candidate;
    }
}

// Returns a position from 0 up to the number of bands, to insert before. It changes nothing itself
// and relies on the existing bands being in print order already.
int Template::insertionIndex(BandKind kind) const {
    const int n = static_cast<int>(bands.size());
    // Gives the index of the last band of the listed kinds, or -1 if there is none, so that adding
    // 1 yields the place after it or the very start.
    auto lastOf = [&](std::initializer_list<BandKind> kinds) {
        int idx = -1;
        for (int i = 0; i < n; ++i)
            if (std::find(kinds.begin(), kinds.end(), bands[i].kind) != kinds.end()) idx = i;
        return idx;
    };
    switch (kind) {
        case BandKind::ReportTitle:
            return lastOf({BandKind::ReportTitle}) + 1;
        case BandKind::PageHeader:
            return lastOf({BandKind::ReportTitle, BandKind::PageHeader}) + 1;
        case BandKind::ColumnHeader:
            return lastOf({BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader}) + 1;
        case BandKind::MasterData:
        case BandKind::GroupHeader: {
            // A new data band follows the last section; a new group header wraps the last section's groups.
            const int master = lastOf({BandKind::MasterData});
            if (kind == BandKind::GroupHeader && master >= 0) {
                // Walks back from the last data band over the headers directly above it, making
                // the new header the outermost. For page header, group header, master data, it
                // goes from 2 to 1 and returns 1.
                int i = master;
                while (i > 0 && bands[i - 1].kind == BandKind::GroupHeader) --i;
                return i;
            }
            // Also reached by a group header while there is no data band yet. With group header,
            // master data, group footer and summary, a new data band gets index 3, after the
            // footer and before the summary.
            int i = lastOf({BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                            BandKind::GroupHeader, BandKind::MasterData, BandKind::GroupFooter}) +
                    1;
            return i;
        }
        case BandKind::GroupFooter: {
            const int master = lastOf({BandKind::MasterData});
            // Without a data band to follow, the footer goes after the headings and any group
            // bands.
            if (master < 0)
                return lastOf({BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                               BandKind::GroupHeader, BandKind::GroupFooter}) +
                       1;
            // Passes the footers directly below the last data band, so the new one becomes the
            // outermost, mirroring the new header above. With master data at 1 and a footer at 2,
            // it returns 3.
            int i = master + 1;
            while (i < n && bands[i].kind == BandKind::GroupFooter) ++i;
            return i;
        }
        case BandKind::Summary:
            return lastOf({BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                           BandKind::GroupHeader, BandKind::MasterData, BandKind::GroupFooter,
                           BandKind::Summary}) +
                   1;
        case BandKind::PageFooter:
            return n;
    }
    return n;
}

}  // namespace report
