/*
 * Changes how many labels are printed for one queued goods item. The caller first hands the row's
 * id, code and count to SetRow; btnSaveClick then checks the number and writes it back to that row
 * by its id.
 */
#include "masterdata/label_quantity_form.h"

#include "common/data_module.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Tmdy_Modi* F_Tmdy_Modi = nullptr;

TF_Tmdy_Modi::TF_Tmdy_Modi() : FormBase(QStringLiteral("TF_Tmdy_Modi"), QStringLiteral("条码数量")) {
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this));
    auto* form = new QFormLayout;
    tsn_ = MakeEdit(this, QStringLiteral("tsn"));
    tsn_->setReadOnly(true);
    tsl_ = MakeEdit(this, QStringLiteral("tsl"), 9);
    tsl_->setValidator(new QIntValidator(-999999999, 999999999, tsl_));
    form->addRow(QStringLiteral("商品编号："), tsn_);
    form->addRow(QStringLiteral("条码数量："), tsl_);
    v->addLayout(form);
    v->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), [this] { btnSaveClick(); }));
}

void TF_Tmdy_Modi::SetRow(qint64 id, const QString& goodsCode, const QString& count) {
    id_ = id;
    tsn_->setText(goodsCode);
    tsl_->setText(count);
}

void TF_Tmdy_Modi::btnSaveClick() {
    // An empty or unreadable box converts to 0, so it is refused together with a typed zero or a
    // negative such as -5, and the dialog stays open.
    const int count = tsl_->text().trimmed().toInt();
    if (count <= 0) {
        MsgInfo(QStringLiteral("数量必须大于0！"));
        return;
    }
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_tm set tm_sl=? where id=?"), {count, id_});
    tx.commit();
    close();
}
