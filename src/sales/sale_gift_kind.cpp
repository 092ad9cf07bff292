#include "sales/sale_gift_kind.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "sales/sale_kinds.h"

namespace {

// Enabled gift goods with a stock row in the warehouse, in stock unless negative stock is
// allowed.
QString giftGoodsSql(const QString& warehouse, const QString&) {
    const bool negativeStock = ParamKc != QLatin1String("0") && ParamKc != QLatin1String("False");
    return QStringLiteral(
               "select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
               "a.g_iszp<>0 and b.ck_sn=%1%2")
        .arg(SqlQuote(warehouse), negativeStock ? QString() : QStringLiteral(" and b.kc_sl>0"));
}

// The customer's ten oldest quotes of the goods.
QString giftQuotes(const QString& goods, const QString& customer) {
    return QStringLiteral(
               "select a.g_jj,a.g_sj,b.kb_bjrq as gb_bjrq,b.kb_bj as gb_bj,b.kb_note as gb_note,c.u_name "
               "from jxc_goods a,jxc_khbj b,jxc_user c where a.g_sn=b.g_sn and b.u_sn=c.u_sn and "
               "b.g_sn=%1 and b.kh_sn=%2 order by b.id limit 10")
        .arg(SqlQuote(goods), SqlQuote(customer));
}

DocWindowKind saleGiftKind() {
    DocWindowKind k = SaleKind();
    k.editorClass = QStringLiteral("TF_Spxs_Sele2");
    k.editorCaption = QStringLiteral("商品信息(商品赠送)");
    k.pickerClass = QStringLiteral("TF_Spxs_Add2");
    k.pickerCaption = QStringLiteral("增加商品(商品赠送)");
    k.giftLines = true;
    k.salePricing = false;
    k.scanLine = nullptr;
    k.takesStock = true;
    k.holdsStock = true;
    k.qtyRefusal = QStringLiteral("数量必须大于0，重新输入！");
    k.stockRefusal = QStringLiteral("库存数量小于出库数量，不能出库！");
    k.stockQuestion = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    k.stockPickAsksDuplicate = false;
    k.zeroStockRefusal.clear();
    k.autoStockRefusal.clear();
    k.pickerListSql = nullptr;
    k.pickerGoodsSql = &giftGoodsSql;
    k.proposePrice = [](const QString&, const QString&, const QDate&, const QString&, double) { return 0.0; };
    k.pricePickerClass.clear();
    k.quoteSql = &giftQuotes;
    // A plainer picker: every change searches, the lists show the colour but not the maker, the
    // staged gifts no tax price or batch date, and nothing is offered on a right click.
    k.pickerSearchOnEnter = false;
    k.pickerSearchLabel = QStringLiteral("输入商品编号或名称查询：");
    k.pickerSizeCaption = QStringLiteral("规格型号");
    k.pickerListsColor = true;
    k.pickerListsMaker = false;
    k.pickerStagedTaxPrice = false;
    k.pickerStagedDate = false;
    k.pickerMenus = false;
    return k;
}

}  // namespace

const DocWindowKind& SaleGiftKind() {
    static const DocWindowKind k = saleGiftKind();
    return k;
}
