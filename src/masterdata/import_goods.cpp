/*
 * Writes goods rows into jxc_goods. Begin gathers what the rows of a run share: the default
 * supplier, the first running code, the known units and the prepared insert. Import needs that
 * Begin, since it executes insert_, and End drops the statement again. Import makes its own
 * refusals first, then reads the other cells while the row collects faults, and writes once no
 * fault is left. A stored row moves running_ on and may add its unit to jxc_dw.
 */
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "masterdata/import_targets.h"

namespace {

const QString kName = QStringLiteral("g_name");
const QString kCode = QStringLiteral("g_sn");
const QString kUnit = QStringLiteral("dw_name");
const QString kModel = QStringLiteral("gg_name");

ImportVerdict failed(const QString& text) {
    return {3, text};
}

// The callers select the constant 1, so a hit gives a valid scalar whatever the matching row
// holds.
bool exists(const QString& sql, const QString& value) {
    return Db().scalar(sql, {value}).isValid();
}

}  // namespace

GoodsImport::GoodsImport() {
    table = QStringLiteral("jxc_goods");
    nameField = kName;
    codeField = kCode;
    previewNameLength = 64;
}

// Destroying insert_ needs the complete db::Statement type, which this source file has.
GoodsImport::~GoodsImport() = default;

QString GoodsImport::FirstRunningCode(const ImportOptions& options) const {
    return GetNewGoodsSn(options.classId);
}

void GoodsImport::Begin(const ImportOptions& options) {
    // One lookup serves the whole run: the supplier marked as default goes into every goods row
    // written.
    supplier_ = GetSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0"));
    running_ = options.autoNumber ? GetNewGoodsSn(options.classId) : QString();
    units_.clear();
    db::Query q(&Db());
    q.Open(QStringLiteral("select dw_name from jxc_dw"));
    // Names are kept in lower case, so "KG" in a sheet matches a stored "kg", and the rows need no
    // query of their own for it.
    for (int r = 0; r < q.RecordCount(); ++r) units_.insert(q.CellText(r, 0).toLower());
    // The numbers ?1 to ?23 follow the order of the values Import passes, so both lists must
    // change together. ?4 stands in four columns: the row's g_jj also fills g_scjj, g_cbj and
    // g_pjjj.
    insert_ = std::make_unique<db::Statement>(
        Db(), QStringLiteral(
                  "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_zdkc,g_tjsp,"
                  "g_sccs,g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,gc_sn,dw_name,"
                  "gg_name,color_name,gg_jm,color_jm,g_tjqx,g_iszp,g_hyj,g_tj,g_zpjf,g_dzll,g_dxdz,g_bzq,g_tcje,"
                  "g_clxs,g_lsj,g_tclb,g_tc,g_sy) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,0,?12,?13,0,?4,?4,0,0,0,"
                  "?14,?4,?15,?16,?17,?18,?19,'',?20,'',0,0,0,0,0,1,0,?21,?22,0,?23,0,0,0)"));
}

void GoodsImport::End() {
    insert_.reset();
}

ImportVerdict GoodsImport::Import(ImportRow& row, const ImportOptions& options) {
    QString code;
    // With automatic numbers the code in the cell is not stored; it decides whether running_ or a
    // fresh number is taken. Without them an empty cell gets its fresh number below.
    if (options.autoNumber)
        code = row.Trimmed(kCode).isEmpty() ? GetNewGoodsSn(options.classId) : running_;
    else
        code = row.Trimmed(kCode);
    if (code.isEmpty()) code = GetNewGoodsSn(options.classId);
    // Code and name are read with Trimmed rather than Text, so a quote in them is replaced here
    // instead of failing the row.
    code = ReplaceQuote(code);

    const QString name = row.Trimmed(kName);
    if (name.isEmpty()) return failed(QStringLiteral("导入失败,商品名称不能为空!"));
    const int codeLength = TextColumnLength(QStringLiteral("jxc_goods"), kCode);
    if (code.size() > codeLength) return failed(TooLongVerdict(QStringLiteral("商品编号"), codeLength));
    if (row.Trimmed(kUnit).isEmpty()) return failed(QStringLiteral("导入失败,单位不能为空!"));
    const QString codeExists = QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1");
    if (options.autoNumber) {
        // A running code that runs into the range of another class takes the next free one.
        while (exists(codeExists, code)) code = QString::number(code.toLongLong() + 1);
    } else if (exists(codeExists, code)) {
        return failed(QStringLiteral("导入失败,商品编号已经存在!"));
    }
    // The same 64 characters as previewNameLength, so the preview and the table show one name.
    const QString storedName = ReplaceQuote(name).left(64);
    if (options.uniqueName &&
        exists(QStringLiteral("select 1 from jxc_goods where g_name=? limit 1"), ReplaceQuote(name)))
        return failed(QStringLiteral("导入失败,商品名称已经存在!"));

    const double jj = row.Number(QStringLiteral("g_jj"));
    QVariantList prices;
    for (const char* f : {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_zdkc"})
        prices << row.Number(QLatin1String(f));
    // A text longer than its column fails the row rather than being stored cut.
    const QString goods = QStringLiteral("jxc_goods");
    const QString sccs = row.ColumnText(QStringLiteral("g_sccs"), goods).toString();
    const QString bz = row.ColumnText(QStringLiteral("g_bz"), goods).toString();
    const QString sptm = row.ColumnText(QStringLiteral("g_sptm"), goods).toString();
    const QString unit = row.ColumnText(kUnit, goods, false).toString();
    const QString model = row.ColumnText(kModel, goods, false).toString();
    const double bzq = row.Number(QStringLiteral("g_bzq"));
    const double tcje = row.Number(QStringLiteral("g_tcje"));
    const double lsj = row.Number(QStringLiteral("g_lsj"));
    // The reads above go on after a faulty cell and the first verdict is kept. This test has to
    // stay before the insert, or a faulty row would be stored.
    if (!row.Fault().isEmpty()) return failed(row.Fault());

    insert_->execute({code,
                      storedName,
                      GetPyJm(name).left(32),
                      jj,
                      prices[0],
                      prices[1],
                      prices[2],
                      prices[3],
                      prices[4],
                      prices[5],
                      prices[6],
                      sccs,
                      bz,
                      sptm,
                      supplier_,
                      options.classId.toLongLong(),
                      options.classCode,
                      unit,
                      model,
                      row.Mapped(kModel) ? GetPyJm(row.Trimmed(kModel)) : QString(),
                      bzq,
                      tcje,
                      lsj});
    // Reached by stored rows alone, so a refused row uses up no number: after "1005" is stored the
    // next row starts from "1006".
    if (options.autoNumber) running_ = QString::number(code.toLongLong() + 1);
    if (!unit.isEmpty() && !units_.contains(unit.toLower())) {
        Db().exec(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"),
                  {GetNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), unit});
        // Remembering the new unit keeps a later row of the same run from inserting it into jxc_dw
        // again.
        units_.insert(unit.toLower());
    }
    return {2, QStringLiteral("导入成功")};
}
