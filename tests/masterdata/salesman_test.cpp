// The salesman window, the salesman diary and the partners' contact logs.
#include "common/clock.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/salesman_form.h"
#include "masterdata/salesman_record_form.h"
#include "partner_test_support.h"
#include "support/same_rows.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

// Three staff members matter here: the default 100001 who owns the documents, 张三 (100002) who
// starts without any, and 停用 (100003), whose u_jy of 1 keeps him out of the lists of active staff.
class SalesmanTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The fourth value from the end of the names, u_jy, is 0 for 张三 and 1 for 停用. His short
        // code ZS is what the search box is later given in lower case.
        Exec(QStringLiteral(
            "insert into jxc_user (u_sn,u_name,u_jm,u_duty,u_jy,u_cg,u_xs,u_kc,ck_sn) values "
            "('100002','张三','ZS','业务',0,1,1,1,'-1'),('100003','停用','TY','',1,1,1,1,'-1')"));
        // The default staff member's documents: a posted receipt and sale, a saved sale.
        Exec(
            QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_yfje,j_sfje,j_status) values "
                           "('CJ1','100001','100001','100001',100,60,1)"));
        // XS1 has ls_status 1 and XS2 has 0. That pair separates the document list, which shows
        // posted sales, from the totals, which count both.
        Exec(QStringLiteral(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_yfje,ls_sfje,ls_status) values "
            "('XS1','100001','100001','100001',50,50,1),('XS2','100001','100001','100001',30,0,0)"));
        // CJ1 gets a single goods line. It is the first document listed, so the line grid is
        // expected to show one row as soon as the window opens.
        Exec(
            QStringLiteral("insert into jxc_goodslist (gl_djh,g_sn,gl_sl,gl_dj,gl_zje) values "
                           "('CJ1','00000000',2,50,100)"));
    }
};

TEST_F(SalesmanTest, TheFirstStaffMembersPostedDocumentsAndHisTotals) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ywygl"), [](QDialog& d) {
        auto* f = static_cast<TF_Ywygl*>(&d);
        auto* docs = Child<DataGrid>(&d, QStringLiteral("gridDoc"));
        EXPECT_EQ(Text(&d, QStringLiteral("lName")), QStringLiteral("默认员工"));
        // This global has to follow the person shown. Another test uses it to make sure that the
        // right salesman is on display before comparing rows.
        EXPECT_EQ(SelectedKey, QStringLiteral("100001"));
        // CJ1 and XS1 are listed and XS2 is not. The purchase comes first because the kinds are
        // sorted before the numbers.
        ASSERT_EQ(docs->RowCount(), 2);
        EXPECT_EQ(docs->Text(docs->Rows()[0], QStringLiteral("djh")), QStringLiteral("CJ1"));
        EXPECT_EQ(docs->Text(docs->Rows()[0], QStringLiteral("zflx")), QStringLiteral("采购进货"));
        EXPECT_EQ(docs->Text(docs->Rows()[1], QStringLiteral("djh")), QStringLiteral("XS1"));
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("gridLine"))->RowCount(), 1);
        // The saved sale counts in the totals.
        EXPECT_EQ(f->purchaseTotal(), QStringLiteral("100"));
        // 50 from XS1 plus 30 from XS2 gives 80.
        EXPECT_EQ(f->salesTotal(), QStringLiteral("80"));

        // Someone without documents: totals 0 and empty lists.
        TypeText(&d, QStringLiteral("tkey"), QStringLiteral("zs"));
        EXPECT_TRUE(f->pickerShown());
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("gridUser"))->RowCount(), 1);
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(f->pickerShown());
        EXPECT_EQ(Text(&d, QStringLiteral("lName")), QStringLiteral("张三"));
        EXPECT_EQ(Text(&d, QStringLiteral("lDuty")), QStringLiteral("业务"));
        EXPECT_EQ(docs->RowCount(), 0);
        // A sum over no documents has to read 0 and not be left blank.
        EXPECT_EQ(f->purchaseTotal(), QStringLiteral("0"));
        EXPECT_EQ(f->salesTotal(), QStringLiteral("0"));
    });
    ShowModalForm(Form(F_Ywygl));
}

TEST_F(SalesmanTest, ABoundOperatorSeesTheDocumentsOfHisWarehousesOnly) {
    AddOperator(QStringLiteral("100002"), QStringLiteral("小王"));
    AddWarehouse(QStringLiteral("100002"), QStringLiteral("二号仓"), QStringLiteral("100002,"));
    // Warehouse 100001 now lists just the code 100001, and the new warehouse lists 100002. The
    // lists are codes that each end in a comma, so the trailing comma belongs to the value.
    Exec(QStringLiteral("update jxc_ckxx set ck_asn='100001,' where ck_sn='100001'"));
    // The sale belongs to the default salesman but to the second warehouse, which makes it the one
    // document of his that the bound operator may see.
    Exec(
        QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_yfje,ls_status) values "
                       "('XS3','100001','100002','100001',5,1)"));
    // These globals have to be set before the form is shown, because the window reads its
    // documents on opening.
    ParamCgyh = QStringLiteral("1");
    CurOperatorSn = QStringLiteral("100002");
    CurRoleSn = QStringLiteral("100002");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ywygl"), [](QDialog& d) {
        auto* docs = Child<DataGrid>(&d, QStringLiteral("gridDoc"));
        ASSERT_EQ(docs->RowCount(), 1);
        EXPECT_EQ(docs->Text(docs->Rows()[0], QStringLiteral("djh")), QStringLiteral("XS3"));
        // The limit applies to the list and not to the totals: 50 + 30 + 5 = 85 still includes
        // both sales of the hidden warehouse.
        EXPECT_EQ(static_cast<TF_Ywygl*>(&d)->salesTotal(), QStringLiteral("85"));
    });
    ShowModalForm(Form(F_Ywygl));
}

// Each kind reads only the salesman's documents: the rows the whole union gave filtered, a
// document a repeated partner code lists twice still once, each kind in the order of its numbers.
TEST_F(SalesmanTest, TheDocumentsAreTheRowsTheWholeUnionGaveForHim) {
    // A second customer with the code 100001 makes a plain join return each of his sales twice.
    // The union below removes such duplicates, and the window's own query has to do so too.
    Exec(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values ('100001','同号客户')"));
    // Each salesman gets one posted purchase return, so a query that forgets to filter by salesman
    // shows up in both comparisons.
    Exec(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_yfje,th_sfje,th_status) values "
                        "('CT1','100001','100001','100002',20,0,1),('CT2','100001','100001','100001',7,7,1)"));
    // XT2 has th_status 0, so it must be missing from the default salesman's rows.
    Exec(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_yfje,th_sfje,th_status) values "
                        "('XT1','100001','100001','100002',9,9,1),('XT2','100001','100001','100001',3,0,0)"));
    // XS9 and xs10 differ in letter case and in the number of digits. They test that the window
    // sorts numbers as text in the same way as the reference query.
    Exec(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_yfje,ls_sfje,ls_status) values "
                        "('XS4','100001','100001','100002',40,0,1),('XS9','100001','100001','100001',5,5,1),"
                        "('xs10','100001','100001','100001',6,0,1)"));
    // This is the reference: it joins and unites the documents of everyone and filters by salesman
    // at the very end. Plain union, not union all, drops repeated rows, and dsort puts purchases,
    // purchase returns, sales and sales returns in that order before the number decides.
    auto former = [](const QString& code) {
        return QStringLiteral(
                   "select * from (select a.j_sn as djh,a.j_yfje as yfje,a.j_sfje as sfje,'采购进货' as zflx,"
                   "c.u_name,d.ck_name,a.u_sn,1 as dsort from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
                   "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.j_status=1 union select "
                   "a.gl_djh as djh,a.th_yfje as yfje,a.th_sfje as sfje,'采购退货' as zflx,c.u_name,d.ck_name,"
                   "a.u_sn,2 as dsort from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn "
                   "and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1 union select a.gl_djh as djh,"
                   "a.ls_yfje as yfje,a.ls_sfje as sfje,'商品销售' as zflx,c.u_name,d.ck_name,a.u_sn,4 as dsort "
                   "from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn "
                   "and a.ck_sn=d.ck_sn and a.ls_status=1 union select a.gl_djh as djh,a.th_yfje as yfje,"
                   "a.th_sfje as sfje,'销售退货' as zflx,c.u_name,d.ck_name,a.u_sn,5 as dsort from jxc_xsthd a,"
                   "jxc_khxx b,jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and "
                   "a.ck_sn=d.ck_sn and a.th_status=1) DERIVEDTBL where u_sn=") +
               SqlQuote(code) + QStringLiteral(" order by dsort,djh");
    };
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ywygl"), [&former](QDialog& d) {
        auto* docs = Child<DataGrid>(&d, QStringLiteral("gridDoc"));
        // An empty key stands for the salesman shown when the window opens, so nothing is typed
        // for him. The second one is reached through the search box.
        const struct {
            const char* key;
            QString code;
        } salesmen[] = {{"", QStringLiteral("100001")}, {"zs", QStringLiteral("100002")}};
        for (const auto& m : salesmen) {
            SCOPED_TRACE(m.code.toStdString());
            if (*m.key) {
                TypeText(&d, QStringLiteral("tkey"), QString::fromLatin1(m.key));
                PressKey(&d, Qt::Key_F5);
            }
            // Comparing makes sense only once the intended salesman is shown, so a mismatch ends
            // the script here.
            ASSERT_EQ(SelectedKey, m.code);
            const QStringList before = RowsOf(former(m.code));
            // Two empty lists would also be equal, so this demands real data first. The default
            // salesman has CJ1, CT2, XS1, XS9 and xs10, and 张三 has CT1, XS4 and XT1.
            EXPECT_GT(before.size(), 2);
            // Both sides are lists, so the order of the rows has to agree as well as their
            // content.
            EXPECT_EQ(RowsOf(*docs->Query()), before);
        }
    });
    ShowModalForm(Form(F_Ywygl));
}

TEST_F(SalesmanTest, TheDiaryOfTheCurrentSalesman) {
    // The clock is fixed because the entry window proposes today's date, which is checked as
    // 2024-06-03.
    SetFixedNow(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    // An entry of another salesman is present from the start, so an empty diary below proves that
    // the grid is filtered by person.
    Exec(
        QStringLiteral("insert into jxc_ywyrz (rz_rq,rz_note,u_sn) values ('2024-01-01','张三的','100002')"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ywygl"), [](QDialog& d) {
        Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* diary = Child<DataGrid>(&d, QStringLiteral("gridRz"));
        EXPECT_EQ(diary->RowCount(), 0);
        // The two clicks use up the two scripts for the entry window in the order they are
        // registered: the first tries a blank text and the second saves a real one. One row after
        // both clicks shows that the refused attempt left nothing behind.
        Click(&d, QStringLiteral("btnRzAdd"));
        Click(&d, QStringLiteral("btnRzAdd"));
        ASSERT_EQ(diary->RowCount(), 1);
        EXPECT_EQ(diary->FooterText(QStringLiteral("rz_rq")), QStringLiteral("记录数：1"));
        Click(&d, QStringLiteral("btnRzModi"));
        // This tnote lies on the salesman window itself and is stored as his u_note. The entry
        // windows have a field of the same name for the diary text.
        SetText(&d, QStringLiteral("tnote"), QStringLiteral("大客户"));
        Click(&d, QStringLiteral("btnNoteSave"));
    });
    ui.Drive(QStringLiteral("TF_Ywyrz_Add"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("trq")), QStringLiteral("2024-06-03"));
        // Spaces alone count as no text. The window has to stay open after the refusal, so that
        // the input is not lost.
        SetText(&d, QStringLiteral("tnote"), QStringLiteral("   "));
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_TRUE(d.isVisible());
    });
    ui.Drive(QStringLiteral("TF_Ywyrz_Add"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tnote"), QStringLiteral("拜访城东超市"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Drive(QStringLiteral("TF_Ywyrz_Modi"), [](QDialog& d) {
        // The window has to start from the stored entry. Only the date is changed, so the text in
        // the final query also shows that saving keeps untouched fields.
        EXPECT_EQ(Text(&d, QStringLiteral("tnote")), QStringLiteral("拜访城东超市"));
        SetText(&d, QStringLiteral("trq"), QStringLiteral("2024-06-01"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Ywygl));
    // The whole list is compared, so the successful saves must not have shown a message of their
    // own.
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("日志内容必须填写！")});
    EXPECT_EQ(Value(QStringLiteral("select rz_rq||' '||rz_note from jxc_ywyrz where u_sn='100001'")),
              QStringLiteral("2024-06-01 拜访城东超市"));
    EXPECT_EQ(Value(QStringLiteral("select u_note from jxc_user where u_sn='100001'")),
              QStringLiteral("大客户"));
}

TEST_F(SalesmanTest, AContactRecordCarriesThePartnerAndTheChosenContactPerson) {
    // The partner reaches the contact window through this global, not through a field, so it has
    // to be set before the form is shown.
    CurGhsSn = QStringLiteral("100001");
    ScriptedUi ui;
    Show(ui, Form(F_Ghslx_Add), [](QDialog& d) {
        // Active staff only.
        EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("comUser"))->count(), 2);
        // The person is picked by name but stored by code, so 张三 becomes 100002 in the row read
        // back below.
        SetText(&d, QStringLiteral("comUser"), QStringLiteral("张三"));
        SetText(&d, QStringLiteral("tnote"), QStringLiteral("约定下周送货"));
        Click(&d, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(Value(QStringLiteral("select ghs_sn||'/'||u_sn||'/'||lx_note from jxc_ghslx")),
              QStringLiteral("100001/100002/约定下周送货"));

    // The query is opened here because the edit window works on its current row. The added
    // condition starts with "and", so the query's own text has to end inside a where clause.
    OpenQuery(F_DataModule->Q_Ghslx, F_DataModule->Q_Ghslx.Sql() + QStringLiteral("and a.ghs_sn='100001'"));
    Show(ui, Form(F_Ghslx_Modi), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("comUser")), QStringLiteral("张三"));
        SetText(&d, QStringLiteral("comUser"), QStringLiteral("默认员工"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // There is no where clause because one contact row exists: the edit has to change it and not
    // add a second.
    EXPECT_EQ(Value(QStringLiteral("select u_sn from jxc_ghslx")), QStringLiteral("100001"));

    CurKhSn = QStringLiteral("100001");
    Show(ui, Form(F_Khlx_Add), [](QDialog& d) {
        // The first save is refused for its blank text and leaves the window open, so the same
        // window can be filled in and saved on the second click.
        SetText(&d, QStringLiteral("tnote"), QStringLiteral(" "));
        Click(&d, QStringLiteral("btnSave"));
        SetText(&d, QStringLiteral("tnote"), QStringLiteral("催款"));
        Click(&d, QStringLiteral("btnSave"));
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("联系内容必须填写！"));
    // The contact person was not touched, so 100001 is the one the window had preset.
    EXPECT_EQ(Value(QStringLiteral("select kh_sn||'/'||u_sn from jxc_khlx")),
              QStringLiteral("100001/100001"));
}

}  // namespace
