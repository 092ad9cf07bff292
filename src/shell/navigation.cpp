/*
 * Maps the names of buttons and menu items to what they run, and opens the windows behind them.
 * One table, built on first use, holds for each entry its button names, the rights to test, the
 * window class and the texts to show. A caller finds the entry by name with FindNavEntry, may ask
 * NavEntryAvailable whether it leads anywhere, and passes window entries to OpenNavWindow, which
 * tests the rights, prepares the window and shows it modally. Entries with another action are only
 * labelled here; carrying that action out is left to the caller.
 */
#include "shell/navigation.h"

#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

namespace {

using A = NavEntry::Action;

// Turns the table's plain literals into QStrings. They are decoded as UTF-8, so the Chinese texts
// depend on the literals being encoded that way. The action is fixed to OpenWindow; entries with
// another action are made by Shell.
NavEntry E(QStringList buttons, const char* group, std::vector<int> positions, const char* className,
           const char* refusal, const char* caption = "", bool resetFormParam4 = false) {
    return NavEntry{std::move(buttons),
                    QString::fromUtf8(group),
                    std::move(positions),
                    QString::fromUtf8(className),
                    QString::fromUtf8(refusal),
                    QString::fromUtf8(caption),
                    resetFormParam4,
                    A::OpenWindow};
}

// An entry without a rights test.
NavEntry Free(QStringList buttons, const char* className) {
    // The empty position list is what switches the test off in OpenNavWindow; group and refusal
    // are then not read.
    return E(std::move(buttons), "", {}, className, "");
}

// Sets no class name and no rights, so such an entry must be handled by its action and not passed
// to OpenNavWindow.
NavEntry Shell(QStringList buttons, A action) {
    NavEntry e;
    e.buttons = std::move(buttons);
    e.action = action;
    return e;
}

// Buttons listed in one entry share everything, including its rights: holding any one of the
// positions opens the window from each of those buttons. Buttons that need different rights or
// captions for the same window therefore have separate entries, as the several TF_Kccx ones do. A
// new name should appear in one entry only, since the lookup stops at the first match.
std::vector<NavEntry> makeEntries() {
    // TF_Kccx is opened under either of these two titles, so each of its entries names the one it
    // wants.
    const char* kStockNow = "当前库存查询";
    const char* kStockChange = "库存商品变动查询";
    return {
        // Top panel
        Free({"btn_Bqjl"}, "TF_Bqjl"),
        Shell({"btn_Hbgl"}, A::ChangeOperator),
        E({"btn_Djcx"}, "tjgl", {11}, "TF_Djcx", "单据查询！"),
        E({"btn_Xsfx"}, "tjgl", {12}, "TF_Spcx", "商品查询！"),
        Free({"btn_Rjbz"}, "TF_Rjbz"),
        Shell({"btn_Tcxt"}, A::CloseMain),
        // Purchasing
        E({"btn_Menu1_Btn1", "btn_Menu1_Btn7", "btn_Menu1_Btn9"}, "cggl", {1, 6, 10}, "TF_Cgjh", "采购进货！",
          "", true),
        E({"btn_Menu1_Btn2"}, "cggl", {2, 7, 11}, "TF_Cgth", "采购退货！"),
        E({"btn_Menu1_Btn3"}, "cggl", {3}, "TF_WlzwGhs", "往来账务！", "往来账务(供货商)"),
        E({"btn_Menu1_Btn4"}, "cggl", {4}, "TF_Jthcx", "进退货查询！"),
        E({"btn_Menu1_Btn5", "img_Menu1_Cangku"}, "cggl", {5}, "TF_Kccx", "当前库存查询！", kStockNow),
        E({"btn_Menu1_Btn6", "btn_Menu1_BtnA"}, "cggl", {8, 9, 12}, "TF_Cgrk", "商品入库！"),
        E({"btn_Menu1_Btn8"}, "cggl", {13, 14, 15}, "TF_Cgd", "采购订单！", "", true),
        // Sales
        E({"btn_Menu2_Btn1", "btn_Menu2_Btn8", "btn_Menu2_BtnA"}, "xsgl", {1, 7, 11}, "TF_Spxs", "商品销售！",
          "", true),
        E({"btn_Menu2_Btn2"}, "xsgl", {10}, "TF_Kdddy", "快递打印！"),
        E({"btn_Menu2_Btn3", "btn_Menu2_Btn9"}, "xsgl", {6, 9, 13}, "TF_Spck", "商品出库！"),
        E({"btn_Menu2_Btn4"}, "xsgl", {2, 8, 12}, "TF_Xsth", "顾客退货！"),
        E({"btn_Menu2_Btn5"}, "xsgl", {3}, "TF_WlzwKh", "往来账务！", "往来账务(客户)"),
        E({"btn_Menu2_Btn6"}, "xsgl", {4}, "TF_Xsdjcx", "销售退货查询！"),
        E({"img_Menu2_Cangku", "btn_Menu2_Btn7"}, "xsgl", {5}, "TF_Kccx", "当前库存查询！", kStockNow),
        E({"btn_Menu2_BtnB"}, "xsgl", {15, 16, 17}, "TF_Spdd", "销售订单！"),
        // Inventory
        E({"btn_Menu3_Btn1"}, "kcgl", {1, 8, 12}, "TF_Kcdb", "库存调拨！"),
        E({"btn_Menu3_Btn2"}, "kcgl", {5, 11, 15}, "TF_Cfkb", "拆分、捆绑！"),
        E({"btn_Menu3_Btn3"}, "kcgl", {3, 10, 14}, "TF_Bsby", "库存报损报溢！"),
        E({"btn_Menu3_Btn4"}, "kcgl", {2, 9, 13}, "TF_Kcpd", "库存盘点！"),
        E({"btn_Menu3_Btn5", "img_Menu3_Cangku", "img_Menu8_Cangku"}, "kcgl", {6}, "TF_Kccx",
          "库存变动情况！", kStockChange),
        E({"btn_Menu3_Btn6"}, "kcgl", {4}, "TF_Kcbj", "库存报警查询！"),
        E({"btn_Menu3_Btn7"}, "kcgl", {16}, "TF_Bzqcx", "商品保质期查询！"),
        E({"btn_Menu3_Right3"}, "kcgl", {7}, "TF_Kccb", "库存成本统计！"),
        // Statistics
        E({"btn_Menu4_Btn1"}, "tjgl", {1}, "TF_Rkrbyb", "进货月报！"),
        E({"btn_Menu4_Btn2"}, "tjgl", {2}, "TF_Spcgtj", "商品采购统计！"),
        E({"btn_Menu4_Btn3"}, "tjgl", {3}, "TF_Ywycgtj", "业务员采购统计！"),
        E({"btn_Menu4_Btn4"}, "tjgl", {8}, "TF_Kccb", "库存成本统计！"),
        E({"btn_Menu4_Btn5", "img_Menu4_Cangku"}, "tjgl", {7}, "TF_Kccx", "库存变动查询！", kStockChange),
        E({"btn_Menu4_Btn6"}, "tjgl", {4}, "TF_Ckrbyb", "出库月报！"),
        E({"btn_Menu4_Btn7"}, "tjgl", {6}, "TF_Ywyxstj", "业务员销售统计！"),
        E({"btn_Menu4_Btn8"}, "tjgl", {5}, "TF_Spxstj", "商品销售统计！"),
        E({"btn_Menu4_Btn9"}, "tjgl", {10}, "TF_Spxsph", "商品销售排行！"),
        E({"btn_Menu4_BtnA"}, "tjgl", {9}, "TF_Yyfx", "营业分析！"),
        E({"btn_Menu4_BtnC"}, "tjgl", {20}, "TF_Wxcx", "微信支付宝查询！"),
        E({"btn_Menu4_BtnJ"}, "tjgl", {13}, "TF_Jxctj", "进销存统计！"),
        Shell({"btn_Menu4_BtnB"}, A::TillViewsMenu),
        // Till views (items of PopupMenu_Pos)
        E({"mi_Posxs_Lsz"}, "tjgl", {14}, "TF_Posxs_Lsz", "POS销售流水账！"),
        E({"mi_Posxs_Tj"}, "tjgl", {15}, "TF_Posxs_Tj", "POS商品销售统计！"),
        E({"mi_Posxs_Ph"}, "tjgl", {16}, "TF_Posxs_Ph", "POS销售排行！"),
        E({"mi_Posxs_Hy"}, "tjgl", {17}, "TF_Posxs_Hy", "会员消费统计！"),
        E({"mi_Posxs_Sytj"}, "tjgl", {18}, "TF_Posxs_Sytj", "收银员收银统计！"),
        E({"mi_Posxs_Crk"}, "tjgl", {19}, "TF_Posxs_Crk", "收银员出入款管理！"),
        E({"mi_Posxs_Rj"}, "tjgl", {20}, "TF_Posxs_Rj", "POS日结管理！"),
        // Daily business (its right strip is shared with the receivables panel)
        E({"btn_Menu5_Btn1"}, "rcgl", {1}, "TF_GhsZhgl", "供货商管理！"),
        E({"btn_Menu5_Btn2"}, "rcgl", {3}, "TF_Htgl", "合同管理！"),
        E({"btn_Menu5_Btn3"}, "rcgl", {5}, "TF_Ywygl", "业务员管理！"),
        E({"btn_Menu5_Btn4"}, "rcgl", {14}, "TF_Bjgl", "报价管理！"),
        E({"btn_Menu5_Btn5"}, "rcgl", {2}, "TF_Khzhgl", "客户综合管理！"),
        E({"btn_Menu5_Btn6"}, "rcgl", {4}, "TF_Khjhgl", "客户借货管理！"),
        E({"btn_Menu5_Btn8"}, "rcgl", {6}, "TF_Spjjxg", "商品均价修改！"),
        E({"btn_Menu5_BtnA"}, "rcgl", {11}, "TF_Zpgl", "赠品管理！"),
        E({"img_Menu5_Cangku"}, "rcgl", {10}, "TF_Kccx", "当前库存查询！", kStockNow),
        E({"btn_Menu5_Right1", "btn_Menu8_Right1"}, "rcgl", {6}, "TF_Fyjsr", "费用及收入！"),
        E({"btn_Menu5_Right2", "btn_Menu8_Right2"}, "rcgl", {7}, "TF_Xjyh", "现金银行！"),
        E({"btn_Menu5_Right3", "btn_Menu8_Right3"}, "rcgl", {8}, "TF_Gdzc", "固定资产！"),
        E({"btn_Menu5_Right4", "btn_Menu8_Right4"}, "rcgl", {9}, "TF_Cwbb", "财务报表！"),
        // Basic data and system; the right-strip shortcuts of the other panels run these.
        E({"btn_Menu6_Btn1", "btn_Menu1_Right1", "btn_Menu2_Right1", "btn_Menu3_Right1", "btn_Menu4_Right1"},
          "qtcz", {1}, "TF_Spxxgl", "商品管理！"),
        E({"btn_Menu6_Btn2", "btn_Menu1_Right2", "btn_Menu4_Right2"}, "qtcz", {2}, "TF_Ghsgl",
          "供货商设置！"),
        E({"btn_Menu6_Btn3"}, "qtcz", {6}, "TF_Admin", "操作员设置！"),
        E({"btn_Menu6_Btn4"}, "qtcz", {12}, "TF_Xtcs", "系统设置！"),
        E({"btn_Menu6_Btn5", "btn_Menu1_Right3", "btn_Menu2_Right3", "btn_Menu3_Right2"}, "qtcz", {5},
          "TF_Ckgl", "仓库设置！"),
        E({"btn_Menu6_Btn6", "btn_Menu2_Right2", "btn_Menu4_Right3"}, "qtcz", {3}, "TF_Khgl", "客户设置！"),
        E({"btn_Menu6_Btn7", "btn_Menu1_Right4", "btn_Menu2_Right4"}, "qtcz", {4}, "TF_User", "员工设置！"),
        E({"btn_Menu6_Btn8", "btn_Kcgl"}, "qtcz", {10}, "TF_Hygl", "会员管理！"),
        Free({"btn_Menu6_Btn9"}, "TF_Xtwh"),
        E({"btn_Menu6_Btn10"}, "qtcz", {11}, "TF_Sptj", "商品调价！"),
        E({"btn_Menu6_Right1"}, "qtcz", {19}, "TF_Ztgl", "帐套管理！"),
        // Receivables and payables
        E({"btn_Menu8_Btn1"}, "wlzk", {1}, "TF_Yskdj", "应收登记！"),
        E({"btn_Menu8_Btn2"}, "wlzk", {2}, "TF_Ysksk", "收款登记！"),
        E({"btn_Menu8_Btn3"}, "wlzk", {3}, "TF_Yskgl", "应收帐表！"),
        E({"btn_Menu8_Btn4"}, "wlzk", {4}, "TF_Yfkdj", "应付登记！"),
        E({"btn_Menu8_Btn5"}, "wlzk", {5}, "TF_Yfkfk", "付款登记！"),
        E({"btn_Menu8_Btn6"}, "wlzk", {6}, "TF_Yfkgl", "应付帐表！"),
        E({"btn_Menu8_Btn7"}, "wlzk", {12}, "TF_Fpcg", "进货发票！"),
        E({"btn_Menu8_Btn8"}, "wlzk", {13}, "TF_Fpxs", "销售发票！"),
        // The skin chooser, from every panel's skin shortcut
        Free({"btn_Menu1_Right5", "btn_Menu2_Right5", "btn_Menu3_Right4", "btn_Menu4_Right4",
              "btn_Menu5_Right5", "btn_Menu6_Right5", "btn_Menu8_Right5"},
             "TF_Skin"),
    };
}

}  // namespace

const std::vector<NavEntry>& NavEntries() {
    // Built once, on the first call, and constant afterwards, so the pointers that FindNavEntry
    // hands out stay valid until the program ends.
    static const std::vector<NavEntry> entries = makeEntries();
    return entries;
}

// A linear search by exact, case-sensitive name. The result points into the static table, so the
// caller must not delete it and has to check for nullptr.
const NavEntry* FindNavEntry(const QString& button) {
    for (const NavEntry& e : NavEntries())
        if (e.buttons.contains(button)) return &e;
    return nullptr;
}

// The function text brings its own punctuation. "采购进货！" gives "您没有权限进行采购进货！", an empty line, then
// the sentence about warehouses.
QString NavRefusalText(const QString& function) {
    return QStringLiteral("您没有权限进行") + function + QStringLiteral("\r\n\r\n") +
           QStringLiteral("或者没有可用的仓库。");
}

// Looks only at whether a window is registered, not at rights: an available entry can still be
// refused in OpenNavWindow.
bool NavEntryAvailable(const NavEntry& entry) {
    switch (entry.action) {
        case NavEntry::Action::OpenWindow:
            return IsWindowRegistered(entry.className);
        // The menu counts as available as soon as one of its items has a registered window. Items
        // are recognised by the first name in their entry, so a till view must keep its mi_Posxs
        // name in front, and no entry may have an empty button list because first() needs an
        // element.
        case NavEntry::Action::TillViewsMenu:
            // A menu of nothing but dead entries is itself dead.
            for (const NavEntry& e : NavEntries())
                if (e.buttons.first().startsWith(QLatin1String("mi_Posxs")) && IsWindowRegistered(e.className))
                    return true;
            return false;
        // Changing the operator and closing the main window depend on no registered window class.
        default:
            return true;
    }
}

void OpenNavWindow(const NavEntry& entry) {
    // One held position is enough, and the search stops there. For btn_Menu1_Btn1 with {1, 6, 10},
    // an operator holding only 6 fails on 1, passes on 6, and 10 is not asked. The refusal comes
    // only after every position has failed.
    if (!entry.positions.empty()) {
        bool held = false;
        for (int position : entry.positions) {
            if (HasRight(entry.group, position)) {
                held = true;
                break;
            }
        }
        if (!held) {
            MsgInfo(NavRefusalText(entry.refusal));
            return;
        }
    }
    // Fetched after the rights test, so a refused operator does not cause the window to be
    // created.
    FormBase* form = WindowInstance(entry.className);
    if (!form) return;
    // Set once the window is known to exist and before it is shown, so a missing window leaves
    // FormParam4 untouched. Entries without the flag leave whatever value was there before.
    if (entry.resetFormParam4) FormParam4 = QStringLiteral("0");
    // The instance is kept between openings, so a title set here stays on it. An entry with an
    // empty caption would show the title left by an earlier one; entries sharing a window under
    // different titles must therefore each give a caption.
    if (!entry.caption.isEmpty()) form->setWindowTitle(entry.caption);
    ShowModalForm(form);
}
