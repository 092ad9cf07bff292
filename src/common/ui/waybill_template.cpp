/*
 * Builds the default waybill layout in code and forms the file name of a company's own layout. The
 * template is filled from the outside in: page, data set declaration, then one band with a text
 * object for each entry of a position table. The band is copied into the template last, once its
 * objects are complete.
 */
#include "common/ui/waybill_template.h"

#include "platform/report/report_template.h"

#include <QStringList>

report::Template DefaultWaybillTemplate() {
    report::Template t;
    t.title = QStringLiteral("快递单");
    t.page.width = 230;
    t.page.height = 127;
    t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 0;
    report::DataSetDecl ds;
    // The object texts below spell this name out again, so the two must change together.
    ds.name = QStringLiteral("frxDBDataset1");
    ds.fields = QStringList{"id",         "kd_dh",   "kg_sn",   "kd_rq",      "kd_zl",       "kd_je",
                            "kd_jjr",     "kd_src",  "kd_dwmc", "kd_address", "kd_tele",     "kd_mobile",
                            "kd_zip",     "kd_sjr",  "kd_dest", "kd_dwmc2",   "kd_address2", "kd_tele2",
                            "kd_mobile2", "kd_zip2", "kd_note", "gl_djh",     "a_name",      "kg_name"};
    t.dataSets.push_back(ds);
    report::Band band;
    band.kind = report::BandKind::MasterData;
    band.name = QStringLiteral("MasterData1");
    // As tall as the page without margins, so one record takes up one page.
    band.height = 127;
    band.dataSet = ds.name;
    // The sender on the left half, the receiver on the right: field, left, top, width, height.
    const struct {
        const char* field;
        double left, top, width, height;
    } fields[] = {
        {"kd_jjr", 22, 35, 40, 7},      {"kd_src", 70, 35, 35, 7},        {"kd_dwmc", 22, 43, 85, 7},
        {"kd_address", 22, 51, 85, 14}, {"kd_tele", 22, 67, 40, 7},       {"kd_mobile", 67, 67, 40, 7},
        {"kd_zip", 22, 75, 30, 7},      {"kd_sjr", 120, 35, 40, 7},       {"kd_dest", 168, 35, 35, 7},
        {"kd_dwmc2", 120, 43, 85, 7},   {"kd_address2", 120, 51, 85, 14}, {"kd_tele2", 120, 67, 40, 7},
        {"kd_mobile2", 165, 67, 40, 7}, {"kd_zip2", 120, 75, 30, 7},
    };
    for (const auto& f : fields) {
        report::ReportObject o;
        o.kind = report::ObjectKind::Text;
        o.name = QStringLiteral("Memo_") + QLatin1String(f.field);
        o.left = f.left;
        o.top = f.top;
        o.width = f.width;
        o.height = f.height;
        // Only boxes taller than a 7 mm line wrap: the two addresses with height 14 do, the other
        // fields do not.
        o.wordWrap = f.height > 7;
        o.font.size = 11;
        // For kd_jjr the text is [frxDBDataset1."kd_jjr"], which the report replaces with the
        // field of the current row.
        o.text = QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(f.field));
        band.objects.push_back(o);
    }
    t.bands.push_back(band);
    return t;
}

// A code of 1018 gives kd1018.fr3.
QString WaybillTemplateName(const QString& companyCode) {
    return QStringLiteral("kd") + companyCode + QStringLiteral(".fr3");
}
