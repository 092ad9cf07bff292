/*
 * Brings a database of an older structure up to the current one by running dated steps.
 * UpgradeDatabase reads the stored date once and runs, in table order, the steps with a later
 * date, each in a transaction that also records the step's own date. The closing tasks on
 * collation, indexes, sums, guards and passwords then run even when no step was due. Steps mostly
 * add columns and fill them for existing rows, and many first probe the catalogue so that a
 * structure already in place is left alone. Loops over rows share the query object
 * F_DataModule->QuerySelect and close it when they finish.
 */
#include "common/upgrade.h"

#include "common/operator_password.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/pinyin.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/schema.h"
#include "common/ledger_month_sums.h"
#include "common/stock_totals.h"
#include "platform/db/planner_statistics.h"

#include <algorithm>
#include <iterator>

namespace {

// Values a step may write into rows. Step20131031 stamps its opening ledger rows with both; the
// other steps take the context only to fit StepWork.
struct RunContext {
    QString today;  // yyyy-MM-dd, fixed for the whole run
    QString operatorName;
};

// Probes ask the catalogue, never a statement that could fail for another reason:
// a probe that failed by accident would run its step's actions on a current database.
bool HasColumn(const QString& table, const QString& column) {
    return Db().columnExists(table, column);
}
bool HasTable(const QString& table) {
    return Db().tableExists(table);
}

// One "alter table T add column type null" per "column type", in order.
void Add(const QString& table, const QStringList& columns) {
    for (const QString& def : columns) {
        // The first blank parts name and type: "j_checker varchar (32)" gives "j_checker" and
        // "varchar (32)", whose own blank stays in the type. Each definition needs that blank, for
        // without it sp is -1 and the whole text would serve as both parts.
        const int sp = def.indexOf(QLatin1Char(' '));
        ExecSql(QStringLiteral("alter table %1 add %2")
                    .arg(table, ColumnSqlDefinition(def.left(sp), def.mid(sp + 1))));
    }
}

// Lets "varchar (16)" and "VARCHAR(16)" count as the same type, so that a difference in spelling
// alone does not make Retype rebuild a table.
QString NormalisedType(QString t) {
    return t.remove(QLatin1Char(' ')).toLower();
}

// "alter column": the rebuild helper keeps rows and ids; a column already of the type is left alone.
void Retype(const QString& table, const QString& column, const QString& type) {
    if (NormalisedType(Db().columnType(table, column)) == NormalisedType(type)) return;
    Db().alterColumnType(table, column, type);
}

// A guarded group: its first failing statement ends the group and the step goes on.
// Only statement errors (a missing or duplicate column or table) are discarded; a locked,
// full or damaged file still fails the step.
template <typename Group>
void Guarded(Group&& group) {
    db::StatementRecovery recovery(Db());
    try {
        // Groups that add a column and then fill it depend on that order: when the column is
        // already there, Add throws, the update after it is skipped and the existing values are
        // not overwritten.
        group();
    } catch (const db::DbError& e) {
        // Anything but a statement error goes up to UpgradeDatabase, which ends the run at this
        // step without recording its date.
        if (!e.isStatementError()) throw;
    }
}

// Walks the distinct pairs (number, source number) of a line table: each header takes the
// partner of the document its lines came from.
void TakePartnerFromSource(const QString& lines, const QString& sourceKey, const QString& source,
                           const QString& sourceNumber, const QString& partner, const QString& head) {
    db::Query& q = F_DataModule->QuerySelect;
    // With the first call of Step20140104 this reads the pairs gl_djh and j_sn of jxc_rksp. For
    // each pair the loop looks up ghs_sn in jxc_jhd by that j_sn and writes it to the jxc_rkd
    // header with the same gl_djh.
    OpenSelect(QStringLiteral("select distinct gl_djh,%1 from %2 ").arg(sourceKey, lines));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString value = GetSqlValue(
            QStringLiteral("select %1 from %2 where %3=%4")
                .arg(partner, source, sourceNumber, SqlQuote(q.FieldByName(sourceKey).AsString())));
        // The update goes by the header number alone, so a header whose lines name several sources
        // is written once for each of them and keeps the value of the pair read last.
        ExecSql(QStringLiteral("update %1 set %2=%3 where gl_djh=%4")
                    .arg(head, partner, SqlQuote(value), SqlQuote(q.FieldByName("gl_djh").AsString())));
    }
    q.Close();
}

// Unit cost and line cost of a line table from the goods' average cost.
void FillCostFromGoods(const QString& table, const QString& prefix) {
    // For jxc_lsxssp and "ls" this sets ls_cbj to g_pjjj and ls_zcb to ls_sl*g_pjjj: a quantity of
    // 3 at an average cost of 2.50 gives 7.50. Lines whose g_sn has no goods row are not touched.
    ExecSql(QStringLiteral(
                "update %1 set %2_cbj=jxc_goods.g_pjjj,%2_zcb=%1.%2_sl*jxc_goods.g_pjjj from jxc_goods "
                "where (%1.g_sn=jxc_goods.g_sn)")
                .arg(table, prefix));
}

// Ledger rows point at the line they came from.
void LinkLedgerToLines(const QString& lines, const QString& numberColumn) {
    // Document number and goods must both match. The number column is a parameter because purchase
    // lines keep the number in j_sn and the others in gl_djh. The lines need their id2 filled
    // beforehand, as it is copied from there.
    ExecSql(
        QStringLiteral("update jxc_goodslist set id2=%1.id2 from %1 where (jxc_goodslist.gl_djh=%1.%2) and "
                       "(jxc_goodslist.g_sn=%1.g_sn)")
            .arg(lines, numberColumn));
}

// ------------------------------------------------------------------ 2013-10-31

// Documents of the older release were posted as they were saved: each becomes checked by its author.
struct CheckedDocument {
    const char* table;
    // Leads the names of the table's own columns: "j" gives j_status, j_checker and j_chkrq.
    const char* prefix;
    // An SQL expression put into the update as it stands, so it can be a plain column or a call
    // such as left(ls_xsrq,10), which keeps the ten characters of yyyy-MM-dd.
    const char* checkDate;
    bool payment;  // also the settlement kind and account
};

const CheckedDocument kCheckedDocuments[] = {
    {"jxc_jhd", "j", "j_jhrq", true},
    {"jxc_thd", "th", "th_thrq", true},
    {"jxc_lsxsd", "ls", "left(ls_xsrq,10)", true},
    {"jxc_xsthd", "th", "left(th_xsrq,10)", true},
    {"jxc_kcdbd", "db", "db_dbrq", false},
    {"jxc_bsd", "bs", "bs_bsrq", false},
    {"jxc_byd", "by", "by_byrq", false},
    {"jxc_cfd", "cf", "cf_cfrq", false},
    {"jxc_kbd", "kb", "kb_kbrq", false},
};

// Builds the column list and the matching assignments side by side. For jxc_jhd the update becomes
// j_status=1, j_checker=a_name, j_chkrq=j_jhrq, j_jsfs=0 and j_kmmc='现金'; for jxc_dbd-like entries
// with payment false it would stop after the date, as it does for jxc_kcdbd.
void MarkDocumentsChecked(const CheckedDocument& d) {
    const QString t = QString::fromLatin1(d.table);
    const QString p = QString::fromLatin1(d.prefix);
    QStringList columns = {p + "_status int", p + "_checker varchar (32)", p + "_chkrq varchar (16)"};
    QString set =
        QStringLiteral("%1_status=1,%1_checker=a_name,%1_chkrq=%2").arg(p, QString::fromLatin1(d.checkDate));
    if (d.payment) {
        columns << p + "_jsfs int" << p + "_kmmc varchar (32)";
        set += QStringLiteral(",%1_jsfs=0,%1_kmmc='现金'").arg(p);
    }
    // ls_dhbz is not among the columns added here, so jxc_lsxsd must already have it.
    if (t == "jxc_lsxsd") set.prepend("ls_dhbz=0,");
    // The columns have to exist before the update can name them. The update has no condition:
    // every document in the table becomes checked.
    Add(t, columns);
    ExecSql(QStringLiteral("update %1 set %2").arg(t, set));
}

void Step20131031(const RunContext& run) {
    // j_checker is added by MarkDocumentsChecked within this block. As a step is one transaction,
    // the column cannot be left behind by a block that failed halfway.
    if (!HasColumn("jxc_jhd", "j_checker")) {
        CreateTable_jxc_jxchz();
        CreateTable_jxc_nj();
        CreateTable_jxc_bqjl();
        for (const CheckedDocument& d : kCheckedDocuments) MarkDocumentsChecked(d);
        Add("jxc_goodslist", {"gl_dzl numeric(28,6)", "gl_sqsl numeric(28,6)", "gl_sqje numeric(28,6)",
                              "gl_pjjj numeric(28,6)", "gl_kc numeric(28,6)", "gl_kczje numeric(28,6)",
                              "gl_checker varchar (32)", "gl_chkrq varchar (16)", "gl_note nvarchar (200)"});
        // Has to run before the opening rows are inserted: it has no condition and would reset
        // their stock columns to 0 and replace their note. The older rows have no recorded running
        // stock, so those columns start at 0, and the average cost is taken from the row's own
        // price gl_dj.
        ExecSql(
            "update jxc_goodslist set gl_sqsl=0,gl_sqje=0,gl_pjjj=gl_dj,gl_kc=0,gl_kczje=0,"
            "gl_checker=a_name,gl_chkrq=left(gl_kdrq,10),gl_note='[-前期数据-]',gl_dzl=1");
        // The current stock is carried forward as opening rows of the goods ledger.
        ExecSql(QStringLiteral(
                    "insert into jxc_goodslist "
                    "(gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                    "gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                    "gl_dqkc,"
                    "gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje,gl_checker,gl_chkrq,gl_note) "
                    "select "
                    "'qc','',%1,a.g_sn,a.g_name,a.g_jm,a.dw_name,a.g_pjjj,b.kc_sl,a.g_pjjj*b.kc_sl,0,1,'',%2,"
                    "b.ck_sn,c.ck_name,'','期初结转',a.gg_name,a.color_name,b.kc_sl,'',0,b.kc_sl,a.g_pjjj*b."
                    "kc_sl,"
                    "a.g_pjjj,b.kc_sl,a.g_pjjj*b.kc_sl,'',%1,'期初结转' "
                    "from jxc_goods a,jxc_kcsp b,jxc_ckxx c where a.g_sn=b.g_sn and b.ck_sn=c.ck_sn order by "
                    "a.g_sn")
                    .arg(SqlQuote(run.today), SqlQuote(run.operatorName)));
        CreateTable_jxc_kcpd();
        CreateTable_jxc_kcpdsp();
    }
    // Payments become negative cash movements.
    ExecSql("update jxc_xjyh set xj_je=-1*xj_je where left(gl_djh,2)='FK' and xj_je>0 ");
    // The payment update above needs no probe, since a turned amount no longer passes xj_je>0: 50
    // becomes -50 and stays so. The columns from here on have probes of their own because
    // j_checker says nothing about these two tables.
    if (!HasColumn("jxc_cfsptmp", "a_name")) Add("jxc_cfsptmp", {"a_name varchar (32)"});
    if (!HasColumn("jxc_dbsp", "db_dj")) {
        Add("jxc_dbsp", {"db_dj numeric(28,6)", "db_zje numeric(28,6)", "db_sj numeric(28,6)"});
        ExecSql("update jxc_dbsp set db_dj=0,db_sj=0,db_zje=0");
        // Transfers are valued at the goods' average cost.
        db::Query& q = F_DataModule->QuerySelect;
        // The update just before set db_dj to 0 everywhere, so this selects every transfer line.
        OpenSelect("select * from jxc_dbsp where db_dj=0");
        for (q.First(); !q.Eof(); q.Next()) {
            const QString cost = GetSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=%1")
                                                 .arg(SqlQuote(q.FieldByName("g_sn").AsString())));
            // An empty cost counts as 0. The bound value ?1 is used twice, so db_dj and db_sj
            // start out equal.
            Db().exec("update jxc_dbsp set db_dj=?1,db_sj=?1 where id=?2",
                      {cost.isEmpty() ? 0.0 : cost.toDouble(), q.FieldByName("id").AsLargeInt()});
        }
        q.Close();
        // Left until the loop is over because it needs the final db_dj: a db_sl of 4 at 2.50 gives
        // 10.
        ExecSql("update jxc_dbsp set db_zje=db_sl*db_dj");
    }
}

// ------------------------------------------------------------------ 2013-12-08

void Step20131208(const RunContext&) {
    if (HasColumn("jxc_lsxssp", "t_zp")) return;
    // The production date becomes text. The rebuild keeps every value, so the batch
    // numbers in t_ph stay as they are.
    static const char* const kDatedLines[] = {
        "jxc_goodslist", "jxc_jhsp",    "jxc_tempspxf", "jxc_thsp",   "jxc_lsxssp", "jxc_xsthsp",
        "jxc_posxssp",   "jxc_posthsp", "jxc_dbsp",     "jxc_cfd",    "jxc_cfsp",   "jxc_kbd",
        "jxc_kbsp",      "jxc_bssp",    "jxc_bysp",     "jxc_kcpdsp", "jxc_jhgl",   "jxc_tkc"};
    for (const char* name : kDatedLines) {
        const QString t = QString::fromLatin1(name);
        // Only these three are given t_ph here. The guard lets a table that already has the column
        // go on to Retype.
        if (t == QLatin1String("jxc_posxssp") || t == QLatin1String("jxc_posthsp") ||
            t == QLatin1String("jxc_kcpdsp"))
            Guarded([&] { Add(t, {"t_ph varchar (64)"}); });
        Retype(t, "t_scrq", "varchar (16)");
    }
    Add("jxc_skin", {"a_name varchar (32)"});
    ExecSql("update jxc_skin set a_name='admin'");
    ExecSql("update jxc_goods set g_iszp=0");
    Add("jxc_lsxssp", {"t_zp varchar (16)"});
    Add("jxc_tempspxf", {"t_zp varchar (16)"});
    ExecSql("update jxc_lsxssp set t_zp=''");
    // Every warehouse is bound to the administrator.
    const QString admin = GetSqlValue("select a_name from jxc_admin where r_sn='100001' order by id limit 1");
    Add("jxc_ckxx", {"ck_aname nvarchar (200)", "ck_asn varchar (200)"});
    // Name and number are both stored with a closing comma, so an administrator called admin gives
    // 'admin,' beside '100001,'. Code that compares these columns has to reckon with the comma.
    ExecSql(QStringLiteral("update jxc_ckxx set ck_aname=%1,ck_asn='100001,' ")
                .arg(SqlQuote(admin + QLatin1Char(','))));
    ExecSql(
        "update jxc_user set u_name='默认员工',u_jm='MRYG',u_duty='',u_tele='',u_address='' "
        "where u_sn='100001' and u_name is null");
    // Every customer is bound to the first staff member.
    const QString staff = GetSqlValue("select u_name from jxc_user order by id limit 1");
    Add("jxc_khxx", {"kh_uname nvarchar (200)", "kh_usn varchar (200)"});
    // The staff name was read after the update of jxc_user above, which names user 100001 when it
    // had no name; read earlier, the name could have come back empty.
    ExecSql(QStringLiteral("update jxc_khxx set kh_uname=%1,kh_usn='100001,' ")
                .arg(SqlQuote(staff + QLatin1Char(','))));
    ExecSql("update jxc_goodsclass set gc_sn='',gc_jm='' where gc_sn is null ");
    ExecSql("update jxc_xtcs set cs_xsjgts=1,cs_activatets=0");
}

// ------------------------------------------------------------------ 2013-12-15 to 2014-01-04

void Step20131215(const RunContext&) {
    if (HasColumn("jxc_goods", "g_sj1")) return;
    CreateTable_jxc_import();
    CreateTable_jxc_khtype();
    Add("jxc_khxx", {"kt_sn varchar (8)"});
    ExecSql("update jxc_khxx set kt_sn='1000',kt_name='零售客户'");
    Add("jxc_goods", {"g_sj1 numeric(28,6)", "g_sj2 numeric(28,6)", "g_sj3 numeric(28,6)",
                      "g_sj4 numeric(28,6)", "g_sj5 numeric(28,6)"});
    // All five prices start as copies of g_sj, so whichever of them is used, existing goods cost
    // the same as before.
    ExecSql("update jxc_goods set g_sj1=g_sj,g_sj2=g_sj,g_sj3=g_sj,g_sj4=g_sj,g_sj5=g_sj");
}

void Step20131218(const RunContext&) {
    // The condition is its own guard against a second run. With j_yfje 95, j_sfje 95 and j_yhje 5
    // the first column becomes 100; it then differs from j_sfje and the row is not picked again.
    // The sales update below works the same way.
    ExecSql("update jxc_jhd set j_yfje=j_yfje+j_yhje where j_status=1 and j_yfje=j_sfje and j_yhje<>0");
    ExecSql(
        "update jxc_lsxsd set ls_yfje=ls_yfje+ls_yhje where ls_status=1 and ls_yfje=ls_sfje and ls_yhje<>0");
}

// The registrations of the old receivable and payable ledger, kept aside while the ledger is
// recreated, move into their own table. Columns the old ledger lacks stay empty.
void MoveLedgerRegistrations(const QStringList& oldColumns) {
    // The query below filters on k_djlx, so an old ledger without that column has no rows that
    // could be told apart, and nothing is moved. The caller must have made upgrade_ysyfk and
    // jxc_ysyfk_dj by now.
    if (!oldColumns.contains(QLatin1String("k_djlx"), Qt::CaseInsensitive)) return;
    // Gives the column name, or the word null when the old ledger lacks it. The select list thus
    // keeps its length and its order whatever the old table looked like.
    auto col = [&](const char* c) {
        const QString name = QString::fromLatin1(c);
        return oldColumns.contains(name, Qt::CaseInsensitive) ? name : "null";
    };
    // Nineteen entries, in the order of the insert list below; the two must change together. The
    // literal 1 lands in k_check, and a_name and k_rq are used a second time for k_checker and
    // k_chkrq, so a moved row counts as checked by its author on its own date.
    const QStringList source = {col("gl_djh"), col("k_rq"),    col("k_fkfs"), col("k_yfje"), col("k_sfje"),
                                col("k_qcje"), col("k_yhje"),  col("k_ljje"), col("k_flag"), col("k_type"),
                                col("k_djlx"), col("k_djtxt"), col("k_note"), "1",           col("a_name"),
                                col("k_rq"),   col("u_sn"),    col("a_name"), col("k_ghskh")};
    ExecSql(
        QStringLiteral(
            "insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,"
            "k_type,k_djlx,k_djtxt,k_note,k_check,k_checker,k_chkrq,u_sn,a_name,k_ghskh) select %1 "
            "from upgrade_ysyfk where k_djlx='YF' or k_djlx='FK' or k_djlx='YS' or k_djlx='SK' order by id")
            .arg(source.join(QLatin1Char(','))));
}

void Step20140101(const RunContext&) {
    if (!HasColumn("jxc_kcsp", "kc_zsl")) {
        QStringList oldLedger;
        if (HasTable("jxc_ysyfk")) {
            // Both the column names and the rows have to be saved before CreateTable_jxc_ysyfk
            // runs, because the ledger is recreated there.
            oldLedger = Db().columns("jxc_ysyfk");
            ExecSql("create table upgrade_ysyfk as select * from jxc_ysyfk");
        }
        CreateTable_jxc_ysyfk();
        CreateTable_jxc_tempspxf();
        CreateTable_jxc_rksp();
        CreateTable_jxc_rkd();
        CreateTable_jxc_cksp();
        CreateTable_jxc_ckd();
        CreateTable_jxc_import();
        CreateTable_jxc_ysyfk_dj();
        // jxc_xtcs also holds the structure date. UpgradeDatabase has read it before the first
        // step and writes it again after this one, so recreating the table here does not upset the
        // run.
        CreateTable_jxc_xtcs();
        // An empty list means there was no old ledger, so there is no copy to move or to drop.
        if (!oldLedger.isEmpty()) {
            MoveLedgerRegistrations(oldLedger);
            ExecSql("drop table upgrade_ysyfk");
        }
        Retype("jxc_goods", "g_name", "nvarchar (64)");
        Retype("jxc_goodslist", "g_name", "nvarchar (64)");
        Retype("jxc_goods", "g_bz", "nvarchar (200)");
        Add("jxc_goods", {"g_tclb int", "g_tc numeric(28,6)", "g_lsj numeric(28,6)"});
        ExecSql("update jxc_goods set g_lsj=g_sj,g_tclb=0,g_tc=0");
        Add("jxc_kcsp", {"kc_zsl numeric(28,6)"});
        ExecSql("update jxc_kcsp set kc_zsl=kc_sl");
        Guarded([] {
            Add("jxc_kcpdsp", {"kc_zsl numeric(28,6)"});
            ExecSql("update jxc_kcpdsp set kc_zsl=kc_sl");
        });
        // jxc_ysyfk was recreated a few lines above and may have come with gl_djh2; the group then
        // ends at Add.
        Guarded([] {
            Add("jxc_ysyfk", {"gl_djh2 varchar (16)"});
            ExecSql("update jxc_ysyfk set gl_djh2=''");
        });
        Add("jxc_jhd", {"j_hkje numeric(28,6)"});
        ExecSql("update jxc_jhd set j_hkje=0");
        Add("jxc_jhsp", {"jh_je numeric(28,6)", "jh_tax numeric(28,6)", "jh_taxdj numeric(28,6)",
                         "jh_taxje numeric(28,6)", "jh_rksl numeric(28,6)"});
        // Old lines are taken as untaxed and fully received. A line with jh_sl 10, jh_dj 3 and
        // jh_zje 30 gets jh_je 30, jh_tax 0, jh_taxdj 3, jh_taxje 0 and jh_rksl 10. The other line
        // tables below follow the same scheme for their tax columns.
        ExecSql("update jxc_jhsp set jh_je=jh_zje,jh_tax=0,jh_taxdj=jh_dj,jh_taxje=0,jh_rksl=jh_sl");
        Add("jxc_thsp", {"th_je numeric(28,6)", "th_tax numeric(28,6)", "th_taxdj numeric(28,6)",
                         "th_taxje numeric(28,6)"});
        ExecSql("update jxc_thsp set th_je=th_zje,th_tax=0,th_taxdj=th_dj,th_taxje=0");
        Add("jxc_lsxsd", {"ls_hkje numeric(28,6)"});
        ExecSql("update jxc_lsxsd set ls_hkje=0");
        Add("jxc_lsxssp", {"ls_je numeric(28,6)", "ls_tax numeric(28,6)", "ls_taxdj numeric(28,6)",
                           "ls_taxje numeric(28,6)", "ls_lsj numeric(28,6)", "ls_cksl numeric(28,6)"});
        ExecSql(
            "update jxc_lsxssp set "
            "ls_je=ls_zje,ls_tax=0,ls_taxdj=ls_dj,ls_taxje=0,ls_cksl=ls_sl,ls_lsj=ls_dj");
        Add("jxc_xsthsp", {"th_je numeric(28,6)", "th_tax numeric(28,6)", "th_taxdj numeric(28,6)",
                           "th_taxje numeric(28,6)"});
        ExecSql("update jxc_xsthsp set th_je=th_zje,th_tax=0,th_taxdj=th_dj,th_taxje=0");
        Add("jxc_goodslist", {"gl_je numeric(28,6)", "gl_tax numeric(28,6)", "gl_taxdj numeric(28,6)",
                              "gl_taxje numeric(28,6)", "gl_lsj numeric(28,6)"});
        ExecSql("update jxc_goodslist set gl_je=gl_zje,gl_tax=0,gl_taxdj=gl_dj,gl_taxje=0,gl_lsj=gl_dj");
        Add("jxc_zone", {"z_jm varchar (32)"});
        db::Query& q = F_DataModule->QuerySelect;
        OpenSelect("select * from jxc_zone order by id");
        for (q.First(); !q.Eof(); q.Next()) {
            // Done row by row because the abbreviation is worked out by GetPyJm in the program,
            // not by the database.
            ExecSql(QStringLiteral("update jxc_zone set z_jm=%1 where id=%2")
                        .arg(SqlQuote(GetPyJm(q.FieldByName("z_name").AsString().trimmed())),
                             q.FieldByName("id").AsString()));
        }
        q.Close();
    }
    // Outside the kc_zsl block, with a test for each name, so the two expense kinds are added
    // wherever they are missing and are not doubled when they exist.
    if (GetSqlValue("select fy_lx from jxc_fylx where fy_lx='运费'").isEmpty())
        ExecSql("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values ('运费',0,'运费支出')");
    if (GetSqlValue("select fy_lx from jxc_fylx where fy_lx='包装费'").isEmpty())
        ExecSql("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values ('包装费',0,'包装费支出')");
}

void Step20140102(const RunContext&) {
    // Everything below hangs on this one column. The work is ordered in layers: tables first, then
    // new columns with their start values, then costs and links computed from them.
    if (HasColumn("jxc_jhd", "j_fpno")) return;
    CreateTable_jxc_import();
    CreateTable_jxc_fpdjb();
    CreateTable_jxc_goodstm();
    CreateTable_jxc_goodsdw();
    CreateTable_jxc_goodsdwtmp();
    CreateTable_jxc_tempspxf();
    CreateTable_jxc_goodstmp();
    CreateTable_jxc_kdd();
    CreateTable_jxc_kdgs();
    CreateTable_jxc_tempspxf2();
    CreateTable_jxc_xtcs();
    CreateTable_jxc_gnb();
    CreateTable_jxc_jfsz();
    CreateTable_jxc_poscs();
    CreateTable_jxc_hyyh();
    CreateTable_jxc_hyxf();
    CreateTable_jxc_hyxx();
    Add("jxc_jhd", {"j_fpno varchar (32)", "j_fpje numeric(28,6)"});
    ExecSql("update jxc_jhd set j_fpno='',j_fpje=0");
    Add("jxc_jhsp",
        {"jh_zsl numeric(28,6)", "jh_dzl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_jhsp set jh_zsl=jh_sl,dw_name='',g_sptm='',jh_dzl=1");
    Add("jxc_thd", {"th_fpno varchar (32)", "th_fpje numeric(28,6)", "th_hkje numeric(28,6)"});
    ExecSql("update jxc_thd set th_fpno='',th_fpje=0,th_hkje=th_sfje");
    Add("jxc_thsp",
        {"th_zsl numeric(28,6)", "th_dzl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_thsp set th_zsl=th_sl,dw_name='',g_sptm='',th_dzl=1");
    Add("jxc_lsxsd",
        {"ls_fpno varchar (32)", "ls_fpje numeric(28,6)", "ls_yf numeric(28,6)", "ls_bzf numeric(28,6)"});
    ExecSql("update jxc_lsxsd set ls_fpno='',ls_fpje=0,ls_yf=0,ls_bzf=0");
    Add("jxc_lsxssp",
        {"ls_zsl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)", "g_zhxs numeric(28,6)"});
    ExecSql("update jxc_lsxssp set ls_zsl=ls_sl,dw_name='',g_sptm='',g_zhxs=1");
    Add("jxc_xsthd", {"th_fpno varchar (32)", "th_fpje numeric(28,6)", "th_hkje numeric(28,6)"});
    ExecSql("update jxc_xsthd set th_fpno='',th_fpje=0,th_hkje=th_sfje");
    Add("jxc_xsthsp", {"th_zsl numeric(28,6)", "th_lsj numeric(28,6)", "dw_name varchar (64)",
                       "g_sptm varchar (64)", "g_zhxs numeric(28,6)"});
    ExecSql("update jxc_xsthsp set th_zsl=th_sl,dw_name='',g_sptm='',th_lsj=th_dj,g_zhxs=1");
    Add("jxc_dbsp", {"db_zsl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_dbsp set db_zsl=db_sl,dw_name='',g_sptm=''");
    Add("jxc_posxssp", {"pos_zsl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_posxssp set pos_zsl=pos_sl,dw_name='',g_sptm=''");
    Add("jxc_posxssp", {"g_zhxs numeric(28,6)"});
    // jxc_hyxx was recreated above, so these three calls rebuild it only where its type still
    // differs from varchar (16).
    Retype("jxc_hyxx", "hy_jrrq", "varchar (16)");
    Retype("jxc_hyxx", "hy_dqrq", "varchar (16)");
    Retype("jxc_hyxx", "hy_sr", "varchar (16)");
    ExecSql("update jxc_goods set g_sy=0");
    Add("jxc_lsxssp", {"ls_cbj numeric(28,6)", "ls_zcb numeric(28,6)"});
    Add("jxc_posxssp", {"pos_cbj numeric(28,6)", "pos_zcb numeric(28,6)", "pos_lsj numeric(28,6)"});
    Add("jxc_xsthsp", {"th_cbj numeric(28,6)", "th_zcb numeric(28,6)"});
    Add("jxc_goodslist", {"gl_cbj numeric(28,6)", "gl_zcb numeric(28,6)", "gl_djh2 varchar (16)"});
    Add("jxc_jhsp", {"id2 int"});
    Add("jxc_lsxssp", {"id2 int"});
    Add("jxc_goodslist", {"id2 int"});
    // Guarded because jxc_kcpdsp can have id2 already. The plain update of id2 below needs the
    // column in either case.
    Guarded([] { Add("jxc_kcpdsp", {"id2 int"}); });
    // A line starts with its own id as id2. LinkLedgerToLines copies id2 into the ledger further
    // down, so these updates have to come before it.
    ExecSql("update jxc_jhsp set id2=id");
    ExecSql("update jxc_lsxssp set id2=id");
    ExecSql("update jxc_kcpdsp set id2=id");
    // Needs the cost columns added above for the same three tables, and g_pjjj as it stands in
    // jxc_goods today: old lines are valued at the present average cost, not at the cost of their
    // day.
    FillCostFromGoods("jxc_lsxssp", "ls");
    FillCostFromGoods("jxc_xsthsp", "th");
    FillCostFromGoods("jxc_goodslist", "gl");
    LinkLedgerToLines("jxc_jhsp", "j_sn");
    LinkLedgerToLines("jxc_lsxssp", "gl_djh");
    LinkLedgerToLines("jxc_kcpdsp", "gl_djh");
    // Replaces the empty dw_name and g_sptm written above with those of the goods. Lines without a
    // goods row keep the empty texts.
    for (const char* t : {"jxc_jhsp", "jxc_thsp", "jxc_lsxssp", "jxc_xsthsp", "jxc_dbsp", "jxc_posxssp"})
        SyncGoodsUnitAndBarcode(QString::fromLatin1(t));
}

void Step20140103(const RunContext&) {
    if (HasColumn("jxc_rksp", "rk_zsl")) return;
    // ghs_sn here and kh_sn below stay unfilled in this step; Step20140104 looks them up.
    Add("jxc_rkd", {"ghs_sn varchar (8)"});
    Add("jxc_rksp", {"rk_zsl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_rksp set rk_zsl=rk_sl,dw_name='',g_sptm=''");
    Add("jxc_ckd", {"kh_sn varchar (8)"});
    Add("jxc_cksp", {"ck_zsl numeric(28,6)", "dw_name varchar (64)", "g_sptm varchar (64)"});
    ExecSql("update jxc_cksp set ck_zsl=ck_sl,dw_name='',g_sptm=''");
    SyncGoodsUnitAndBarcode("jxc_rksp");
    SyncGoodsUnitAndBarcode("jxc_cksp");
}

void Step20140104(const RunContext&) {
    // The first receipt header by id speaks for the whole step: when it has a supplier, the
    // customers of jxc_ckd are not looked up either.
    if (!GetSqlValue("select ghs_sn from jxc_rkd order by id limit 1").isEmpty()) return;
    // Goods receipts take the supplier of their purchase receipt, goods issues the customer of their sale.
    TakePartnerFromSource("jxc_rksp", "j_sn", "jxc_jhd", "j_sn", "ghs_sn", "jxc_rkd");
    // Issue lines carry two numbers: their own in gl_djh and the sale's in gl_djh2. The second is
    // matched against gl_djh of jxc_lsxsd.
    TakePartnerFromSource("jxc_cksp", "gl_djh2", "jxc_lsxsd", "gl_djh", "kh_sn", "jxc_ckd");
}

// ------------------------------------------------------------------ 2014-02-08 to 2019-04-04

using StepWork = void (*)(const RunContext&);

struct Step {
    // Compared as text with the stored version, which works because yyyy-MM-dd sorts in time
    // order. The same text is stored once the step is done, so changing the date of an existing
    // entry changes which databases run it.
    const char* date;
    // Called inside a transaction that UpgradeDatabase opens and commits; throwing is how a step
    // reports failure.
    StepWork work;
};

// In date order; the steps from 2014-02-08 on are small, each lambda one step's blocks in order.
const Step kSteps[] = {
    {"2013-10-31", Step20131031},
    {"2013-12-08", Step20131208},
    {"2013-12-15", Step20131215},
    {"2013-12-18", Step20131218},
    {"2014-01-01", Step20140101},
    {"2014-01-02", Step20140102},
    {"2014-01-03", Step20140103},
    {"2014-01-04", Step20140104},
    {"2014-02-08",
     [](const RunContext&) {
         // The usual form of the small steps: the probed column is one the step adds itself. When
         // it is there already, for instance because the table was created with it, the step
         // leaves without resetting any values, and UpgradeDatabase still records its date.
         if (HasColumn("jxc_backup", "back_days")) return;
         Add("jxc_backup", {"back_days int"});
         ExecSql("update jxc_backup set back_days=0");
     }},
    {"2014-02-09",
     [](const RunContext&) {
         if (HasColumn("jxc_poscs", "pos_kxjk")) return;
         Add("jxc_poscs", {"pos_kxjk int"});
         ExecSql("update jxc_poscs set pos_kxjk=0");
     }},
    {"2014-02-12",
     [](const RunContext&) {
         if (HasColumn("jxc_yyfy", "fy_flag")) return;
         Add("jxc_yyfy", {"gl_djh varchar (16)", "fy_flag varchar (1)"});
     }},
    {"2014-02-13",
     [](const RunContext&) {
         if (HasColumn("jxc_lsxsd", "ls_yffs")) return;
         Add("jxc_lsxsd", {"ls_yffs varchar (16)"});
         ExecSql("update jxc_lsxsd set ls_yffs=''");
         Add("jxc_jhd", {"j_yf numeric(28,6)", "j_bzf numeric(28,6)", "j_yffs varchar (16)"});
         ExecSql("update jxc_jhd set j_yffs='',j_yf=0,j_bzf=0");
     }},
    {"2014-02-14",
     [](const RunContext&) {
         if (HasColumn("jxc_xjyh", "xj_ljje")) return;
         CreateTable_jxc_dept();
         Add("jxc_xjyh", {"xj_ljje numeric(28,6)", "xj_chk varchar (1)"});
         ExecSql("update jxc_xjyh set xj_ljje=xj_je,xj_chk='1'");
         Add("jxc_yyfy", {"de_sn varchar (8)", "fy_kmmc varchar (64)", "fy_chk varchar (1)"});
         ExecSql("update jxc_yyfy set de_sn='100001',fy_chk='1',fy_kmmc='现金'");
     }},
    {"2014-02-15", [](const RunContext&) { CreateTable_jxc_kdgs(); }},
    {"2014-02-18",
     [](const RunContext&) {
         CreateTable_jxc_htgl();
         CreateTable_jxc_ftpcs();
         // Fills fy_flag, which the 2014-02-12 step adds without a value, so this step must stay
         // behind that one. Rows with another fy_sc are left as they are.
         ExecSql("update jxc_yyfy set fy_flag='1' where fy_sc='费用'");
         ExecSql("update jxc_yyfy set fy_flag='2' where fy_sc='收入'");
     }},
    {"2014-02-19",
     [](const RunContext&) {
         // Three separate tests instead of one early return, since jxc_xtcs and jxc_htgl are
         // created by other calls and can have their column while jxc_jhd still lacks ht_sn.
         if (!HasColumn("jxc_jhd", "ht_sn")) {
             CreateTable_jxc_sms();
             CreateTable_jxc_smshy();
             CreateTable_jxc_smscs();
             Add("jxc_jhd", {"ht_sn varchar (8)"});
             ExecSql("update jxc_jhd set ht_sn=''");
             Add("jxc_lsxsd", {"ht_sn varchar (8)"});
             ExecSql("update jxc_lsxsd set ht_sn=''");
         }
         if (!HasColumn("jxc_xtcs", "cs_ht")) {
             Add("jxc_xtcs", {"cs_ht bit"});
             ExecSql("update jxc_xtcs set cs_ht=0");
         }
         if (!HasColumn("jxc_htgl", "gl_djh")) {
             Add("jxc_htgl", {"gl_djh varchar (16)"});
             ExecSql("update jxc_htgl set gl_djh=''");
         }
     }},
    {"2015-02-19",
     [](const RunContext&) {
         if (HasColumn("jxc_lsxssp", "ls_qxsl")) return;
         CreateTable_jxc_khjh();
         CreateTable_jxc_khjhsp();
         // The two columns stand or fall together: when cs_sms exists, cs_tax is not tried and the
         // update that would set both to 0 is skipped.
         Guarded([] {
             Add("jxc_xtcs", {"cs_sms bit", "cs_tax numeric(28,6)"});
             ExecSql("update jxc_xtcs set cs_sms=0,cs_tax=0");
         });
         Guarded([] {
             Add("jxc_smscs", {"sms_cznote nvarchar (250)", "sms_xfnote nvarchar (250)"});
             Add("jxc_smshy", {"sms_rq varchar (32)", "sms_note nvarchar (250)"});
         });
         Add("jxc_lsxssp", {"ls_qxsl numeric(28,6)"});
         ExecSql("update jxc_lsxssp set ls_qxsl=0");
         Add("jxc_jhsp", {"jh_qxsl numeric(28,6)"});
         ExecSql("update jxc_jhsp set jh_qxsl=0");
         Add("jxc_goodslist", {"gl_qxsl numeric(28,6)"});
         ExecSql("update jxc_goodslist set gl_qxsl=0");
     }},
    {"2015-02-20",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_zdzk")) return;
         Add("jxc_xtcs", {"cs_zdzk numeric(28,6)"});
         ExecSql("update jxc_xtcs set cs_zdzk=0");
     }},
    {"2015-02-21",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_djrq")) return;
         CreateTable_jxc_poshb();
         Add("jxc_xtcs", {"cs_djrq int"});
         ExecSql("update jxc_xtcs set cs_djrq=0");
     }},
    // Every role but the administrator's gains one granted position at the end of its
    // purchasing and its sales rights.
    {"2015-02-24",
     [](const RunContext&) {
         // No probe protects this step: rights of '101' become '1011' and would become '10111' on
         // another run. It happens once only because the step's date is recorded in the same
         // transaction.
         ExecSql("update jxc_role set cggl=cggl||'1',xsgl=xsgl||'1' where r_sn<>'100001'");
     }},
    {"2015-02-25",
     [](const RunContext&) {
         if (HasColumn("jxc_posprint", "pp_kd")) return;
         Add("jxc_posprint", {"pp_kd int"});
         ExecSql("update jxc_posprint set pp_kd=1");
     }},
    {"2015-02-26", [](const RunContext&) { CreateTable_jxc_kdgs(); }},
    {"2015-02-27",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_hcj")) return;
         Add("jxc_xtcs", {"cs_hcj bit"});
         ExecSql("update jxc_xtcs set cs_hcj=0");
     }},
    {"2015-02-28",
     [](const RunContext&) {
         if (HasColumn("jxc_thsp", "id2")) return;
         Add("jxc_thsp", {"id2 int"});
         Add("jxc_xsthsp", {"id2 int"});
     }},
    {"2015-03-05",
     [](const RunContext&) {
         if (HasColumn("jxc_ghsxx", "ck_sn")) return;
         Add("jxc_ghsxx", {"ck_sn varchar (8)", "ck_name nvarchar (64)"});
         // The number -1 goes with the name for all warehouses, so no existing supplier is tied to
         // a single one. The customers below and the staff in the 2015-05-08 step get the same
         // pair.
         ExecSql("update jxc_ghsxx set ck_sn='-1',ck_name='所有仓库'");
         Add("jxc_khxx", {"ck_sn varchar (8)", "ck_name nvarchar (64)"});
         ExecSql("update jxc_khxx set ck_sn='-1',ck_name='所有仓库'");
     }},
    {"2015-03-07",
     [](const RunContext&) {
         if (HasColumn("jxc_cksp", "t_jhrq")) return;
         CreateTable_jxc_tempspxf();
         CreateTable_jxc_tempspxf2();
         Add("jxc_rksp", {"t_jhrq varchar (16)"});
         Add("jxc_cksp", {"t_jhrq varchar (16)"});
         // The lines take the date of their header, found through the shared gl_djh; a line
         // without a header keeps t_jhrq unfilled.
         ExecSql(
             "update jxc_rksp set t_jhrq=jxc_rkd.rk_rq from jxc_rkd where (jxc_rksp.gl_djh=jxc_rkd.gl_djh)");
         ExecSql(
             "update jxc_cksp set t_jhrq=jxc_ckd.ck_rq from jxc_ckd where (jxc_cksp.gl_djh=jxc_ckd.gl_djh)");
     }},
    {"2015-03-10",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_zjews")) return;
         Add("jxc_xtcs", {"cs_zjews bit"});
         ExecSql("update jxc_xtcs set cs_zjews=0");
     }},
    {"2015-03-11",
     [](const RunContext&) {
         // Here a row is the probe, not a column: the table is created again when code 1018 is not
         // in it. The 2015-03-18 step does the same with 1022.
         if (GetSqlValue("select kg_sn from jxc_kdgs where kg_sn='1018'").isEmpty()) CreateTable_jxc_kdgs();
     }},
    {"2015-03-16",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_wxzf")) return;
         CreateTable_jxc_wxfk();
         Add("jxc_xtcs", {"cs_wxzf bit", "cs_mchid varchar (64)", "cs_key varchar (64)"});
         ExecSql("update jxc_xtcs set cs_wxzf=0,cs_mchid='',cs_key=''");
         Add("jxc_lsxsd", {"ls_zftype varchar (32)", "ls_transactionid varchar (64)"});
         // Tested separately because cs_wxzf in jxc_xtcs says nothing about the columns of
         // jxc_posxsd.
         if (!HasColumn("jxc_posxsd", "pos_wxje")) {
             Add("jxc_posxsd",
                 {"pos_wxje numeric(28,6)", "pos_zftype varchar (32)", "pos_transactionid varchar (64)"});
             ExecSql("update jxc_posxsd set pos_wxje=0");
         }
     }},
    {"2015-03-18",
     [](const RunContext&) {
         if (GetSqlValue("select kg_sn from jxc_kdgs where kg_sn='1022'").isEmpty()) CreateTable_jxc_kdgs();
     }},
    {"2015-03-20",
     [](const RunContext&) {
         if (!HasColumn("jxc_gdzc", "zc_bh")) CreateTable_jxc_gdzc();
     }},
    {"2015-03-22",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_jews")) return;
         Add("jxc_xtcs", {"cs_jews int"});
         ExecSql("update jxc_xtcs set cs_jews=0");
     }},
    {"2015-04-22",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_bcqdy")) return;
         Add("jxc_xtcs", {"cs_bcqdy bit", "cs_cs001 bit", "cs_cs002 bit", "cs_cs003 bit"});
         ExecSql("update jxc_xtcs set cs_bcqdy=0,cs_cs001=0,cs_cs002=0,cs_cs003=0");
     }},
    {"2015-04-26",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_dysx")) return;
         Add("jxc_xtcs", {"cs_dysx int", "cs_cs004 int", "cs_cs005 int", "cs_cs006 int"});
         ExecSql("update jxc_xtcs set cs_dysx=0,cs_cs004=0,cs_cs005=0,cs_cs006=0");
     }},
    {"2015-04-28",
     [](const RunContext&) {
         if (HasColumn("jxc_posxsd", "pos_zfbje")) return;
         CreateTable_jxc_poshb();
         Add("jxc_posxsd", {"pos_zfbje numeric(28,6)"});
         ExecSql("update jxc_posxsd set pos_zfbje=0");
         Guarded([] {
             Add("jxc_hyxf", {"gl_djh varchar (16)", "xf_wxje numeric(28,6)", "xf_zfbje numeric(28,6)",
                              "xf_zlje numeric(28,6)"});
             ExecSql("update jxc_hyxf set xf_wxje=0,xf_zfbje=0,xf_zlje=0");
         });
     }},
    {"2015-05-01",
     [](const RunContext&) {
         if (HasColumn("jxc_posxssp", "t_zp")) return;
         Add("jxc_posxssp", {"t_zp nvarchar (16)"});
         ExecSql("update jxc_posxssp set t_zp=''");
     }},
    {"2015-05-02",
     [](const RunContext&) {
         if (HasColumn("jxc_hyxx", "hy_zjf")) return;
         CreateTable_jxc_gnb();
         Add("jxc_hyxx", {"hy_zjf numeric(28,6)"});
         ExecSql("update jxc_hyxx set hy_zjf=hy_jf");
     }},
    {"2015-05-03",
     [](const RunContext&) {
         if (HasColumn("jxc_khjhsp", "jh_zje")) return;
         Add("jxc_khjhsp", {"jh_zje numeric(28,6)", "jh_sl2 numeric(28,6)"});
         ExecSql("update jxc_khjhsp set jh_zje=0,jh_sl2=jh_sl");
     }},
    {"2015-05-04",
     [](const RunContext&) {
         if (HasColumn("jxc_jhsp", "jh_bz")) return;
         Add("jxc_jhsp", {"jh_bz nvarchar (64)"});
         Add("jxc_thsp", {"th_bz nvarchar (64)"});
         Add("jxc_xsthsp", {"th_bz nvarchar (64)"});
         Guarded([] { Add("jxc_lsxssp", {"ls_bz nvarchar (64)"}); });
     }},
    {"2015-05-05",
     [](const RunContext&) {
         if (!HasTable("jxc_bbgl")) CreateTable_jxc_bbgl();
     }},
    {"2015-05-08",
     [](const RunContext&) {
         if (HasColumn("jxc_user", "ck_sn")) return;
         Add("jxc_user", {"ck_sn varchar (8)", "ck_name nvarchar (64)"});
         ExecSql("update jxc_user set ck_sn='-1',ck_name='所有仓库'");
     }},
    {"2016-01-01",
     [](const RunContext&) {
         if (HasColumn("jxc_user", "u_jy")) return;
         Add("jxc_user", {"u_jy bit"});
         ExecSql("update jxc_user set u_jy=0");
     }},
    {"2016-06-06",
     [](const RunContext&) {
         if (!HasColumn("jxc_goodslist", "gl_bz")) Add("jxc_goodslist", {"gl_bz nvarchar (64)"});
     }},
    {"2016-06-09",
     [](const RunContext&) {
         if (HasColumn("jxc_user", "u_tcfs")) return;
         CreateTable_jxc_hyczzs();
         Add("jxc_user", {"u_tcfs int", "u_zdlr numeric(28,6)", "u_tctxt nvarchar (8)"});
         ExecSql("update jxc_user set u_tcfs=0,u_zdlr=0,u_tctxt='按销售额提成'");
     }},
    {"2016-07-18",
     [](const RunContext&) {
         CreateTable_jxc_khjhsptmp();
         // The two tables are probed one by one, so either can be brought up to date when the
         // other already is.
         if (!HasColumn("jxc_khjhsp", "jh_yj")) {
             Add("jxc_khjhsp",
                 {"jh_yj numeric(28,6)", "jh_yj2 numeric(28,6)", "jh_zj numeric(28,6)", "jh_ts numeric(28,6)",
                  "jh_zzj numeric(28,6)", "jh_thyj numeric(28,6)", "jh_kmmc nvarchar (32)", "id2 int"});
             ExecSql(
                 "update jxc_khjhsp set "
                 "jh_yj=0,jh_yj2=0,jh_zj=0,jh_ts=0,jh_zzj=0,jh_thyj=0,id2=0,jh_kmmc='现金'");
         }
         if (!HasColumn("jxc_khjh", "jh_flag")) {
             Add("jxc_khjh", {"jh_flag varchar (2)"});
             ExecSql("update jxc_khjh set jh_flag='jh'");
         }
     }},
    {"2016-07-28",
     [](const RunContext&) {
         if (!HasColumn("jxc_fpdjb", "fp_kprq")) Add("jxc_fpdjb", {"fp_kprq varchar (32)"});
     }},
    {"2016-08-08", [](const RunContext&) { CreateTable_jxc_jxchz(); }},
    {"2016-08-28",
     [](const RunContext&) {
         if (HasColumn("jxc_lsxssp", "ls_cbj2")) return;
         Add("jxc_lsxssp", {"ls_cbj2 numeric(28,6)"});
         // ls_cbj is added and filled by Step20140102, so this step has to come later in the
         // table.
         ExecSql("update jxc_lsxssp set ls_cbj2=ls_cbj");
         CreateTable_jxc_tempspxf();
         CreateTable_jxc_tempspxf2();
     }},
    // The data settlement summaries start empty.
    {"2016-09-02", [](const RunContext&) { CreateTable_jxc_nj(); }},
    {"2018-12-28",
     [](const RunContext&) {
         if (HasColumn("jxc_goodsclass", "gc_key")) return;
         Add("jxc_goodsclass", {"gc_key int"});
         ExecSql("update jxc_goodsclass set gc_key=gc_cid");
         Add("jxc_xtcs", {"cs_cs007 bit", "cs_cs008 bit", "cs_cs009 bit", "cs_cs010 bit", "cs_cs011 bit",
                          "cs_cs012 bit", "cs_cs013 bit", "cs_cs014 bit"});
         // Of these eight switches cs_cs013 alone starts at 1.
         ExecSql(
             "update jxc_xtcs set "
             "cs_cs007=0,cs_cs008=0,cs_cs009=0,cs_cs010=0,cs_cs011=0,cs_cs012=0,cs_cs013=1,"
             "cs_cs014=0");
         Add("jxc_jhsp", {"gl_djh2 varchar (16)", "id3 int"});
         Add("jxc_lsxssp", {"id3 int"});
         CreateTable_jxc_cgsp();
         CreateTable_jxc_cgd();
         CreateTable_jxc_xssp();
         CreateTable_jxc_xsd();
         CreateTable_jxc_import();
     }},
    {"2019-02-26",
     [](const RunContext&) {
         if (HasColumn("jxc_jfsz", "jf_hyr")) return;
         Add("jxc_jfsz", {"jf_hyr int", "jf_hyr1 varchar (32)", "jf_hyr2 varchar (32)",
                          "jf_hyrmy1 varchar (2)", "jf_hyrmy2 varchar (2)", "jf_hyrzk numeric(28,6)"});
         ExecSql("update jxc_jfsz set jf_hyr=0,jf_hyrzk=0,jf_hyr1='',jf_hyr2='',jf_hyrmy1='',jf_hyrmy2=''");
     }},
    {"2019-04-01",
     [](const RunContext&) {
         if (HasColumn("jxc_xtcs", "cs_cs015")) return;
         Add("jxc_xtcs", {"cs_cs015 bit", "cs_cs016 bit", "cs_cs017 bit", "cs_cs018 bit", "cs_cs019 bit",
                          "cs_cs020 bit"});
         ExecSql("update jxc_xtcs set cs_cs015=0,cs_cs016=0,cs_cs017=0,cs_cs018=0,cs_cs019=0,cs_cs020=0");
     }},
    {"2019-04-04",
     [](const RunContext&) {
         // The 2016-08-08 step creates jxc_jxchz afresh and can bring id2 with it, hence the
         // probe.
         if (!HasColumn("jxc_jxchz", "id2")) Add("jxc_jxchz", {"id2 int"});
     }},
};

}  // namespace

// Overwrites both columns on every line whose goods row exists and leaves the other lines alone.
// The table must have g_sn, dw_name and g_sptm, and its name goes into the SQL unquoted, so it has
// to be a plain table name.
void SyncGoodsUnitAndBarcode(const QString& table) {
    ExecSql(QStringLiteral("update %1 set dw_name=jxc_goods.dw_name,g_sptm=jxc_goods.g_sptm from jxc_goods "
                           "where (%1.g_sn=jxc_goods.g_sn)")
                .arg(table));
}

QStringList UpgradeStepDates() {
    QStringList dates;
    for (const Step& s : kSteps) dates << QString::fromLatin1(s.date);
    return dates;
}

// The last entry of kSteps counts as the newest. A new step therefore goes at the end with a later
// date than the one before it; placed further up with an older date, it would not run on a
// database that is already past that date.
QString CurrentStructureVersion() {
    return QString::fromLatin1(std::end(kSteps)[-1].date);
}

void UpgradeDatabase(const StructureProgress& progress) {
    // Read once: it decides every step of this run, whatever a step writes.
    const QString version = GetSqlValue("select cs_employdate from jxc_xtcs");
    const RunContext run{Today().toString(QStringLiteral("yyyy-MM-dd")), CurOperatorName};
    // Counts the steps for the progress display only. With a version of 2019-02-26 two are due,
    // 2019-04-01 and 2019-04-04; an empty version sorts before every date, so all are due.
    const int due = int(std::count_if(std::begin(kSteps), std::end(kSteps), [&version](const Step& s) {
        return version < QString::fromLatin1(s.date);
    }));
    int done = 0;
    // The steps rewrite rows of older releases, posted ones too: the triggers come back after them.
    if (version < CurrentStructureVersion()) DropPostedLineGuards();
    // If a step is due, the posted line triggers are gone at this point. The catch block puts them
    // back when a step fails, the call near the end of the function when all went through.
    try {
        for (const Step& step : kSteps) {
            const QString date = QString::fromLatin1(step.date);
            // The same comparison as in the count above, so done reaches due with the last step.
            if (!(version < date)) continue;
            // Called before the step's work: the text shows the number of the step now starting,
            // while the done argument still counts the finished ones, 0 for the first.
            if (progress)
                progress(QStringLiteral("正在升级数据库结构 %1/%2：%3").arg(done + 1).arg(due).arg(date), done, due);
            ++done;
            // One transaction for each step: when the work throws, the earlier steps stay
            // committed with their dates and the next run resumes at the one that failed.
            db::Transaction tx(Db());
            step.work(run);
            // Written after the work, in the same transaction: a step that recreates jxc_xtcs
            // still records its own date, and a failed step is tried again at the next login.
            ExecSql(QStringLiteral("update jxc_xtcs set cs_employdate=%1").arg(SqlQuote(date)));
            tx.commit();
        }
    } catch (...) {
        // The steps done so far keep their rows guarded until the next login tries again.
        try {
            // An error here is swallowed so that the bare throw below passes on the step's own
            // error, which is the one the caller needs to see.
            EnsurePostedLineGuards();
        } catch (...) {
        }
        throw;
    }
    // Texts on a server made before they compared in the C collation (the ranges on numbers
    // and dates depend on it), and dates made case-blind texts, lowered at every comparison.
    Db().ensureTextCollation([&progress](const QString& table, int done, int due) {
        // These done and due are the callback's parameters and count tables; they hide the step
        // counters of the same names.
        if (progress)
            progress(QStringLiteral("正在调整数据表的文本列 %1/%2：%3").arg(done + 1).arg(due).arg(table), done, due);
    });
    // Indexes added since the database was made (they change no result, only speed).
    EnsureTableIndexes(progress);
    // The plans are the ones made without statistics, whoever analyzed the file.
    db::ForgetPlannerStatistics(Db());
    // Each warehouse's stock sums kept by triggers (see stock_totals.h).
    EnsureStockTotals();
    // Each month's purchases and sales kept by triggers (see ledger_month_sums.h); the sums an
    // older release kept as drifting reals are summed afresh, in one transaction.
    EnsureLedgerMonthSums(progress);
    // The provisional numbers of the documents being entered are held by their programs.
    EnsureNumberHolds();
    // Posted lines stay with their documents (see posted_lines.h).
    EnsurePostedLineGuards();
    // Passwords are never kept as text: an older database's plain passwords become hashes.
    HashPlainOperatorPasswords();
}
