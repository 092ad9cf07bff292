#include "common/coded_lists.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"

namespace {

const QString kAdminRole = QStringLiteral("100001");

// The first select that finds a value, else the second's, else "".
QString firstOf(const QString& sql1, const QString& sql2) {
    const QString v = GetSqlValue(sql1);
    return v.isEmpty() ? GetSqlValue(sql2) : v;
}

}  // namespace

bool WarehouseBindingApplies() {
    return StrIsTrue(ParamShtc) && !CurOperatorSn.isEmpty() && CurRoleSn != kAdminRole;
}

QString WarehouseBindingSql(const QString& prefix) {
    return QStringLiteral("(%1ck_sn='-1' or %1ck_sn in (select ck_sn from jxc_ckxx where ck_asn like %2))")
        .arg(prefix, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

bool OperatorWarehouseRuleApplies() {
    return ParamCgyh == QLatin1String("1") && CurRoleSn != kAdminRole;
}

QString GetFirstUserSn() {
    return firstOf(
        QStringLiteral("select u_sn from jxc_user where u_name='' or u_name is null order by id limit 1"),
        QStringLiteral("select u_sn from jxc_user order by id limit 1"));
}

QString GetFirstUserName() {
    return firstOf(
        QStringLiteral("select u_name from jxc_user where u_name='' or u_name is null order by id limit 1"),
        QStringLiteral("select u_name from jxc_user order by id limit 1"));
}

QString GetDefaultGhsSn() {
    return firstOf(
        QStringLiteral(
            "select ghs_sn from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1"),
        QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_forbid=0 order by id limit 1"));
}

QString GetDefaultGhsName() {
    return firstOf(
        QStringLiteral(
            "select ghs_name from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1"),
        QStringLiteral("select ghs_name from jxc_ghsxx where ghs_forbid=0 order by id limit 1"));
}

QString GetDefaultKhSn() {
    return firstOf(
        QStringLiteral("select kh_sn from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1"),
        QStringLiteral("select kh_sn from jxc_khxx where kh_forbid=0 order by id limit 1"));
}

QString GetDefaultKhName() {
    return firstOf(
        QStringLiteral(
            "select kh_name from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1"),
        QStringLiteral("select kh_name from jxc_khxx where kh_forbid=0 order by id limit 1"));
}

QString GetDefaultCkName() {
    return firstOf(QStringLiteral("select ck_name from jxc_ckxx where ck_default<>0 order by id limit 1"),
                   QStringLiteral("select ck_name from jxc_ckxx order by id limit 1"));
}

void OpenGhsList() {
    OpenQuery(F_DataModule->Q_Ghsxx,
              QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0  order by id"));
}

void OpenKhList() {
    OpenQuery(F_DataModule->Q_Khxx, QStringLiteral("select * from jxc_khxx where kh_forbid=0 order by id"));
}

void OpenGhsListByCk() {
    QString sql = QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql();
    OpenQuery(F_DataModule->Q_Ghsxx, sql + QStringLiteral(" order by id"));
}

void OpenKhListByCk() {
    QString sql = QStringLiteral(
        "select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where a.kt_sn=b.kt_sn and "
        "a.kh_forbid=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql(QStringLiteral("a."));
    OpenQuery(F_DataModule->Q_Khxx, sql + QStringLiteral(" order by a.id"));
}

void AddZone(const QString& name) {
    if (name.isEmpty()) return;
    if (!GetSqlValue(QStringLiteral("select z_name from jxc_zone where z_name=") + SqlQuote(name)).isEmpty())
        return;
    ExecSql(QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values (%1,%2,%3,0)")
                .arg(SqlQuote(GetNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"))), SqlQuote(name),
                     SqlQuote(GetPyJm(name))));
}

void ClearTempLines() {
    db::Transaction t(Db());
    ExecSql(QStringLiteral("delete from jxc_tempspxf where a_name=") + SqlQuote(CurOperatorName));
    ExecSql(QStringLiteral("delete from jxc_tempspxf2 where a_name=") + SqlQuote(CurOperatorName));
    t.commit();
}

int PosN(const QString& s, const QString& t, int n) {
    if (s.isEmpty()) return 0;
    int pos = 0;
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype hit = t.indexOf(s, from);
        if (hit < 0) break;
        pos = int(hit) + 1;
        from = hit + 1;
    }
    return pos;
}
