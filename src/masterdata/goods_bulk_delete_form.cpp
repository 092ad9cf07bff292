/*
 * Asks for confirmation and then deletes the goods handed over through SetGoods. The list has to
 * be set before the dialog is shown, since FormActivate only displays its size. Each item is
 * either refused with a text or has its rows deleted, and pictures follow once the rows are
 * committed. The refusals fill the result box, and the list is emptied so that a second click has
 * nothing left to delete.
 */
#include "masterdata/goods_bulk_delete_form.h"
#include "masterdata/goods_form_parts.h"

#include "common/data_module.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "masterdata/goods_delete.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

TF_Spxxgl_Dele* F_Spxxgl_Dele = nullptr;

TF_Spxxgl_Dele::TF_Spxxgl_Dele()
    : FormBase(QStringLiteral("TF_Spxxgl_Dele"), QStringLiteral("批量删除商品")) {
    auto* lay = new QVBoxLayout(this);
    lNum = AddChosenCountRow(this, lay);
    for (const QString& note :
         {QStringLiteral("已经发生业务的商品不会删除，"), QStringLiteral("商品删除之后无法恢复，"),
          QStringLiteral("请确认无误后点击“确认删除”按钮。")}) {
        auto* l = new QLabel(note, this);
        l->setStyleSheet(QStringLiteral("color: #c00000;"));
        lay->addWidget(l);
    }
    auto* box = new QGroupBox(QStringLiteral("删除结果提示"), this);
    auto* boxLay = new QVBoxLayout(box);
    mResult = new QPlainTextEdit(box);
    mResult->setObjectName(QStringLiteral("mResult"));
    mResult->setReadOnly(true);
    boxLay->addWidget(mResult);
    lay->addWidget(box, 1);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确认删除(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxxgl_Dele::btnOKClick);
    resize(520, 380);
}

void TF_Spxxgl_Dele::FormActivate() {
    lNum->setText(QString::number(goods_.size()));
    mResult->clear();
}

void TF_Spxxgl_Dele::btnOKClick() {
    if (!MsgAsk(QStringLiteral("您确定要删除选中商品信息吗！"))) return;
    mResult->clear();
    QStringList lines;
    QStringList deleted;
    {
        db::Transaction t(Db());
        for (const auto& [code, name] : goods_) {
            // A refusal skips only its own item; the rest of the selection still goes into the
            // same commit.
            const QString refusal = GoodsDeleteRefusal(code, name, true);
            if (!refusal.isEmpty()) {
                lines << refusal;
                continue;
            }
            DeleteGoodsRows(code);
            deleted << code;
        }
        t.commit();
    }
    // Pictures go only for codes whose rows are already committed, so an exception before the
    // commit leaves them in place. With three goods and one refusal, two pictures are handled and
    // the message counts 2.
    for (const QString& code : deleted) RemoveGoodsPicture(code);
    mResult->setPlainText(lines.join(QLatin1Char('\n')));
    goods_.clear();
    if (onDeleted) onDeleted();
    MsgInfo(QStringLiteral("成功删除：%1  个商品信息。").arg(deleted.size()));
}
