/*
 * Builds in code the template of the printed goods list: a title, a header row, one line per goods
 * and a closing line with totals. A single table of columns produces both the header and the data
 * cells, so the two stay aligned. The template holds only layout and expressions; the caller
 * supplies the rows as data set Q_Goods and the class name as variable goodsclass.
 */
#include "masterdata/goods_list_report.h"

namespace {

// Makes a text object at the top edge of its band. Objects for a lower line get their top set
// afterwards by the caller.
report::ReportObject text(const QString& name, double left, double width, const QString& content,
                          double height = 6, report::HAlign align = report::HAlign::Left, double size = 9,
                          bool framed = false) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.name = name;
    o.left = left;
    o.top = 0;
    o.width = width;
    o.height = height;
    o.text = content;
    o.hAlign = align;
    o.font.size = size;
    if (framed) o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
    return o;
}

// One printed column: its heading, the expression for its cells, its width and the alignment of
// its cells. Headings are centred whatever the alignment says.
struct Column {
    const char* caption;
    const char* content;
    double width;
    report::HAlign align;
};

}  // namespace

report::Template GoodsListReportTemplate() {
    using report::HAlign;
    report::Template t;
    t.title = QStringLiteral("商品基本信息");
    t.page.landscape = true;
    // Lists the fields that the expressions below use. A column added to the table with a new
    // field needs that field here as well.
    t.dataSets.push_back({QStringLiteral("Q_Goods"),
                          {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gc_name"),
                           QStringLiteral("dw_name"), QStringLiteral("g_jj"), QStringLiteral("g_sj"),
                           QStringLiteral("g_kc"), QStringLiteral("gg_name"), QStringLiteral("color_name"),
                           QStringLiteral("g_sccs"), QStringLiteral("g_bz")}});
    // The default is an empty text literal, which the caller replaces with the name of the class.
    t.variables.push_back({QStringLiteral("goodsclass"), QStringLiteral("''")});

    // The widths add up to 267, which keeps the table inside the 277 of the title.
    const Column cols[] = {
        {"序号", "[Line#]", 12, HAlign::Center},
        {"商品编号", "[Q_Goods.\"g_sn\"]", 24, HAlign::Left},
        {"商品名称", "[Q_Goods.\"g_name\"]", 42, HAlign::Left},
        {"商品类别", "[Q_Goods.\"gc_name\"]", 24, HAlign::Left},
        {"单位", "[Q_Goods.\"dw_name\"]", 12, HAlign::Center},
        {"预设进价", "[Q_Goods.\"g_jj\"]", 20, HAlign::Right},
        {"预设售价", "[Q_Goods.\"g_sj\"]", 20, HAlign::Right},
        {"库存数量", "[Q_Goods.\"g_kc\"]", 20, HAlign::Right},
        {"规格型号", "[Q_Goods.\"gg_name\"]", 22, HAlign::Left},
        {"颜色", "[Q_Goods.\"color_name\"]", 14, HAlign::Left},
        {"生产厂商", "[Q_Goods.\"g_sccs\"]", 30, HAlign::Left},
        {"备注", "[Q_Goods.\"g_bz\"]", 27, HAlign::Left},
    };

    report::Band title;
    title.kind = report::BandKind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 20;
    report::ReportObject caption =
        text(QStringLiteral("Memo1"), 0, 277, QStringLiteral("商品基本信息"), 9, HAlign::Center, 16);
    caption.font.bold = true;
    title.objects.push_back(caption);
    report::ReportObject cls =
        text(QStringLiteral("Memo2"), 0, 140, QStringLiteral("商品类别：[goodsclass]"));
    // The second title line starts at 12, below the caption of height 9, and ends at 18, inside
    // the band's 20.
    cls.top = 12;
    title.objects.push_back(cls);
    report::ReportObject when =
        text(QStringLiteral("Memo3"), 140, 137, QStringLiteral("打印时间：[Date] [Time]"), 6, HAlign::Right);
    when.top = 12;
    title.objects.push_back(when);
    t.bands.push_back(title);

    report::Band header;
    header.kind = report::BandKind::ColumnHeader;
    header.name = QStringLiteral("ColumnHeader1");
    header.height = 7;
    report::Band data;
    data.kind = report::BandKind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.dataSet = QStringLiteral("Q_Goods");
    data.height = 6;
    double left = 0;
    // Each column takes two numbers, heading first: Memo10 and Memo11 for the line number, up to
    // Memo33 for the twelfth column. That keeps clear of Memo1 to Memo3 in the title and Memo90 to
    // Memo92 in the summary.
    int n = 10;
    for (const Column& c : cols) {
        report::ReportObject h = text(QStringLiteral("Memo%1").arg(n++), left, c.width,
                                      QString::fromUtf8(c.caption), 7, HAlign::Center, 9, true);
        h.font.bold = true;
        header.objects.push_back(h);
        report::ReportObject d = text(QStringLiteral("Memo%1").arg(n++), left, c.width,
                                      QString::fromUtf8(c.content), 6, c.align, 9, true);
        // Right alignment marks the numeric columns, here the two prices and the stock, and gives
        // them two decimals.
        if (c.align == HAlign::Right) {
            d.format = report::FormatKind::Number;
            d.formatPattern = QStringLiteral("#,##0.00");
        }
        data.objects.push_back(d);
        left += c.width;
    }
    t.bands.push_back(header);
    t.bands.push_back(data);

    report::Band summary;
    summary.kind = report::BandKind::Summary;
    summary.name = QStringLiteral("ReportSummary1");
    summary.height = 8;
    summary.objects.push_back(
        text(QStringLiteral("Memo90"), 0, 12, QStringLiteral("合计"), 7, HAlign::Center, 9, true));
    // Spans the code, name and class columns: 24 + 42 + 24 = 90, starting after the 12 of the line
    // number.
    summary.objects.push_back(text(QStringLiteral("Memo91"), 12, 90,
                                   QStringLiteral("商品数：[COUNT(MasterData1)]"), 7, HAlign::Left, 9, true));
    // The position is fixed at 154, the left edge of the stock column: 12 + 24 + 42 + 24 + 12 + 20
    // + 20. If a width before that column changes, this number has to change with it, or the total
    // no longer stands under its column.
    report::ReportObject sum = text(QStringLiteral("Memo92"), 154, 20,
                                    QStringLiteral("[SUM(<Q_Goods.\"g_kc\">)]"), 7, HAlign::Right, 9, true);
    sum.format = report::FormatKind::Number;
    sum.formatPattern = QStringLiteral("#,##0.00");
    summary.objects.push_back(sum);
    t.bands.push_back(summary);
    return t;
}
