// Coded lists and their fillers over the real tables, with the warehouse binding.
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

namespace {

// Runs the list fillers and default-record lookups on real tables with a few warehouses, operators
// and staff added. The fillers take the operator, role and binding switch from globals, so a test
// changes those with loginAs and fills the same combo again; a refill replaces the earlier
// entries.
class ComboTest : public ProgramFolderTest {
protected:
    // Warehouses: 100001 (admin's), 100002 bound to operator 100002, 100003 bound to nobody.
    // Staff: 100001 (all warehouses, seeded), 100002 of 100002 (purchasing), 100003 of
    // 100003, 100004 of all warehouses without purchasing, 100005 disabled.
    void SetUp() override {
        // The base set-up comes first, since the inserts need its database.
        ProgramFolderTest::SetUp();
        ExecSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','小王','100002')"));
        ExecSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('100003','小张','100002')"));
        // ck_asn is a list of operator codes, each followed by a comma, hence '100002,' for a
        // single one.
        ExecSql(
            QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn,ck_default) values "
                           "('100002','东库','100002,',0),('100003','西库','',0)"));
        // In ck_sn, -1 means all warehouses. u_jy=1 marks a disabled member, while u_cg and u_xs
        // are the flags that FillUserCombo can filter by.
        ExecSql(
            QStringLiteral("insert into jxc_user (u_sn,u_name,u_jy,u_cg,u_xs,u_kc,ck_sn) values "
                           "('100002','采购甲',0,1,1,0,'100002'),('100003','销售乙',0,0,1,0,'100003'),"
                           "('100004','仓管丙',0,0,0,1,'-1'),('100005','离职丁',1,1,1,1,'-1')"));
    }

    // Changes only the globals; no rows are written and no parameters are loaded. ParamCgyh is not
    // covered, so a test that needs it sets it separately.
    void loginAs(const QString& sn, const QString& role, const QString& shtc) {
        CurOperatorSn = sn;
        CurRoleSn = role;
        ParamShtc = shtc;
    }

    static QStringList texts(const QComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.count(); ++i) l << c.itemText(i);
        return l;
    }
    static QStringList codes(const QComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.count(); ++i) l << GetComboCode(&c, i);
        return l;
    }
};

}  // namespace

TEST_F(ComboTest, WarehouseListsFollowTheOperatorsBinding) {
    CodedCombo c;
    // The flag asks for the operator's own warehouses only. Without it the list starts with an
    // "all" entry coded -1, and that entry is selected.
    FillWarehouseCombo(&c, false);  // the administrator
    EXPECT_EQ(texts(c), (QStringList{"所有仓库", "主仓库", "东库", "西库"}));
    EXPECT_EQ(codes(c), (QStringList{"-1", "100001", "100002", "100003"}));
    EXPECT_EQ(c.currentIndex(), 0);

    loginAs(QStringLiteral("100002"), QStringLiteral("100002"), QStringLiteral("1"));
    ParamCgyh = QStringLiteral("1");
    // The next fill takes this result as its flag, so the test stops here if the rule does not
    // apply.
    ASSERT_TRUE(OperatorWarehouseRuleApplies());
    FillWarehouseCombo(&c, OperatorWarehouseRuleApplies());
    EXPECT_EQ(texts(c), (QStringList{"东库"}));
    EXPECT_EQ(c.CurrentCode(), QStringLiteral("100002"));

    // Operator and switches stay as they were, so the role alone lifts the binding.
    CurRoleSn = QStringLiteral("100001");  // the administrator role is never bound
    EXPECT_FALSE(OperatorWarehouseRuleApplies());
    EXPECT_FALSE(WarehouseBindingApplies());
}

TEST_F(ComboTest, CodedListsOfATable) {
    CodedCombo c;
    FillCodedCombo(&c, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("所有类型"),
                   QStringLiteral("id"), QStringLiteral("kt_sn"));
    // Six customer types plus the leading "all" entry, whose code is -1.
    EXPECT_EQ(c.count(), 7);
    EXPECT_EQ(c.Code(0), QStringLiteral("-1"));
    EXPECT_EQ(c.Code(1), QStringLiteral("1000"));
    EXPECT_EQ(c.currentIndex(), -1);  // a filler selects nothing
    EXPECT_EQ(c.CurrentCode(), QString());
    EXPECT_EQ(GetComboCode(&c, 99), QString());  // no entry: no code, no crash

    struct Case {
        const char* where;
        const char* extra;
        bool second;
        QStringList texts;
    };
    // FillCodedComboWhere puts the extra entry last, and only when there is a where clause: with
    // an empty clause it is left out. FillCodedComboWhere2 puts it first with or without one.
    const Case cases[] = {
        {"where kt_sn<'1002'", "不记入账户", false, {"零售客户", "一级", "不记入账户"}},
        {"", "不记入账户", false, {"零售客户", "一级", "二级", "三级", "四级", "五级"}},
        {"where kt_sn<'1002'", "", false, {"零售客户", "一级"}},
        {"where kt_sn<'1002'", "全部", true, {"全部", "零售客户", "一级"}},
        {"", "全部", true, {"全部", "零售客户", "一级", "二级", "三级", "四级", "五级"}},
    };
    for (const Case& k : cases) {
        // Both fillers share one signature, so the case can choose between them by pointer.
        auto fill = k.second ? FillCodedComboWhere2 : FillCodedComboWhere;
        fill(&c, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QString::fromUtf8(k.extra),
             QString::fromUtf8(k.where), QStringLiteral("id"), QStringLiteral("kt_sn"));
        EXPECT_EQ(texts(c), k.texts) << k.where << " " << k.extra;
        // Gives -1 when the extra entry is not expected, and the code check is then skipped.
        const int extraAt = int(k.texts.indexOf(QString::fromUtf8(k.extra)));
        if (extraAt >= 0) {
            EXPECT_EQ(c.Code(extraAt), QStringLiteral("-1"));
        }
    }
    // The combo still holds the last case's list, 全部 and six types. That is why entry 1 below is
    // 零售客户 with code 1000.
    EXPECT_TRUE(c.SelectCode(QStringLiteral("1003")));
    EXPECT_EQ(c.currentText(), QStringLiteral("三级"));
    EXPECT_FALSE(c.SelectCode(QStringLiteral("9999")));
    EXPECT_EQ(c.Object(1).comboS, QStringLiteral("1000"));
}

TEST_F(ComboTest, PlainListsOfNames) {
    QComboBox c;
    FillComboFromTable(&c, QStringLiteral("jxc_zone"), QStringLiteral("z_name"),
                       QStringLiteral("增加新地区..."), QStringLiteral("1"), QStringLiteral("id"));
    // The "1" asks for an empty entry. FillComboFromTable puts it before the extra text,
    // FillCxComboFromTable after it.
    EXPECT_EQ(texts(c), (QStringList{"", "增加新地区...", "省会地区", "地市区域", "其他区域"}));
    FillCxComboFromTable(&c, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("全部"),
                         QStringLiteral("1"), QStringLiteral("id"));
    EXPECT_EQ(texts(c), (QStringList{"全部", "", "省会地区", "地市区域", "其他区域"}));
    FillComboFromTable(&c, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QString(),
                       QStringLiteral("0"), QStringLiteral("id"));
    // With "0" and no extra text only the three zones remain.
    EXPECT_EQ(c.count(), 3);
    // An unknown column raises an error instead of leaving an empty list.
    EXPECT_THROW(FillComboFromTable(&c, QStringLiteral("jxc_zone"), QStringLiteral("nonesuch"), QString(),
                                    QString(), QStringLiteral("id")),
                 db::DbError);
}

TEST_F(ComboTest, StaffListsWithTheBinding) {
    CodedCombo c;
    FillUserCombo(&c, QString(), QStringLiteral("所有经办人"));  // the administrator
    // 离职丁 is missing because he is disabled; an administrator sees everyone else.
    EXPECT_EQ(texts(c), (QStringList{"所有经办人", "默认员工", "采购甲", "销售乙", "仓管丙"}));
    // The second argument names a flag column, here purchasing. An empty title adds no "all"
    // entry.
    FillUserCombo(&c, QStringLiteral("u_cg"), QString());
    EXPECT_EQ(codes(c), (QStringList{"100001", "100002"}));

    loginAs(QStringLiteral("100002"), QStringLiteral("100002"), QStringLiteral("1"));
    FillUserCombo(&c, QString(), QStringLiteral("所有经办人"));
    EXPECT_EQ(texts(c), (QStringList{"默认员工", "采购甲", "仓管丙"}));  // no "all", not 西库's staff
    FillUserCombo(&c, QStringLiteral("u_xs"), QStringLiteral("所有经办人"));
    // 100003 sells too but belongs to another warehouse, and 100004 covers all warehouses but does
    // not sell, so both drop out.
    EXPECT_EQ(codes(c), (QStringList{"100001", "100002"}));

    // The binding switch off: every active staff member, and the "all" entry.
    ParamShtc = QStringLiteral("False");
    FillUserCombo(&c, QString(), QStringLiteral("所有经办人"));
    // Four active members and the "all" entry.
    EXPECT_EQ(c.count(), 5);
}

TEST_F(ComboTest, OperatorListsOfferAllOnlyToTheAdministrator) {
    CodedCombo c;
    FillAdminCombo(&c, QStringLiteral("所有收银员"));
    EXPECT_EQ(texts(c), (QStringList{"所有收银员", "admin", "小王", "小张"}));
    EXPECT_EQ(c.Code(0), QStringLiteral("-1"));

    // Without the binding an ordinary operator still sees every operator, but is not offered the
    // "all" entry.
    loginAs(QStringLiteral("100002"), QStringLiteral("100002"), QString());  // not bound
    FillAdminCombo(&c, QStringLiteral("所有收银员"));
    EXPECT_EQ(texts(c), (QStringList{"admin", "小王", "小张"}));
    ParamShtc = QStringLiteral("1");  // bound: only himself
    FillAdminCombo(&c, QStringLiteral("所有收银员"));
    EXPECT_EQ(codes(c), (QStringList{"100002"}));
    // The administrator keeps "all" whatever the binding.
    loginAs(QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("1"));
    FillAdminCombo(&c, QStringLiteral("所有收银员"));
    // Three operators and the "all" entry, although the switch is on.
    EXPECT_EQ(c.count(), 4);
}

TEST_F(ComboTest, SalesmenOfTheCustomerComeFirstAndSelected) {
    // kh_usn is a comma-ended list of staff codes, like ck_asn for warehouses.
    ExecSql(
        QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_usn,kh_forbid,kt_sn,ck_sn) values "
                       "('100002','老客户','100003,',0,'1000','100003')"));
    // FillSalesmanCombo takes the customer from this global, so it must be set before the fill.
    CurKhSn = QStringLiteral("100002");
    CodedCombo c;
    FillSalesmanCombo(&c, QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("不指定"));
    // The customer's salesman moves to the front, the other salesmen follow, and the extra entry
    // with code -1 closes the list. 100004 is absent because he does not sell.
    EXPECT_EQ(codes(c), (QStringList{"100003", "100001", "100002", "-1"}));
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_EQ(c.currentText(), QStringLiteral("销售乙"));

    // Bound to warehouse 100002, the operator does not see 西库's salesman.
    loginAs(QStringLiteral("100002"), QStringLiteral("100002"), QStringLiteral("1"));
    FillSalesmanCombo(&c, QStringLiteral("u_name"), QStringLiteral("u_sn"), QString());
    // The binding outranks the customer's own salesman: 100003 is left out altogether. The empty
    // title leaves out the -1 entry as well.
    EXPECT_EQ(codes(c), (QStringList{"100001", "100002"}));
}

TEST_F(ComboTest, SettlementModes) {
    CodedCombo c;
    // The argument only changes the wording of the second entry: purchases leave a payable, sales
    // a receivable.
    FillSettleCombo(&c, QStringLiteral("cg"));
    EXPECT_EQ(texts(c), (QStringList{"按实付款结算", "余款记入应付帐"}));
    EXPECT_EQ(codes(c), (QStringList{"1", "2"}));
    FillSettleCombo(&c, QStringLiteral("xs"));
    EXPECT_EQ(c.itemText(1), QStringLiteral("余款记入应收帐"));
}

TEST_F(ComboTest, DefaultRecords) {
    EXPECT_EQ(GetFirstUserSn(), QStringLiteral("100001"));
    EXPECT_EQ(GetFirstUserName(), QStringLiteral("默认员工"));
    ExecSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jy) values ('100009','',0)"));
    EXPECT_EQ(GetFirstUserSn(), QStringLiteral("100009"));  // the one without a name
    EXPECT_EQ(GetDefaultKhName(), QStringLiteral("普通客户"));
    EXPECT_EQ(GetDefaultGhsSn(), QStringLiteral("100001"));
    EXPECT_EQ(GetDefaultCkName(), QStringLiteral("主仓库"));
    // A disabled default gives way to the first active one.
    ExecSql(QStringLiteral("update jxc_khxx set kh_forbid=1"));
    // With every customer disabled there is nothing to fall back on, so the code is empty.
    EXPECT_EQ(GetDefaultKhSn(), QString());
    ExecSql(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100005','甲',0,0)"));
    // This customer is not marked as default; being the only active one is enough.
    EXPECT_EQ(GetDefaultKhSn(), QStringLiteral("100005"));
    // Moves the default mark in one statement, so exactly one warehouse carries it.
    ExecSql(QStringLiteral("update jxc_ckxx set ck_default=iif(ck_sn='100003',1,0)"));
    EXPECT_EQ(GetDefaultCkName(), QStringLiteral("西库"));
}

TEST_F(ComboTest, PartnerListsWithTheBinding) {
    ExecSql(
        QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_forbid,kt_sn,ck_sn) values "
                       "('100002','东客',0,'1001','100002'),('100003','西客',0,'1001','100003'),"
                       "('100004','停用',1,'1001','-1')"));
    ExecSql(
        QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_forbid,ck_sn) values "
                       "('100002','西供',0,'100003')"));
    // A reference to the shared query, so each reopening below shows through it.
    db::Query& kh = F_DataModule->Q_Khxx;
    OpenKhListByCk();
    // 普通客户, 东客 and 西客; the disabled 停用 is not listed.
    EXPECT_EQ(kh.RecordCount(), 3);
    EXPECT_EQ(kh.FieldByName(QStringLiteral("ktname")).AsString(), QStringLiteral("零售客户"));
    loginAs(QStringLiteral("100002"), QStringLiteral("100002"), QStringLiteral("1"));
    OpenKhListByCk();
    EXPECT_EQ(kh.RecordCount(), 2);  // 普通客户 (all warehouses) and 东客
    OpenGhsListByCk();
    // 西供 belongs to warehouse 100003, so only the seeded supplier is left for this operator.
    EXPECT_EQ(F_DataModule->Q_Ghsxx.RecordCount(), 1);
    // The lists without ByCk in the name ignore the binding: the same bound operator gets both
    // suppliers here and all three active customers next.
    OpenGhsList();
    EXPECT_EQ(F_DataModule->Q_Ghsxx.RecordCount(), 2);
    OpenKhList();
    EXPECT_EQ(kh.RecordCount(), 3);
    // A quote in the operator's code cannot break the statement.
    CurOperatorSn = QStringLiteral("1'2");
    EXPECT_NO_THROW(OpenKhListByCk());
}

TEST_F(ComboTest, AddZoneAddsANewNameOnce) {
    const int before = GetSqlValue(QStringLiteral("select count(*) from jxc_zone")).toInt();
    // A known name and an empty one must both leave the table as it was.
    AddZone(QStringLiteral("省会地区"));
    AddZone(QString());
    EXPECT_EQ(GetSqlValue(QStringLiteral("select count(*) from jxc_zone")).toInt(), before);
    AddZone(QStringLiteral("华东"));
    // The new zone gets the code after the three seeded ones, the pinyin initials of its name (HD
    // for 华东) and no default mark.
    EXPECT_EQ(GetSqlValue(
                  QStringLiteral("select z_sn||'/'||z_jm||'/'||z_default from jxc_zone where z_name='华东'")),
              QStringLiteral("100004/HD/0"));
    AddZone(QStringLiteral("O'Hare"));
    // The two new zones are 华东 and O'Hare; the apostrophe does not stop the insert.
    EXPECT_EQ(GetSqlValue(QStringLiteral("select count(*) from jxc_zone")).toInt(), before + 2);
}

// Lines are told apart by operator name, and admin is current here. The call covers both tables
// but must leave 小王's line in the first.
TEST_F(ComboTest, ClearTempLinesLeavesOtherOperatorsLines) {
    ExecSql(QStringLiteral("insert into jxc_tempspxf (a_name) values ('admin'),('小王')"));
    ExecSql(QStringLiteral("insert into jxc_tempspxf2 (a_name) values ('admin')"));
    ClearTempLines();
    EXPECT_EQ(GetSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("1"));
    EXPECT_EQ(GetSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")), QStringLiteral("0"));
}

// The first argument is sought in the second. Positions count from 1, and 0 means no match, an
// empty argument or n = 0.
TEST(PosN, PositionOfTheNthOccurrence) {
    struct Case {
        const char* s;
        const char* t;
        int n;
        int pos;
    };
    // Asking for more occurrences than there are gives the last one: the fifth comma of "a,b,c" is
    // reported at 4, where the second stands. A caller cannot tell the two results apart.
    const Case cases[] = {
        {",", "a,b,c", 2, 4}, {",", "a,b,c", 5, 4}, {";", "a,b", 1, 0}, {",", "a,b,c", 1, 2},
        {"aa", "aaaa", 2, 2},  // occurrences overlap
        {"aa", "aaaa", 3, 3}, {",", "", 1, 0},      {"", "abc", 1, 0},  {",", "a,b", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosN(QString::fromUtf8(c.s), QString::fromUtf8(c.t), c.n), c.pos)
            << c.s << " " << c.t << " " << c.n;
}
