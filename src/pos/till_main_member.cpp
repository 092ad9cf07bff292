#include "pos/till_main_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The member panel of the till: choosing, showing and hiding the sale's member, adding a
// member and topping up the stored value.

void TF_PosMainForm::ShowMemberPanel(bool member) {
    RzPanel_Bottom->show();
    // The one leaving goes first: both shown at once would widen the window past the screen.
    QWidget* leaving = member ? RzPanel_Bottom2 : RzPanel_Bottom1;
    leaving->hide();
    btnHelp1->setVisible(!member);
    (member ? RzPanel_Bottom1 : RzPanel_Bottom2)->show();
    btnHelp2->hide();
    sale_.memberCard = hy_bh->text();
    sale_.levelDiscount = hl_zk->text();
}

void TF_PosMainForm::posHy() {
    FormBase* f = WindowInstance(QStringLiteral("TF_Posxs_SeleHy"));
    if (!f) return;
    // Leaving the dialog changes nothing: the member, the balance and the panel stay.
    const QString before = DocKind;
    DocKind.clear();
    if (ShowModalForm(f) != QDialog::Accepted) {
        DocKind = before;
        return;
    }
    ShowMemberPanel(!DocKind.isEmpty());
    openGridViewData(sale_.number);
    updateBottomHjje();
}

void TF_PosMainForm::btnCloseClick() {
    if (hasLines()) {
        MsgInfo(QStringLiteral("正在销售商品，不能隐藏会员信息！"));
        return;
    }
    RzPanel_Bottom->hide();
    RzPanel_Bottom1->hide();
    RzPanel_Bottom2->show();
    DocKind.clear();
    ClearMember();
    sale_.memberCard.clear();
    sale_.levelDiscount.clear();
    btnHelp2->show();
}

void TF_PosMainForm::btnRhyaddClick() {
    FormBase* f = WindowInstance(QStringLiteral("TF_Hygl_Add"));
    if (!f) return;
    CallerTag.clear();
    ShowModalForm(f);
    if (CallerTag == QLatin1String("ok")) MsgInfo(QStringLiteral("会员添加成功！"));
    CallerTag.clear();
}

void TF_PosMainForm::btnRhyxfClick() {
    if (hy_bh->text().isEmpty()) {
        MsgInfo(QStringLiteral("请先选中会员，然后才能充值！"));
        return;
    }
    FormBase* f = WindowInstance(QStringLiteral("TF_Hyxf"));
    if (!f) return;
    const QString member = MemberOfCard(hy_bh->text());
    DialogMode = member;  // the top-up window takes the member's code
    CallerTag.clear();
    ShowModalForm(f);
    DialogMode.clear();
    if (CallerTag == QLatin1String("ok")) {
        DocKind = GetSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=") + SqlQuote(member));
        hy_zhye->setText(DocKind);
        MsgInfo(QStringLiteral("会员充值成功！"));
    }
    CallerTag.clear();
}

void TF_PosMainForm::ShowMember(const TillMember& m) {
    hy_bh->setText(m.card);
    hy_name->setText(m.name);
    hy_jf->setText(m.points);
    hl_name->setText(m.levelName);
    hl_zk->setText(m.levelDiscount);
    hy_zhye->setText(m.balance);
}

void TF_PosMainForm::ClearMember() {
    for (QLabel* l : {hy_bh, hy_name, hy_jf, hl_name, hl_zk, hy_zhye}) l->clear();
}
