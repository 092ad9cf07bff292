/*
 * Lays out a window of buttons, one per print template, and opens the clicked template in the
 * report designer. A fixed table of file names and captions feeds the constructor, which builds
 * the buttons and ties each click to OpenTemplate with that button's file. The report object
 * frxReport1 is shared by the buttons: a click loads it, attaches the print data set and lends it
 * to a modal designer. F_DataModule has to exist by the first click, because OpenTemplate takes
 * the address of one of its queries.
 */
#include "shell/report_templates_form.h"

#include "common/data_module.h"
#include "common/ui/messages.h"
#include "platform/report/designer_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

TF_Bbsj* F_Bbsj = nullptr;

namespace {

// Buttons per grid row. The constructor divides the index by it for the row and takes the
// remainder for the column, so entry 5 lands in row 1, column 1.
constexpr int kColumns = 4;

}  // namespace

const std::vector<TF_Bbsj::TemplateButton>& TF_Bbsj::Templates() {
    // Built by the lambda on the first call and kept until the program ends, so the returned
    // reference stays valid. The table's order is the order of the buttons.
    static const std::vector<TemplateButton> list = [] {
        const char* const table[][2] = {
            {"cgjh.fr3", "采购进货单"},
            {"cgjh2.fr3", "采购进货单(无进价)"},
            {"cgth.fr3", "采购退货单"},
            {"cgth2.fr3", "采购退货单(无进价)"},
            {"cgd.fr3", "采购订单"},
            {"cgd2.fr3", "采购订单(无进价)"},
            {"spxs.fr3", "销售单"},
            {"spxs2.fr3", "销售单(含零售价)"},
            {"spxs4.fr3", "销售单(不含售价)"},
            {"spxs3.fr3", "销售单(商品合并)"},
            {"xsd.fr3", "销售订单"},
            {"xsth.fr3", "销售退货单"},
            {"xsth2.fr3", "销售退货单(含零售价)"},
            {"xsth4.fr3", "销售退货单(不含售价)"},
            {"posxsd.fr3", "POS销售退货单"},
            {"xsd2.fr3", "销售订单(不含售价)"},
            {"kcdbd.fr3", "库存调拨单"},
            {"kcdbd2.fr3", "库存调拨单(预设售价)"},
            {"kcpdd.fr3", "库存盘点单"},
            {"kccx.fr3", "库存查询表"},
            {"cfd.fr3", "商品拆分单"},
            {"cfd2.fr3", "商品拆分单(无进价)"},
            {"kbd.fr3", "商品捆绑单"},
            {"kbd2.fr3", "商品捆绑单(无进价)"},
            {"bsby.fr3", "商品报损报溢单"},
            {"bsby2.fr3", "商品报损报溢单(无进价)"},
            {"ysyfskd.fr3", "客户收款单"},
            {"ysyffkd.fr3", "供货商付款单"},
            {"cgrk.fr3", "商品入库单"},
            {"spck.fr3", "商品出库单"},
            {"ysyfysk.fr3", "客户欠款单"},
            {"ysyfyfk.fr3", "欠款单"},
            {"yskmxb.fr3", "应收款明细表"},
            {"yfkmxb.fr3", "应付款明细表"},
            {"xsthmxb.fr3", "销售退货明细表"},
            {"khdzd.fr3", "客户对帐单"},
            {"jthmxb.fr3", "进退货明细表"},
            {"ghsdzd.fr3", "供货商对帐单"},
            {"goodsprice.fr3", "商品标价签"},
            {"khdzmxb.fr3", "客户对帐明细表"},
            {"fpcgmxb.fr3", "进货发票明细表"},
            {"fpxsmxb.fr3", "销售发票明细表"},
            {"posxp.fr3", "POS小票"},
            {"jbxp.fr3", "POS交班小票"},
            {"posxp58.fr3", "POS小票(58)"},
            {"jbxp58.fr3", "POS交班小票(58)"},
            {"khjh.fr3", "客户借货单"},
            {"khjhmxb.fr3", "客户借货明细表"},
            {"hyxf.fr3", "会员充值单"},
            {"fyd.fr3", "费用、收入单"},
            {"xjyhd.fr3", "现金银行出入款单"},
            {"khjhdjb.fr3", "客户借货单据表"},
        };
        std::vector<TemplateButton> v;
        for (const auto& row : table) v.push_back({QString::fromUtf8(row[0]), QString::fromUtf8(row[1])});
        return v;
    }();
    return list;
}

QString TF_Bbsj::ButtonName(const QString& fileName) {
    // completeBaseName cuts at the last dot: "posxp58.fr3" gives "posxp58", and the result is
    // "btnPosxp58". Names that differ only in the case of the first letter would collide.
    const QString stem = QFileInfo(fileName).completeBaseName();
    return QStringLiteral("btn") + stem.left(1).toUpper() + stem.mid(1);
}

TF_Bbsj::TF_Bbsj(QWidget* parent) : FormBase(QStringLiteral("TF_Bbsj"), QStringLiteral("报表设计"), parent) {
    auto* grid = new QGridLayout(this);
    const auto& list = Templates();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        auto* b = new QPushButton(list[i].caption, this);
        b->setObjectName(ButtonName(list[i].fileName));
        b->setMinimumSize(160, 30);
        // The lambda keeps its own copy of the name, because it runs long after the loop variable
        // is gone.
        const QString file = list[i].fileName;
        connect(b, &QPushButton::clicked, this, [this, file] { OpenTemplate(file); });
        grid->addWidget(b, i / kColumns, i % kColumns);
        buttons.push_back(b);
    }
}

void TF_Bbsj::OpenTemplate(const QString& fileName) {
    // A file that is there but unreadable is reported; the designer then starts empty,
    // and only a save replaces the file.
    if (!frxReport1.Load(report::TemplatePath(fileName))) MsgInfo(frxReport1.ErrorString());
    // The report object is reused from click to click, so its data sets are emptied before the one
    // is added; frxDBDataset1 is then registered once, however many templates were opened.
    frxReport1.ClearDataSets();
    frxReport1.AddDataSet(QStringLiteral("frxDBDataset1"), &F_DataModule->Q_GoodsPrin);
    report::DesignerWindow designer(&frxReport1, this);
    ShowModalForm(&designer);
}
