/*
 * Writes supplier or customer rows, taking table, column names and wording from the PartnerKind.
 * Import refuses an empty or existing name, reads the cells and builds an insert whose columns
 * depend on the kind. After that come the records that hang on the new partner: an opening entry,
 * a new supplier type and the zone. Begin matters for customers, whose fallback type name it looks
 * up once per run.
 */
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "masterdata/import_targets.h"
#include "masterdata/partner_kind.h"

PartnerImport::PartnerImport(const PartnerKind& kind) : kind_(kind) {
    table = kind.table;
    nameField = kind.col(QStringLiteral("name"));
}

void PartnerImport::Begin(const ImportOptions&) {
    if (kind_.customer)
        defaultTypeName_ = GetSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1000'"));
}

// The options are not used: an existing name is refused whatever the operator chose.
ImportVerdict PartnerImport::Import(ImportRow& row, const ImportOptions&) {
    db::Database& d = Db();
    const QString name = row.Trimmed(nameField);
    if (name.isEmpty()) return {3, QStringLiteral("导入失败,") + kind_.noun + QStringLiteral("名称不能为空!")};
    if (d.scalar(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(kind_.table, nameField), {name}).isValid())
        return {3, QStringLiteral("导入失败,") + kind_.noun + QStringLiteral("已经存在!")};

    const QString typeField = kind_.customer ? QStringLiteral("kt_name") : QStringLiteral("gt_name");
    // These texts are cut to the given length, where goods and members refuse one that is too
    // long. A quote still makes the row faulty.
    const QVariant storedName = row.Text(nameField, 64);
    const QVariant lxr = row.Text(kind_.col(QStringLiteral("lxr")), 16);
    const QVariant tele = row.Text(kind_.col(QStringLiteral("tele")), 32);
    const QVariant address = row.Text(kind_.col(QStringLiteral("address")), 64);
    const QVariant note = row.Text(kind_.col(QStringLiteral("note")), 200);
    QVariant type = row.Text(typeField, 16);
    const QVariant zone = row.Text(QStringLiteral("z_name"), 16);
    const double amount = row.Number(kind_.col(QStringLiteral("lwje")));
    if (!row.Fault().isEmpty()) return {3, row.Fault()};

    const QString code = GetNewSn(kind_.table, kind_.col(QStringLiteral("sn")));
    // The first arg call fills %1 to %9, the second the two left over, %10 and %11. Values must be
    // added below in this same column order.
    QString columns = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,z_name,%9,%10,%11,ck_sn,ck_name")
                          .arg(kind_.col(QStringLiteral("sn")), nameField, kind_.col(QStringLiteral("jm")),
                               kind_.col(QStringLiteral("lxr")), kind_.col(QStringLiteral("tele")),
                               kind_.col(QStringLiteral("address")), kind_.col(QStringLiteral("note")), typeField,
                               kind_.col(QStringLiteral("default")))
                          .arg(kind_.col(QStringLiteral("forbid")), kind_.col(QStringLiteral("lwje")));
    QVariantList values{code, storedName, GetPyJm(name), lxr, tele, address, note};
    if (kind_.customer) {
        // Customer types are looked up, never made: an unknown type is the retail type "1000".
        const QString typeCode =
            type.isNull() ? QString()
                          : GetSqlValue(QStringLiteral("select kt_sn from jxc_khtype where kt_name=") +
                                        SqlQuote(type.toString()));
        columns += QStringLiteral(",kt_sn");
        // Code and name fall back together, so an unknown type is stored as "1000" with the name
        // Begin read. The two zeros are the default and forbid columns.
        values << (typeCode.isEmpty() ? defaultTypeName_ : type) << zone << 0 << 0 << amount << QStringLiteral("-1")
               << QStringLiteral("所有仓库") << (typeCode.isEmpty() ? QStringLiteral("1000") : typeCode);
    } else {
        values << type << zone << 0 << 0 << amount << QStringLiteral("-1") << QStringLiteral("所有仓库");
    }
    QStringList marks;
    // One mark per value, 15 for a customer with kt_sn and 14 for a supplier, so the statement
    // fits both.
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    d.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(kind_.table, columns, marks.join(QLatin1Char(','))),
           values);

    // A zero amount, which is also what an empty or unmapped cell gives, makes no opening entry.
    // The entry uses the code drawn above and is worded as receivable for customers, payable for
    // suppliers.
    if (amount != 0)
        WriteOpeningEntry(kind_, code, amount,
                          kind_.customer ? QStringLiteral("导入时应收款") : QStringLiteral("导入时应付款"));
    const QString typeName = type.toString();
    // Unlike customer types, a supplier type missing from jxc_ghstype is added. The check runs for
    // each row, so the next row with the same type finds it there.
    if (!kind_.customer && !typeName.isEmpty() &&
        !d.scalar(QStringLiteral("select 1 from jxc_ghstype where gt_name=? limit 1"), {typeName}).isValid())
        d.exec(QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values (?,?,0)"),
               {GetNewSn(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_sn")), typeName});
    AddZone(zone.toString());
    return {2, QStringLiteral("导入成功")};
}
