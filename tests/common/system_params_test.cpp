/*
 * Checks what LoadSystemParams puts into the program's global parameters, rights, template names,
 * member-day flag and backup and SMS settings. A test first changes the stored rows, the current
 * login or the fixed clock, then calls the loader and compares the globals. Nothing is returned,
 * so a value left by an earlier load in the same test is visible, and some tests rely on that to
 * show which reads were skipped. Order matters: rows, role and clock must be in place before the
 * load, and a change made afterwards needs another load.
 */
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class SystemParams : public ProgramFolderTest {
protected:
    // The update has no where clause, so it hits every row of jxc_xtcs. The text goes into the
    // statement as it stands: callers quote string values themselves, as in cs_mchid='m1', and can
    // pass null.
    static void setXtcs(const QString& assignments) { ExecSql("update jxc_xtcs set " + assignments); }
    // A role whose other-operations text holds the cost (7) and sale-price (9) rights as asked.
    static void loginWithPriceRights(bool cost, bool sale) {
        // Rights are counted from 1 and QString from 0, so right 7 is index 6 and right 9 is index
        // 8. The remaining 18 positions stay granted.
        QString qtcz(20, '1');
        qtcz[6] = cost ? '1' : '0';
        qtcz[8] = sale ? '1' : '0';
        // Called repeatedly on one database, so the earlier role row goes first; otherwise two
        // rows would share the code 100009.
        Db().exec("delete from jxc_role where r_sn='100009'");
        Db().exec("insert into jxc_role (r_sn,r_name,qtcz,xsgl) values ('100009','测试',?,'')", {qtcz});
        // The display rights come from the current role, so this must be set before the load.
        CurRoleSn = "100009";
    }
};

TEST_F(SystemParams, NewDatabaseLoadsItsSeedValues) {
    LoadSystemParams();
    EXPECT_EQ(ProductWord, "食品进销存");
    EXPECT_EQ(CompanyShortName, "岚禾软件");
    EXPECT_EQ(ParamKc, "True");  // a bit column reads True/False
    EXPECT_EQ(ParamYsdh, "False");
    EXPECT_EQ(ParamCgdj, "0");  // a number its digits
    EXPECT_EQ(ParamXsjgts, "1");
    EXPECT_EQ(ParamCbjs, "2");
    EXPECT_EQ(AmountDecimals, 2);
    EXPECT_EQ(QtyDecimals, 2);
    EXPECT_EQ(ParamJews, "0");
    EXPECT_EQ(ParamTax, "0");
    EXPECT_EQ(ParamMchid, "");
    // These rights hold without any login made here; the tests with restricted rights switch to
    // role 100009 first.
    EXPECT_TRUE(RightShowCost && RightChangeDocDate && RightShowSalePrice && RightEditSaleCost);
    EXPECT_EQ(SalesTemplate, "spxs.fr3");
    EXPECT_EQ(SalesReturnTemplate, "xsth.fr3");
    EXPECT_EQ(TransferTemplate, "kcdbd.fr3");
    EXPECT_EQ(PurchaseTemplate, "cgjh.fr3");
    EXPECT_EQ(PurchaseReturnTemplate, "cgth.fr3");
    EXPECT_EQ(BackupHours, 0);  // no backup row yet
    EXPECT_EQ(BackupAuto, "");
    EXPECT_EQ(BackupOnExit, "");
    EXPECT_EQ(PointsJfgz, "1");
    EXPECT_EQ(PointsHyr, "0");
    // With jf_hyr at 0 there is no member day, whatever the date.
    EXPECT_EQ(MemberDayToday, "");
    EXPECT_FALSE(F_DataModule->QuerySelect.Active());
}

TEST_F(SystemParams, DefaultsForEmptyParameters) {
    // Null and zero must stay distinct: a null cs_jews gives "2", while a stored 0 gives "0" in
    // the second half.
    setXtcs("cs_jews=null,cs_zdzk=null,cs_djrq=null");
    LoadSystemParams();
    EXPECT_EQ(ParamJews, "2");
    EXPECT_EQ(ParamZdzk, "0");
    EXPECT_EQ(ParamDjrq, "0");
    setXtcs("cs_jews=0,cs_zdzk=0.9,cs_djrq=1");
    LoadSystemParams();
    EXPECT_EQ(ParamJews, "0");
    EXPECT_EQ(ParamZdzk, "0.9");
    EXPECT_EQ(ParamDjrq, "1");
}

TEST_F(SystemParams, CustomerDisplaySpeed) {
    const struct {
        const char* value;
        const char* baud;
    } cases[] = {{"null", "9600"}, {"0", "2400"}, {"1", "9600"}};
    for (const auto& c : cases) {
        // The word null is spliced in unquoted and becomes an SQL null, which gives the same speed
        // as 1.
        setXtcs(QStringLiteral("cs_cs004=") + c.value);
        LoadSystemParams();
        EXPECT_EQ(CustomerDisplayBaud, c.baud) << c.value;
    }
}

// The sale-price right decides first: without it sales use spxs4 and returns xsth4, even with
// employts 1. With it, employts 1 gives spxs3 whatever lsj is, and lsj 1 alone gives spxs2.
// Returns ignore employts. Only dbdj 1 picks kcdbd2, since 2 gives the same as 0. Purchases depend
// on the cost right alone.
TEST_F(SystemParams, ReportTemplatesByParametersAndRights) {
    const struct {
        int lsj, employts, dbdj;
        bool cost, sale;
        const char *sales, *salesReturn, *transfer, *purchase, *purchaseReturn;
    } cases[] = {
        {0, 0, 0, true, true, "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
        {1, 0, 0, true, true, "spxs2.fr3", "xsth2.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
        {1, 1, 0, true, true, "spxs3.fr3", "xsth2.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
        {0, 1, 1, true, true, "spxs3.fr3", "xsth.fr3", "kcdbd2.fr3", "cgjh.fr3", "cgth.fr3"},
        {0, 0, 2, false, true, "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "cgjh2.fr3", "cgth2.fr3"},
        {1, 1, 0, true, false, "spxs4.fr3", "xsth4.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
        {0, 0, 0, false, false, "spxs4.fr3", "xsth4.fr3", "kcdbd.fr3", "cgjh2.fr3", "cgth2.fr3"},
    };
    for (const auto& c : cases) {
        // All cases share one database, so each pass writes all three parameters and the role
        // again before loading.
        setXtcs(QStringLiteral("cs_lsj=%1,cs_employts=%2,cs_dbdj=%3").arg(c.lsj).arg(c.employts).arg(c.dbdj));
        loginWithPriceRights(c.cost, c.sale);
        LoadSystemParams();
        const QString at = QStringLiteral("lsj %1 employts %2 dbdj %3 cost %4 sale %5")
                               .arg(c.lsj)
                               .arg(c.employts)
                               .arg(c.dbdj)
                               .arg(c.cost)
                               .arg(c.sale);
        EXPECT_EQ(RightShowCost, c.cost) << at.toStdString();
        EXPECT_EQ(RightShowSalePrice, c.sale) << at.toStdString();
        EXPECT_EQ(SalesTemplate, c.sales) << at.toStdString();
        EXPECT_EQ(SalesReturnTemplate, c.salesReturn) << at.toStdString();
        EXPECT_EQ(TransferTemplate, c.transfer) << at.toStdString();
        EXPECT_EQ(PurchaseTemplate, c.purchase) << at.toStdString();
        EXPECT_EQ(PurchaseReturnTemplate, c.purchaseReturn) << at.toStdString();
    }
}

TEST_F(SystemParams, WarehouseBindingAppliesToTheDisplayRights) {
    Db().exec("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100009')");
    // The role grants both rights, so the loss checked below can only come from the binding.
    loginWithPriceRights(true, true);
    CurOperatorSn = "100002";
    setXtcs("cs_cgyh=1");
    LoadSystemParams();
    EXPECT_EQ(ParamCgyh, "1");
    EXPECT_FALSE(RightShowCost);
    // spxs4.fr3 is the template used without the sale-price right, so the binding takes that right
    // away too.
    EXPECT_EQ(SalesTemplate, "spxs4.fr3");
}

TEST_F(SystemParams, MonthlyAndSinglePeriodMemberDays) {
    ExecSql("update jxc_jfsz set jf_hyr=1,jf_hyrmy1='05',jf_hyrmy2='10'");
    // The member day is judged against the clock: the 7th lies within days 05 to 10, the 11th does
    // not.
    SetFixedNow(QDateTime(QDate(2019, 3, 7), QTime(9, 0)));
    LoadSystemParams();
    EXPECT_EQ(MemberDayToday, "1");
    SetFixedNow(QDateTime(QDate(2019, 3, 11), QTime(9, 0)));
    LoadSystemParams();
    EXPECT_EQ(MemberDayToday, "");

    // The monthly days 05 to 10 are still stored. The 2nd lies outside them but within 1 to 3
    // March, so the flag can only come from the single period.
    ExecSql("update jxc_jfsz set jf_hyr=2,jf_hyr1='2019-03-01',jf_hyr2='2019-03-03',jf_hyrzk=0.8");
    SetFixedNow(QDateTime(QDate(2019, 3, 2), QTime(9, 0)));
    LoadSystemParams();
    EXPECT_EQ(MemberDayToday, "1");
    EXPECT_EQ(PointsHyrzk, "0.8");
}

TEST_F(SystemParams, OlderParameterTableLoadsTheColumnsBeforeTheMissingOne) {
    // This first load gives the globals known values, which the later checks need to tell a kept
    // value from a freshly read one.
    LoadSystemParams();
    EXPECT_EQ(ParamJhzk, "False");
    EXPECT_EQ(ParamHt, "False");
    setXtcs("cs_jhzk=1,cs_zdzk=0.8,cs_ht=1,cs_mchid='m1'");
    ExecSql("alter table jxc_xtcs drop column cs_possk");
    LoadSystemParams();
    EXPECT_EQ(ParamJhzk, "True");  // before cs_possk
    EXPECT_EQ(ParamZdzk, "0.8");
    EXPECT_EQ(ParamPossk, "False");  // the previous load's values stay
    // The table now holds cs_ht=1, so False shows that reading stopped at the missing column.
    EXPECT_EQ(ParamHt, "False");
    EXPECT_EQ(ParamMchid, "");
}

TEST_F(SystemParams, BackupSettingsReadOnAsOne) {
    ExecSql(
        "insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
        "(1,4,30,'d:\\bak',0)");
    LoadSystemParams();
    EXPECT_EQ(BackupHours, 4);
    // The two flags read differently: back_auto comes out as a digit, back_exit as True/False.
    EXPECT_EQ(BackupAuto, "1");
    EXPECT_EQ(BackupOnExit, "False");
}

TEST_F(SystemParams, SmsSettingsAndTheirLossInAnOlderDatabase) {
    ExecSql(
        "insert into jxc_smscs (sms_sign,sms_user,sms_pwd,sms_cznote,sms_xfnote) values "
        "('【店】','u1','p1','充值[金额]','消费[金额]')");
    LoadSystemParams();
    EXPECT_EQ(SmsSign, "【店】");
    EXPECT_EQ(SmsUser, "u1");
    EXPECT_EQ(SmsPwd, "p1");
    EXPECT_EQ(SmsRechargeNote, "充值[金额]");
    EXPECT_EQ(SmsSaleNote, "消费[金额]");

    ExecSql("update jxc_jfsz set jf_hyr=1,jf_hyrmy1='01',jf_hyrmy2='31'");
    ExecSql("delete from jxc_smscs");
    DropTableIfExists("jxc_jfsz");
    LoadSystemParams();
    EXPECT_EQ(MemberDayToday, "");  // the points block failed: no member day, SMS kept
    // The jxc_smscs row is already deleted, so u1 is the earlier load's value: the failed points
    // read also keeps the SMS settings from being read again.
    EXPECT_EQ(SmsUser, "u1");
    EXPECT_FALSE(F_DataModule->QuerySelect.Active());

    // Called directly, the SMS loader finds no row and clears the old values.
    LoadSmsParams();
    EXPECT_EQ(SmsUser, "");
}

// Unlike a missing points table, which the loader survives, a missing backup table reaches the
// caller as an exception.
TEST_F(SystemParams, MissingCompanyOrBackupTableIsAnError) {
    DropTableIfExists("jxc_backup");
    EXPECT_THROW(LoadSystemParams(), db::DbError);
}

}  // namespace
