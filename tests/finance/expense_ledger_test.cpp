/*
 * Drives the expense and income ledger through its own buttons and dialogs, then compares the
 * stored items, the cash journal and the account balance. A dialog's script is queued with
 * ScriptedUi before the click that opens it, and the script fills the fields and presses the
 * buttons. An item starts out pending; checking it writes its cash row and un-checking removes
 * that row. The last test covers the list of types that the item dialogs offer.
 */
#include "cash_fixture.h"

#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "finance/expense_entry_form.h"
#include "finance/expense_ledger_form.h"
#include "finance/expense_types_form.h"
#include "posting/balances.h"

#include <QComboBox>

namespace {

class ExpenseLedgerTest : public CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        form = Form(F_Fyjsr);
        form->FormActivate();
        form->ShowPendingPage();
    }
    // Makes the row with this number current, which the modify and un-check handlers then act on.
    // On the statistics page the rMxb view is chosen first, before its grid is searched. A missing
    // number fails the test, but FAIL() returns from this helper only, so the caller still runs
    // on.
    void focus(const QString& number, bool pending = true) {
        QueryPage* page = pending ? form->pendingPage() : form->statsPage();
        if (pending)
            form->ShowPendingPage();
        else {
            form->ShowStatsPage();
            Click(page, "rMxb");
        }
        DataGrid* g = page->MasterGrid(0);
        for (int row : g->Rows())
            if (g->Text(row, "gl_djh") == number) {
                g->SetCurrentRow(row);
                return;
            }
        FAIL() << "no row " << number.toStdString();
    }
    TF_Fyjsr* form = nullptr;
};

TEST_F(ExpenseLedgerTest, TheTwinDialogsStoreTheirKindAndShowTheAmountBack) {
    const struct {
        const char* button;
        const char* window;
        const char* type;
        const char* number;
        // Both dialogs are given 80. The expense is stored as -80 with flag 1, the income as 80
        // with flag 2, so the sign comes from the dialog used and not from the typing.
        const char* stored;  // fy_je/fy_sc/fy_flag/fy_kmmc
        const char* typesListed;
    } cases[] = {
        {"btn_Zjfy", "TF_Fyjsr_Add", "运费", "FY26043010001", "-80/费用/1/现金", "费用 运费 包装费"},
        {"btn_Zjsr", "TF_Fyjsr_Add1", "收入", "SR26043010001", "80/收入/2/现金", "收入"},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        ui.Drive(QLatin1String(c.window), [&](QDialog& d) {
            QStringList types;
            auto* box = Child<QComboBox>(&d, "comFy");
            for (int i = 0; i < box->count(); ++i) types << box->itemText(i);
            EXPECT_EQ(types.join(' '), QString::fromUtf8(c.typesListed));
            EXPECT_EQ(Text(&d, "comDept"), "默认部门");
            SetText(&d, "comFy", QString::fromUtf8(c.type));
            SetText(&d, "tfyje", "80");
            Screenshot(&d, QLatin1String(c.window));
            Click(&d, "btnOK");
        });
        Click(form->pendingPage(), QLatin1String(c.button));
        EXPECT_EQ(RowsText(QStringLiteral("select fy_je,fy_sc,fy_flag,fy_kmmc from jxc_yyfy where gl_djh='%1'")
                               .arg(QLatin1String(c.number))),
                  QString::fromUtf8(c.stored));
        focus(QLatin1String(c.number));
        ui.Drive(QLatin1String(c.window), [](QDialog& d) {
            // The expense is stored as -80 but has to come back as 80, or saving it again would
            // turn its sign round.
            EXPECT_EQ(static_cast<NumberEdit*>(Child(&d, "tfyje"))->Value(), 80);
            EXPECT_EQ(Text(&d, "dateCg"), "2026-04-30");
            SetText(&d, "tfyje", "-5");
            Click(&d, "btnOK");
        });
        form->btn_ModiClick();
    }
    // Both dialogs were left at -5. The expense side negates it to 5, while the income side keeps
    // -5.
    EXPECT_EQ(RowsText("select fy_je from jxc_yyfy order by id"), "5 -5");
    // Neither item has been checked, so neither may have reached the cash journal.
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh like 'FY%' or gl_djh like 'SR%'"), "0");
}

TEST_F(ExpenseLedgerTest, ItemsAreCheckedUncheckedAndSummedAsTheListShowsThem) {
    auto add = [this](const char* button, const char* window, const char* type, const char* account,
                      const char* amount, const char* date) {
        ScriptedUi ui;
        ui.Drive(QLatin1String(window), [&](QDialog& d) {
            SetText(&d, "comFy", QString::fromUtf8(type));
            SetText(&d, "comYhzh", QString::fromUtf8(account));
            SetText(&d, "tfyje", QLatin1String(amount));
            SetText(&d, "dateCg", QLatin1String(date));
            Click(&d, "btnOK");
        });
        Click(form->pendingPage(), QLatin1String(button));
    };
    add("btn_Zjfy", "TF_Fyjsr_Add", "运费", "现金", "120", "2026-04-06");
    add("btn_Zjsr", "TF_Fyjsr_Add1", "收入", "不记入账户", "40", "2026-04-07");
    add("btn_Zjfy", "TF_Fyjsr_Add", "包装费", "现金", "7", "2026-03-20");
    // Only the listed items are checked: the March one stays pending.
    {
        ScriptedUi ui;
        ui.Answer(true);
        form->btn_CheckClick();
    }
    EXPECT_EQ(RowsText("select gl_djh,fy_chk from jxc_yyfy order by id"),
              "FY26040610001/1 SR26040710001/1 FY26032010001/0");
    // The income of 40 was booked to 不记入账户, so it is checked but gets no journal row. Only the
    // -120 moves cash. Opening rows are filtered out because they do not come from a check.
    EXPECT_EQ(RowsText("select gl_djh,xj_dlx,xj_je,ghs_name from jxc_xjyh where xj_dlx<>'期初金额'"),
              "FY26040610001/费用付款/-120/默认部门");
    EXPECT_EQ(GetCashBalance("现金"), "-120");

    form->show();
    form->FormActivate();
    Click(form->statsPage(), "rHzb");
    // One row per department and type with its signed sum; the still pending 包装费 item of 7 does
    // not appear.
    EXPECT_EQ(RowsText(form->summaryQuery().Sql()), "默认部门/运费/-120/运费支出 默认部门/收入/40/收入类型");
    Screenshot(form, "TF_Fyjsr_stats");
    form->ShowPendingPage();
    Screenshot(form, "TF_Fyjsr_pending");

    // Un-checking: the item's own cash row goes; items of other documents are refused.
    focus("FY26040610001", false);
    {
        ScriptedUi ui;
        ui.Answer("您确定要取消审核当前信息吗！", true);
        form->btn_UnChkClick();
    }
    EXPECT_EQ(value("select fy_chk from jxc_yyfy where gl_djh='FY26040610001'"), "0");
    EXPECT_EQ(GetCashBalance("现金"), "0");
    // Kind, flag and account are those of an ordinary checked expense, but the number starts with
    // CJ where the dialog would have given FY. The item belongs to another document and must be
    // refused here.
    Db().exec("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,u_sn,de_sn,fy_kmmc,fy_chk,fy_je,fy_sc,fy_flag) values "
              "('CJ26040910001','2026-04-09','运费','100001','100001','现金','1',-9,'费用','1')");
    // The row was inserted behind the form's back, so the search is run again before focus looks
    // for it.
    form->btnSearch2Click();
    focus("CJ26040910001", false);
    ScriptedUi ui;
    form->btn_UnChkClick();
    EXPECT_EQ(ui.Texts(), QStringList{"只能取消审核费用和收入信息！"});
}

TEST_F(ExpenseLedgerTest, APrintThatCannotSaveKeepsTheDialogAndPrintsNothing) {
    ScriptedUi ui;
    ui.Drive("TF_Fyjsr_Add", [](QDialog& d) {
        Click(&d, "btnPrin");
        EXPECT_TRUE(d.isVisible());
        SetText(&d, "comDept", "添加新部门...");
    });
    // Choosing 添加新部门... opens TF_Dept from inside the item dialog. The empty script adds no
    // department, which is why the second round finds comDept blank afterwards.
    ui.Drive("TF_Dept", [](QDialog&) {});
    form->btn_ZjfyClick();
    EXPECT_EQ(ui.Texts(), QStringList{"金额必须填写！"});
    EXPECT_EQ(value("select count(*) from jxc_yyfy"), "0");

    // Saved through 打印(F4): the voucher of the saved item, checked first with ParamShdj.
    ParamShdj = "1";
    // Drops the message of the first round, so that the final Texts() holds only what the second
    // one shows.
    ui.Clear();
    ui.Drive("TF_Fyjsr_Add", [](QDialog& d) {
        SetText(&d, "comDept", "添加新部门...");
        EXPECT_EQ(Text(&d, "comDept"), "");
        SetText(&d, "tfyje", "12");
        // With the amount filled in, the blank department is the one thing left to refuse. The
        // dialog stays open, so the script can go on to choose one and print.
        Click(&d, "btnOK");
        SetText(&d, "comDept", "默认部门");
        Click(&d, "btnPrin");
    });
    ui.Drive("TF_Dept", [](QDialog&) {});
    ui.Drive("PreviewWindow", [this](QDialog&) {
        // Looked at while the preview is open: the item must already be saved and checked by the
        // time its voucher is shown.
        EXPECT_EQ(value("select fy_chk from jxc_yyfy"), "1");
        EXPECT_EQ(form->voucher().Variable("bTitle"), "'付款单'");
        EXPECT_EQ(form->voucher().Variable("shi"), "'1'");
        EXPECT_EQ(form->voucher().Variable("bai"), "'￥'");
    });
    form->btn_ZjfyClick();
    EXPECT_EQ(ui.Texts(), QStringList{"请选择部门！"});
    EXPECT_EQ(GetCashBalance("现金"), "-12");
}

TEST_F(ExpenseLedgerTest, TypesAreKeptPerDirectionAndTheirItemsFollowARename) {
    ScriptedUi ui;
    auto* types = Form(F_Fylx);
    // Queues the answers for the next TF_Fylx_Sele dialog. The texts are captured by value because
    // the script runs after this helper has returned.
    auto sele = [&](const QString& name, const QString& note) {
        ui.Drive("TF_Fylx_Sele", [=](QDialog& d) {
            SetText(&d, "tname", name);
            SetText(&d, "tnote", note);
            Screenshot(&d, "TF_Fylx_Sele");
            Click(&d, "btnOK");
        });
    };
    ui.Drive("TF_Fyjsr_Add1", [&](QDialog& d) {
        ui.Drive("TF_Fylx", [&](QDialog& l) {
            EXPECT_EQ(static_cast<TF_Fylx&>(l).Q_Fylx.RecordCount(), 1);  // 收入 only
            // 运费 is an expense type and is not in the income list shown here, yet adding it is
            // refused: a name may exist only once over both directions.
            sele("运费", "");
            types->btn_AddClick();
            sele("利息", "存款利息");
            types->btn_AddClick();
            types->Q_Fylx.Locate("fy_lx", "收入");
            sele("其他收入", "");
            types->btn_ModiClick();
            types->btn_DeleClick();
            Screenshot(&l, "TF_Fylx");
        });
        Click(&d, "btnType");
        EXPECT_EQ(Text(&d, "comFy"), "收入");
        SetText(&d, "comFy", "利息");
        SetText(&d, "tfyje", "3");
        Click(&d, "btnOK");
    });
    form->btn_ZjsrClick();
    EXPECT_EQ(RowsText("select fy_lx,fy_fx,fy_note from jxc_fylx where fy_fx=1 order by id"), "收入/1/收入类型 利息/1/存款利息");
    EXPECT_EQ(value("select fy_lx from jxc_yyfy"), "利息");

    types->FormActivate();
    // The tag picks the direction loaded on activation: with add1 the list holds the income type
    // 利息, and once cleared it holds the expense type 包装费.
    CallerTag = "add1";
    types->FormActivate();
    ASSERT_TRUE(types->Q_Fylx.Locate("fy_lx", "利息"));
    sele("利息收入", "");
    types->btn_ModiClick();
    // The item saved above uses this type. The rename has carried over to it, so the type still
    // counts as used and cannot be deleted.
    types->btn_DeleClick();
    CallerTag.clear();
    types->FormActivate();
    ASSERT_TRUE(types->Q_Fylx.Locate("fy_lx", "包装费"));
    ui.Answer("您确定要删除该类型信息吗！", true);
    types->btn_DeleClick();
    EXPECT_EQ(value("select fy_lx from jxc_yyfy"), "利息收入");
    EXPECT_EQ(value("select count(*) from jxc_fylx where fy_lx='包装费'"), "0");
    EXPECT_EQ(ui.Texts(), (QStringList{"类型已经存在，不能加入！", "系统内置类型，不能修改！", "系统内置类型，不能删除！",
                                       "该项目类型已发生业务，不能删除！",
                                       "您确定要删除该类型信息吗！"}));
}

}  // namespace
