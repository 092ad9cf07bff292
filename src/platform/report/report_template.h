#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

// The template model of our report files (report/*.fr3): a page and a list of bands
// holding objects. Every length is in millimetres, font sizes in points.
namespace report {

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    GroupHeader,
    GroupFooter,
    Summary,
    PageFooter
};
enum class ObjectKind { Text, Line, Rectangle, Picture, Barcode };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class FormatKind { None, Number, Date };
enum class BarcodeType { Ean13, Ean8, Code128, Qr };

QString BandKindName(BandKind kind);      // XML name: "masterData"
QString BandKindCaption(BandKind kind);   // operator's name: "主数据"
QString BandNamePrefix(BandKind kind);    // of new band names: "MasterData"
QString ObjectKindName(ObjectKind kind);  // XML element: "text"
QString ObjectKindCaption(ObjectKind kind);
QString ObjectNamePrefix(ObjectKind kind);  // "Memo"
QString BarcodeTypeName(BarcodeType type);  // "ean13"
const std::vector<BandKind>& AllBandKinds();

struct FontStyle {
    QString family = QStringLiteral("宋体");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const FontStyle&) const = default;
};

struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double left = 0;  // relative to the band
    double top = 0;
    double width = 30;
    double height = 6;

    // Text: literal text with [expressions]; barcode: its data; picture: an optional file (may hold
    // [expressions]).
    QString text;
    FontStyle font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wordWrap = false;
    bool stretch = false;  // the text grows downwards, and its band with it
    FormatKind format = FormatKind::None;
    QString formatPattern;  // number: "#,##0.00" or "%.2f"; date: "yyyy-MM-dd"
    Frame frame;
    QColor fill;  // invalid: transparent

    // Line and rectangle.
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;

    // Picture.
    QImage image;  // embedded; used when no file is given or the file cannot be read
    bool keepAspect = true;

    // Barcode.
    BarcodeType barcodeType = BarcodeType::Ean13;
    bool showText = true;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 8;
    QString dataSet;            // master data: the data set it repeats over
    QString condition;          // group header: rows with the same value form a group
    bool startNewPage = false;  // group header: each group begins a page
    int columns = 1;            // master data: rows laid across (labels)
    double columnGap = 0;
    std::vector<ReportObject> objects;
};

struct PageSetup {
    double width = 210;  // paper size as held upright
    double height = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    bool endless = false;  // roll paper: one page as long as its content

    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    double contentWidth() const { return size().width() - marginLeft - marginRight; }
};

struct Variable {
    QString name;
    QString value;  // an expression: '文字', 12.5, [other]
};

// A data set the template expects, with the fields the designer offers when none is bound.
struct DataSetDecl {
    QString name;
    QStringList fields;
};

class Template {
public:
    QString title;
    PageSetup page;
    std::vector<Variable> variables;
    std::vector<DataSetDecl> dataSets;
    std::vector<Band> bands;

    bool isEmpty() const { return bands.empty(); }

    // Reads our XML format; false and a message when the text is not a report template.
    bool fromXml(const QByteArray& xml, QString* error);
    QByteArray toXml() const;

    // A name not yet used by a band or object, from a prefix: "Memo" -> "Memo3".
    QString uniqueName(const QString& prefix) const;
    // Index at which a band of this kind belongs so that bands stay in print order.
    int insertionIndex(BandKind kind) const;
};

}  // namespace report
