// A back office whose login another machine took over (its claim lapsed while it stalled)
// saves nothing under the operator: the sale window refuses, and the lines stay for later.
#include "common/login_claim.h"
#include "sale_fixture.h"
#include "sales/sale_form.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

class LostLoginSaleTest : public SaleWindowTest {
protected:
    void TearDown() override {
        SetLostLoginHandler({});
        ThisLoginSeat() = saved_;
        ReleaseOperatorLogin();
        SaleWindowTest::TearDown();
    }
    LoginSeat saved_ = ThisLoginSeat();
};

TEST_F(LostLoginSaleTest, TheSaleWindowSavesNothingOnceTheLoginIsLost) {
    ThisLoginSeat().machine = QStringLiteral("m1");
    ASSERT_EQ(ClaimOperatorLogin(CurOperatorName), QString());
    TF_Spxs* f = Form(F_Spxs);
    f->FormActivate();
    f->tSptm->setText(QStringLiteral("6900012"));
    f->tSptmKeyDown();
    const QString n = f->jsn->text();

    // The claim lapses; another machine takes the operator; this program's next renewal finds it.
    Db().exec(QStringLiteral("update jxc_login set lg_time='2000-01-01 00:00:00'"));
    {
        const LoginSeat mine = ThisLoginSeat();
        Workstation other;
        Workstation::Acting on(other);
        ThisLoginSeat() = mine;
        ThisLoginSeat().token = QStringLiteral("other");
        ThisLoginSeat().machine = QStringLiteral("m2");
        ThisLoginSeat().host = QStringLiteral("后台二号");
        ASSERT_EQ(ClaimOperatorLogin(CurOperatorName), QString());
        ThisLoginSeat() = mine;
    }
    QString told;
    SetLostLoginHandler([&told](const QString& m) { told = m; });
    EXPECT_TRUE(RenewOperatorLogin());
    EXPECT_FALSE(told.isEmpty());

    ScriptedUi ui;
    ui.Answer(kAskPending, true);
    f->btnOKClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("操作员“admin”已经在工作站“后台二号”上登录，本机的登录已失效，不能保存！请重新登录。"));
    EXPECT_EQ(Num("select count(*) from jxc_lsxsd"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1", {n}), 1);
    EXPECT_TRUE(f->btnOK->isEnabled());
}

}  // namespace
