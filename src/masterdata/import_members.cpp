/*
 * Writes member rows into jxc_hyxx, one insert per row, with no state carried between rows. Import
 * refuses an empty or duplicate key first, then reads the cells while the row collects faults, and
 * fills gaps with defaults before writing. Missing birthday, joining date or sex does not refuse a
 * row: it is stored and its verdict carries a note instead. Level and scheme come from the options
 * and are the same for the whole run.
 */
#include "common/clock.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "masterdata/import_targets.h"
#include "posting/member_effects.h"

namespace {

const QString kCard = QStringLiteral("hy_bh");
const QString kName = QStringLiteral("hy_name");

QString newCardNumber() {
    return GetNewMemberNo(QStringLiteral("jxc_hyxx"), kCard);
}

}  // namespace

MemberImport::MemberImport() {
    table = QStringLiteral("jxc_hyxx");
    nameField = kName;
    codeField = kCard;
}

// Shows the first number for the preview; Import asks for a number again for each row it writes.
QString MemberImport::FirstRunningCode(const ImportOptions&) const {
    return newCardNumber();
}

ImportVerdict MemberImport::Import(ImportRow& row, const ImportOptions& options) {
    db::Database& d = Db();
    const QString name = row.Trimmed(kName);
    if (name.isEmpty()) return {3, QStringLiteral("导入失败,会员名称不能为空!")};
    // One note is kept and a later test overwrites an earlier one: with both birthday and sex
    // empty, the verdict speaks of the sex.
    QString note;
    if (row.Trimmed(QStringLiteral("hy_sr")).isEmpty()) note = QStringLiteral("生日为空，将使用默认日期!");
    if (row.Trimmed(QStringLiteral("hy_jrrq")).isEmpty()) note = QStringLiteral("加入日期为空，将使用默认日期!");
    const QString sex = row.Trimmed(QStringLiteral("hy_sex"));
    if (sex.isEmpty()) note = QStringLiteral("性别为空，将使用默认性别!");
    const QString card = row.Trimmed(kCard);
    // With automatic numbers the card in the sheet is neither compared nor stored, so a duplicate
    // there does no harm.
    if (!options.autoNumber &&
        d.scalar(QStringLiteral("select 1 from jxc_hyxx where hy_bh=? limit 1"), {card}).isValid())
        return {3, QStringLiteral("导入失败,会员卡号不能重复!")};
    if (options.uniqueName &&
        d.scalar(QStringLiteral("select 1 from jxc_hyxx where hy_name=? limit 1"), {name}).isValid())
        return {3, QStringLiteral("导入失败,会员名称已经存在!")};

    // A text longer than its column fails the row rather than being stored cut.
    const QString members = QStringLiteral("jxc_hyxx");
    const QVariant storedName = row.ColumnText(kName, members);
    // The result is dropped on purpose: the insert uses card, and the call serves its verdict,
    // which also covers a number longer than the column.
    if (!options.autoNumber) row.ColumnText(kCard, members);  // a quote in a card number is a fault
    const QVariant password = row.ColumnText(QStringLiteral("hy_mm"), members);
    // Points and amounts that are not numbers count as 0.
    const double points = row.NumberOrZero(QStringLiteral("hy_jf"));
    const double cardAmount = row.NumberOrZero(QStringLiteral("hy_zhje"));
    const double spent = row.NumberOrZero(QStringLiteral("hy_zje"));
    QString birthday = row.Text(QStringLiteral("hy_sr")).toString();
    // 360 months are 30 years, so a run on 2030-05-20 gives 2000-05-20. An unmapped column takes
    // this default just like an empty cell.
    if (birthday.isEmpty()) birthday = Today().addMonths(-360).toString(QStringLiteral("yyyy-MM-dd"));
    QString joined = row.Text(QStringLiteral("hy_jrrq")).toString();
    if (joined.isEmpty()) joined = Today().toString(QStringLiteral("yyyy-MM-dd"));
    QVariantList contact;
    for (const char* f : {"hy_tele", "hy_mobile", "hy_email", "hy_zjlx", "hy_zjhm", "hy_dwzy", "hy_address"})
        contact << row.ColumnText(QLatin1String(f), members);
    // Stands before the numbers are drawn and the row is written, so a faulty row does neither.
    if (!row.Fault().isEmpty()) return {3, row.Fault()};

    // The order must match the column list: twelve values here, seven contact fields and hy_zje
    // make the twenty placeholders. The remaining twelve columns get constants in the statement.
    QVariantList values{GetNewSn(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn")),
                        options.autoNumber ? newCardNumber() : card,
                        storedName,
                        GetPyJm(name),
                        options.levelCode,
                        options.schemeCode,
                        password,
                        points,
                        cardAmount,
                        birthday,
                        joined,
                        sex.isEmpty() || sex == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女")};
    values += contact;
    values << spent;
    d.exec(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hl_sn,hh_sn,hy_mm,hy_jf,hy_zhje,hy_sr,"
                          "hy_jrrq,hy_sex,hy_tele,hy_mobile,hy_email,hy_zjlx,hy_zjhm,hy_dwzy,hy_address,hy_zje,"
                          "hy_status,hy_sj,hy_qx,hy_dqrq,hy_fsn,hy_qtxx,hy_note,hy_ye,hy_cs,hy_cg,hy_syje,hy_xjsyje) "
                          "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1,0,'2100-12-31','','','',0,0,0,0,0)"),
           values);
    // Image 1 still counts as imported, so a note does not lower the count of a run.
    if (!note.isEmpty()) return {1, note};
    return {2, QStringLiteral("导入成功")};
}
