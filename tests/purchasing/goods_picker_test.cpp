// The goods pickers of the purchase receipt and order: the goods lists and their filters,
// the search, choosing through the line editor or at once, the staged lines, OK into the
// document's lines and the close question.
#include "support/test_doc_host.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/window_registry.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/register_purchasing_windows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The six digits after CJ match the host's date of 2024-03-15. The test that has a new number
// drawn expects CJ24031510002 next, so this value, the date in hostFor and that expectation have
// to change together.
const QString kReceiptNo = QStringLiteral("CJ24031510001");
const QString kOrderNo = QStringLiteral("CD24031510001");
const QString kCloseQuestion = QStringLiteral("当前单据还未保存，是否保存？");
const QString kTwiceQuestion = QStringLiteral("该商品已添加，需要重复添加吗？");

// Stand-ins for the line editors and the goods-add dialog, driven by the test script.
struct ReceiptEditor : FormBase {
    // The name given to FormBase is the same one SetUp registers and ui.Drive names. If the three
    // drift apart, the picker finds no editor or the script is never run for it.
    ReceiptEditor() : FormBase(QStringLiteral("TF_Cgjh_Sele")) {}
};
struct OrderEditor : FormBase {
    OrderEditor() : FormBase(QStringLiteral("TF_Cgd_Sele")) {}
};
struct GoodsAdd : FormBase {
    GoodsAdd() : FormBase(QStringLiteral("TF_Spxxgl_Add")) {}
};
// Null until a registered factory passes one of them to Form(), which returns the window to open.
// They are kept at namespace scope so that the factories need no captures.
ReceiptEditor* F_ReceiptEditor = nullptr;
OrderEditor* F_OrderEditor = nullptr;
GoodsAdd* F_GoodsAdd = nullptr;

class PickerTest : public PostingTest {
protected:
    // The base goes first. The factories are only registered here, so no editor window is made
    // until something asks for one by name.
    void SetUp() override {
        PostingTest::SetUp();
        RegisterWindow(QStringLiteral("TF_Cgjh_Sele"), [] { return Form(F_ReceiptEditor); });
        RegisterWindow(QStringLiteral("TF_Cgd_Sele"), [] { return Form(F_OrderEditor); });
        RegisterWindow(QStringLiteral("TF_Spxxgl_Add"), [] { return Form(F_GoodsAdd); });
        // The baseline that single tests depart from before they open a picker. With ParamHcj off
        // the search narrows as the text changes; with ParamTmzdsc off a double click is not
        // expected to stage at once; ParamCgdj "2" is the setting under which the default price
        // comes out of g_jj.
        ParamSprk = QStringLiteral("False");
        ParamTmzdsc = QStringLiteral("False");
        ParamHcj = QStringLiteral("False");
        ParamCgdj = QStringLiteral("2");
        ParamHs = QStringLiteral("True");
        ParamJhzk = QStringLiteral("True");
        RightShowCost = true;
        // The entry tab of the receipt: OK puts the lines under the host's own number. The pending
        // tab's test replaces it with cgjhsh, which sends them to the selected document.
        DocKind = QStringLiteral("cgjh");
    }
    // The order matters: the windows go while the host they work for still exists, the active host
    // is unset before the object is destroyed, and the base, set up first, is taken down last.
    void TearDown() override {
        FreeForms();
        SetActiveDocHost(nullptr);
        host.reset();
        ClearWindowRegistry();
        PostingTest::TearDown();
    }

    // The document window the picker works for; replaces the previous one.
    TestDocHost& hostFor(const DocWindowKind& kind, const QString& number) {
        // Destroyed before the next one is made. The assignment below alone would construct the
        // new host while the old one still lives and run the old destructor last.
        host.reset();
        host = std::make_unique<TestDocHost>(kind, number, QDate(2024, 3, 15));
        // The partner filter on the entry tab takes its supplier from here, so goods meant to pass
        // it are posted with the fixture's default party.
        host->party = fx::kSupplier;
        return *host;
    }
    // The picker shown as the document window shows it (modal), left open for the test.
    template <class T>
    static T* show(T*& instance) {
        // Hiding first makes each call a new opening, which empties the operator's staged lines
        // and reads the settings again. It also lets the modality take effect, as Qt applies a
        // change of it only at the next show. show() returns at once, unlike exec(), so the test
        // keeps control while the window is open.
        T* w = Form(instance);
        if (w->isVisible()) w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        ProcessEvents();
        return w;
    }
    TF_Cgjh_Add* openReceiptPicker(const QString& number = kReceiptNo) {
        // Each call makes a new host, so its number, opened list and counters start over even when
        // the picker instance is the same as before.
        hostFor(PurchaseReceiptKind(), number);
        return show(F_Cgjh_Add);
    }

    // The frequency goes into g_cgpl, by which the list is ordered, highest first, while no column
    // is sorted. Frequencies 3, 2, 1 therefore fix the order of three goods; with equal ones a
    // test should not count on it.
    static void goods(const QString& code, const QString& name, int frequency = 0) {
        fx::addGoods(code, name);
        Db().exec(QStringLiteral("update jxc_goods set g_cgpl=? where g_sn=?"), {frequency, code});
    }
    // A staged line as the line editor writes it; the staged list is read again.
    static void stage(const QString& code, double qty, double price, double discount = 1,
                      const QString& owner = CurOperatorName, const QString& note = {}) {
        // Two units at 3.5 with discount 1 give 7; discount 0 gives an amount of 0 while price and
        // quantity stay. The tax is fixed at 0, so the price with tax equals the price.
        const double total = qty * price * discount;
        Db().exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_dzl,ts_tax,ts_taxdj,ts_je,ts_taxje,"
                                 "ts_zje,ts_zsl,dw_name,g_sptm,t_scrq,ts_note,a_name) values "
                                 "(?,?,?,?,0,?,?,0,?,?,'个',?,'2024-03-01',?,?)"),
                  {code, price, qty, discount, price, total, total, qty, code, note, owner});
        // The insert goes past the query, so an open one has to be closed and opened to show the
        // row. A query not yet open is left alone, which lets a test stage lines before the picker
        // is first shown.
        db::Query& q = F_DataModule->Q_Tempspxf;
        if (q.Active()) {
            q.Close();
            q.Open();
        }
    }
    // Follows Rows(), so the result is in shown order and leaves out what the search hides.
    // Comparing it with a list checks content and order at once.
    static QStringList codes(DataGrid* list, const QString& field = QStringLiteral("g_sn")) {
        QStringList out;
        for (int row : list->Rows()) out << list->Text(row, field);
        return out;
    }
    static int count(const QString& sql) { return GetSqlValue(sql).toInt(); }
    // Returns void because ASSERT_TRUE needs that. A miss ends only this helper: the failure is
    // recorded and the calling test runs on.
    static void focusRow(DataGrid* list, const QString& code) {
        ASSERT_TRUE(list->Locate(QStringLiteral("g_sn"), code)) << code.toStdString();
    }

    std::unique_ptr<TestDocHost> host;
};

// ---------------------------------------------------------------- the goods lists

TEST_F(PickerTest, FiltersNarrowTheListByWarehouseStockAndThePartnersCheckedDocuments) {
    const QString w2 = QStringLiteral("100002"), s2 = QStringLiteral("100002");
    fx::addWarehouse(w2);
    fx::addSupplier(s2);
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"));
    goods(QStringLiteral("10000003"), QStringLiteral("啤酒"));
    goods(QStringLiteral("10000004"), QStringLiteral("薯片"));
    goods(QStringLiteral("10000005"), QStringLiteral("停用"));
    // Goods 1 twice from the supplier into the warehouse; goods 2 from the supplier only
    // into the other warehouse, yet in stock here from another supplier; goods 3 from the
    // other supplier; goods 4 only on a pending receipt; goods 5 disabled.
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("10000001"), 5, 2}});
    // The second posting of goods 1 brings its stock to 5 + 2 = 7, and also shows that two
    // receipts from one supplier still give one row in the list.
    fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("10000001"), 2, 2}});
    fx::postPurchase(QStringLiteral("2024-03-03"), {{QStringLiteral("10000002"), 3, 2}}, {.warehouse = w2});
    fx::postPurchase(QStringLiteral("2024-03-04"), {{QStringLiteral("10000002"), 4, 2}}, {.party = s2});
    fx::postPurchase(QStringLiteral("2024-03-05"), {{QStringLiteral("10000003"), 6, 2}}, {.party = s2});
    fx::savePurchase(QStringLiteral("2024-03-06"), {{QStringLiteral("10000004"), 1, 2}});
    fx::postPurchase(QStringLiteral("2024-03-07"), {{QStringLiteral("10000005"), 1, 2}});
    // Orders: goods 3 on a checked order of the supplier, goods 4 on a pending one.
    Db().exec(QStringLiteral("insert into jxc_cgd (gl_djh,ghs_sn,ck_sn,j_status) values "
                             "('CD24030510001','100001','100001',1),('CD24030510002','100001','100001',0)"));
    // Goods 3 stands twice on the checked order but is expected once in the order picker's list.
    // Goods 4 is only on the pending order, so the partner filter has to leave it out.
    Db().exec(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_sl) values "
                             "('CD24030510001','10000003',1),('CD24030510001','10000003',2),"
                             "('CD24030510002','10000004',1)"));
    Db().exec(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='10000005'"));
    // Sets the expected order 3, 1, 2, 4 by frequencies 40, 30, 20, 10. It differs from the order
    // of the codes, so a list that ignored the frequency would fail.
    Db().exec(QStringLiteral("update jxc_goods set g_cgpl=case g_sn when '10000003' then 40 when '10000001' "
                             "then 30 when '10000002' then 20 else 10 end"));

    struct Case {
        bool order, byParty, byWarehouse;
        QStringList codes, stock;
        QString mode;
    };
    // The stock shown is the total unless the warehouse filter is on: goods 2 has 3 + 4 = 7 in all
    // but 4 here. That filter also drops goods 4, which has no stock. With both filters goods 2
    // goes too, since the supplier delivered it only to the other warehouse. The mode is "2"
    // whenever the warehouse box is ticked, "3" for the partner alone and "1" for neither.
    const Case cases[] = {
        {false, false, false, {"10000003", "10000001", "10000002", "10000004"}, {"6", "7", "7", "0"}, "1"},
        {false, false, true, {"10000003", "10000001", "10000002"}, {"6", "7", "4"}, "2"},
        {false, true, false, {"10000001", "10000002"}, {"7", "7"}, "3"},
        {false, true, true, {"10000001"}, {"7"}, "2"},
        {true, true, false, {"10000003"}, {"6"}, "3"},
        {true, true, true, {"10000003"}, {"6"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.order ? "order" : "receipt") << " party " << c.byParty
                                          << " warehouse " << c.byWarehouse);
        GoodsPicker* picker = nullptr;
        if (c.order) {
            hostFor(PurchaseOrderKind(), kOrderNo);
            picker = show(F_Cgd_Add);
        } else {
            picker = openReceiptPicker();
        }
        SetText(picker, QStringLiteral("chkGhs"), c.byParty ? QStringLiteral("1") : QStringLiteral("0"));
        SetText(picker, QStringLiteral("chkCk"), c.byWarehouse ? QStringLiteral("1") : QStringLiteral("0"));
        // Both boxes are set before this one call, and the partner cases expect their filter from
        // it too: the handler has to take both boxes into account, not just its own.
        picker->chkCkClick();
        EXPECT_EQ(codes(picker->cxGridView), c.codes);
        EXPECT_EQ(codes(picker->cxGridView, QStringLiteral("kc_sl")), c.stock);
        EXPECT_EQ(LoginMode, c.mode);
        EXPECT_EQ(picker->cxGridView->FooterText(QStringLiteral("g_name")), QString::number(c.codes.size()));
        picker->hide();
        // The mode lasts only while the picker is shown. Hiding it empties the global, so the next
        // case cannot pass on a value left by this one.
        EXPECT_EQ(LoginMode, QString());
    }
}

// Sorting happens in the query, not in the grid. That is why the figures are chosen so that total
// stock, stock in the warehouse, name and frequency can be told apart by the resulting order.
TEST_F(PickerTest, HeaderClicksReadTheListAgainInThatOrder) {
    fx::addWarehouse(QStringLiteral("100002"));
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"), 3);
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"), 2);
    goods(QStringLiteral("10000003"), QStringLiteral("啤酒"), 1);
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("10000001"), 5, 2},
                                                    {QStringLiteral("10000002"), 1, 2},
                                                    {QStringLiteral("10000003"), 9, 2}});
    fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("10000002"), 20, 2}},
                     {.warehouse = QStringLiteral("100002")});
    TF_Cgjh_Add* picker = openReceiptPicker();
    DataGrid* list = picker->cxGridView;
    EXPECT_EQ(codes(list), (QStringList{"10000001", "10000002", "10000003"}));

    // Total stock: 5, 21, 9. The rows come in the query's order, unsorted by the grid.
    list->SortBy(QStringLiteral("kc_sl"));
    EXPECT_EQ(codes(list), (QStringList{"10000001", "10000003", "10000002"}));
    // Rows() gives row indexes. Had the grid sorted rows read as 1, 2, 3, the indexes would be 0,
    // 2, 1; the plain 0, 1, 2 shows that the data itself was read in the new order.
    EXPECT_EQ(list->Rows(), (std::vector<int>{0, 1, 2}));
    // In the warehouse: 5, 1, 9.
    SetText(picker, QStringLiteral("chkCk"), QStringLiteral("1"));
    picker->chkCkClick();
    // Descending by stock in the warehouse gives 9, 5, 1, so goods 3, 1, 2. By total stock it
    // would be 21, 9, 5 and goods 2 would lead, so the result also shows which stock the sort
    // uses.
    list->SortBy(QStringLiteral("kc_sl"), Qt::DescendingOrder);
    EXPECT_EQ(codes(list), (QStringList{"10000003", "10000001", "10000002"}));
    list->SortBy(QStringLiteral("g_name"));  // 可乐 啤酒 雪碧 by code point: 可 < 啤 < 雪
    EXPECT_EQ(codes(list, QStringLiteral("g_name")), (QStringList{"可乐", "啤酒", "雪碧"}));
    // Without a sorted column the list is in purchase frequency again.
    list->ClearSort();
    EXPECT_EQ(codes(list), (QStringList{"10000001", "10000002", "10000003"}));
}

TEST_F(PickerTest, TheClassListShowsTheGoodsOfTheChosenClassStartingWithTheFirstLeaf) {
    Db().exec(QStringLiteral("delete from jxc_goodsclass where gc_sn='1000'"));
    // Class 3 has class 4 beneath it, so the first leaf is 4 and not 3; class 5 is a leaf of its
    // own. The opening selection must therefore go down past 饮料 to 碳酸饮料.
    Db().exec(QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name) values "
                             "(3,1,3,'1001','饮料'),(4,3,4,'1001100','碳酸饮料'),(5,1,5,'1002','酒类')"));
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    goods(QStringLiteral("10000002"), QStringLiteral("啤酒"));
    goods(QStringLiteral("10000003"), QStringLiteral("果汁"));
    // Goods 3 sits on the inner class 1001. It belongs to neither leaf, so it must not turn up
    // when the child class 1001100 is chosen.
    Db().exec(QStringLiteral("update jxc_goods set gc_sn=case g_sn when '10000001' then '1001100' when "
                             "'10000002' then '1002' else '1001' end"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    EXPECT_EQ(GoodsClassTree::NameOf(picker->DBTreeView->currentItem()), QStringLiteral("碳酸饮料"));
    picker->cxPage->setCurrentWidget(picker->cxTab2);
    EXPECT_EQ(picker->VisibleList(), picker->cxGridGoods2View);
    EXPECT_EQ(codes(picker->cxGridGoods2View), QStringList{"10000001"});
    EXPECT_EQ(picker->cxGridGoods2View->FooterText(QStringLiteral("g_sn")), QStringLiteral("合计数量"));

    picker->DBTreeView->SelectKey(5);
    // The key is selected from code, so the click handler is called by hand to have the list read
    // for the new class.
    picker->DBTreeViewClick();
    EXPECT_EQ(codes(picker->cxGridGoods2View), QStringList{"10000002"});
    // The search works on the visible list.
    SetText(picker, QStringLiteral("tkey"), QStringLiteral("可乐"));
    // 可乐 is a goods of class 4, while the visible list holds class 5: no row is left here. The
    // first tab's list still has all three goods, so the search did not touch it.
    EXPECT_EQ(picker->cxGridGoods2View->RowCount(), 0);
    EXPECT_EQ(picker->cxGridView->RowCount(), 3);
}

TEST_F(PickerTest, OpeningStartsEmptyAndShowsWhatRightsAndSettingsAllow) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    // Left over from an earlier use, and another operator's picking.
    stage(QStringLiteral("10000001"), 1, 2);
    // The same goods under another operator's name. Opening may empty only the current operator's
    // lines, as the two counts below show.
    stage(QStringLiteral("10000001"), 1, 2, 1, QStringLiteral("bob"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    Screenshot(picker, QStringLiteral("purchase_goods_picker"));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(采购进货)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_tempspxf2 where a_name='admin'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_tempspxf2 where a_name='bob'")), 1);
    EXPECT_EQ(Text(picker, QStringLiteral("Label5")), QStringLiteral("输入商品编号或名称查询商品："));
    EXPECT_FALSE(picker->btnAdd->isHidden());
    EXPECT_EQ(picker->cxGridView->FooterText(QStringLiteral("g_sn")), QStringLiteral("合计："));
    EXPECT_TRUE(picker->cxGridView->VisibleColumns().contains(QStringLiteral("g_jj")));
    EXPECT_EQ(picker->cxGrid1View->VisibleColumns(),
              (QStringList{"g_name", "dw_name", "ts_dj", "ts_dzl", "g_sj", "ts_taxdj", "ts_sl", "ts_zje", "t_scrq"}));
    picker->hide();

    // Changed while the picker is hidden, since the columns and the label are expected to follow
    // at the next opening. Without the cost right no price or amount column is left: only name,
    // unit, quantity and date remain in the staged list.
    RightShowCost = false;
    ParamHcj = QStringLiteral("True");
    ParamHs = QStringLiteral("0");
    picker = openReceiptPicker();
    EXPECT_EQ(Text(picker, QStringLiteral("Label5")), QStringLiteral("输入商品编号或名称,回车查询："));
    EXPECT_FALSE(picker->cxGridView->VisibleColumns().contains(QStringLiteral("g_jj")));
    EXPECT_EQ(picker->cxGrid1View->VisibleColumns(), (QStringList{"g_name", "dw_name", "ts_sl", "t_scrq"}));
    picker->hide();

    // The order's staged lines show the tax rate too; without the goods right there is no adding.
    RightShowCost = true;
    ParamHs = QStringLiteral("True");
    ParamCgyh = QStringLiteral("1");
    // A role other than the one the test began with; under it the button for adding goods has to
    // be hidden.
    CurRoleSn = QStringLiteral("100002");
    hostFor(PurchaseOrderKind(), kOrderNo);
    TF_Cgd_Add* order = show(F_Cgd_Add);
    EXPECT_EQ(order->windowTitle(), QStringLiteral("增加商品(采购订单)"));
    EXPECT_TRUE(order->cxGrid1View->VisibleColumns().contains(QStringLiteral("ts_tax")));
    EXPECT_TRUE(order->btnAdd->isHidden());
}

// ---------------------------------------------------------------- search

TEST_F(PickerTest, TheSearchMatchesNameShortCodeCodeBarcodeSizeAndColour) {
    goods(QStringLiteral("10000001"), QStringLiteral("可口可乐"), 3);
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"), 2);
    goods(QStringLiteral("10000003"), QStringLiteral("青岛啤酒"), 1);
    // Goods 1 and 2 get the barcodes 69010000001 and 69010000002, goods 3 gets 7701. The key 69010
    // thus finds the first two by barcode alone. Only goods 2 has the size 330ml and a colour, so
    // 500ML finds 1 and 3 whatever the case of the letters.
    Db().exec(QStringLiteral("update jxc_goods set g_jm=case g_sn when '10000001' then 'KKKL' when '10000002' "
                             "then 'XB' else 'QDPJ' end, g_sptm=case g_sn when '10000003' then '7701' else "
                             "'690'||g_sn end, gg_name=case g_sn when '10000002' then '330ml' else '500ml' end, "
                             "color_name=case g_sn when '10000002' then '绿' else '' end"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    const std::pair<QString, QStringList> cases[] = {
        {"kkkl", {"10000001"}},
        {"500ML", {"10000001", "10000003"}},
        {"69010", {"10000001", "10000002"}},
        {"绿", {"10000002"}},
        {" 10000003 ", {"10000003"}},
        {"啤酒", {"10000003"}},
        {"", {"10000001", "10000002", "10000003"}},
    };
    for (const auto& [key, expected] : cases) {
        // With ParamHcj off, setting the text is enough to narrow the list. Each key replaces the
        // one before, so the cases do not build on each other.
        SetText(picker, QStringLiteral("tkey"), key);
        EXPECT_EQ(codes(picker->cxGridView), expected) << key.toStdString();
    }
    // The footer counts what the search shows.
    SetText(picker, QStringLiteral("tkey"), QStringLiteral("XB"));
    EXPECT_EQ(picker->cxGridView->FooterText(QStringLiteral("g_name")), QStringLiteral("1"));
    // Characters that could break a quoted text never reach the box.
    SetText(picker, QStringLiteral("tkey"), QString());
    // Typed key by key, because it is the input of characters that is tested. The quote and the
    // percent sign drop out, and the remaining xb still finds goods 2 by its short code XB.
    TypeText(picker, QStringLiteral("tkey"), QStringLiteral("x'b%"));
    EXPECT_EQ(Text(picker, QStringLiteral("tkey")), QStringLiteral("xb"));
    EXPECT_EQ(codes(picker->cxGridView), QStringList{"10000002"});
}

// An older goods dialog stored codes and names with full-width signs, the import as given.
TEST_F(PickerTest, TheSearchFindsTextsStoredAsTypedOrWithFullWidthSigns) {
    goods(QStringLiteral("A-01"), QStringLiteral("可乐1.25L"));
    goods(QStringLiteral("B－02"), QStringLiteral("雪碧1．25L（瓶）"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    // The keys are all typed with half-width signs. 1.25L has to find both the plain dot of A-01
    // and the full-width one of B－02, so a comparison in just one form would lose a row.
    const std::pair<QString, QStringList> cases[] = {
        {"a-01", {"A-01"}},
        {"B-02", {"B－02"}},
        {"1.25L", {"A-01", "B－02"}},
        {"L(瓶)", {"B－02"}},
    };
    for (const auto& [key, expected] : cases) {
        SetText(picker, QStringLiteral("tkey"), key);
        EXPECT_EQ(codes(picker->cxGridView), expected) << key.toStdString();
    }
}

// Enter has two jobs here: in the search box it narrows the list and moves the focus there, in the
// list it chooses. The test keeps the press and the release apart, so that one stroke cannot do
// both.
TEST_F(PickerTest, WithEnterToSearchTheListNarrowsOnEnterAndALaterEnterChooses) {
    ParamHcj = QStringLiteral("True");
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"), 2);
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"), 1);
    TF_Cgjh_Add* picker = openReceiptPicker();
    TypeText(picker, QStringLiteral("tkey"), QStringLiteral("10000002"));
    // Still both goods: with ParamHcj on, typing alone must not narrow the list.
    EXPECT_EQ(picker->cxGridView->RowCount(), 2);
    PressKey(picker->tkey, Qt::Key_Return);
    EXPECT_EQ(codes(picker->cxGridView), QStringList{"10000002"});
    EXPECT_EQ(QApplication::focusWidget(), picker->cxGridView);

    ScriptedUi ui;
    // The Enter that moved the focus is released in the list: it does not choose.
    QTest::keyRelease(picker->cxGridView, Qt::Key_Return);
    QString mode, key;
    // The script is set up before the key press, because the editor opens and closes inside it.
    // The globals are copied out while the dialog is up, as the picker empties them once it
    // returns.
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog&) {
        mode = DialogMode;
        key = SelectedKey;
    });
    PressKey(picker->cxGridView, Qt::Key_Return);
    EXPECT_EQ(mode, QStringLiteral("cgjh_add"));
    EXPECT_EQ(key, QStringLiteral("10000002"));
}

// ---------------------------------------------------------------- choosing

TEST_F(PickerTest, ChoosingOpensTheLineEditorForTheGoodsAndListsWhatItStaged) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog&) {
        EXPECT_EQ(DialogMode, QStringLiteral("cgjh_add"));
        EXPECT_EQ(SelectedKey, QStringLiteral("10000001"));
        EXPECT_EQ(DocKind, QStringLiteral("cgjh"));
        // Plays the part of the line editor, which writes the staged row itself. The picker only
        // has to show it afterwards: 2 x 3.5 gives the footer sum of 7.
        stage(SelectedKey, 2, 3.5);
    });
    picker->btnSeleClick();
    // Both globals are emptied after the editor closes, so a window opened later does not take up
    // this goods or mode.
    EXPECT_EQ(DialogMode, QString());
    EXPECT_EQ(SelectedKey, QString());
    EXPECT_EQ(codes(picker->cxGrid1View), QStringList{"10000001"});
    EXPECT_EQ(picker->cxGrid1View->FooterText(QStringLiteral("g_name")), QStringLiteral("记录数：1"));
    EXPECT_EQ(picker->cxGrid1View->FooterSum(QStringLiteral("ts_zje")), 7);
    Screenshot(picker, QStringLiteral("purchase_goods_picker_staged"));

    // Again: asked first; No leaves it at one line.
    ui.Answer(kTwiceQuestion, false);
    picker->btnSeleClick();
    EXPECT_EQ(picker->cxGrid1View->RowCount(), 1);
    // Without a line editor nothing opens.
    ClearWindowRegistry();
    // Answered Yes on purpose: the count stays at 1 because no editor is registered, not because
    // the question was refused.
    ui.Answer(kTwiceQuestion, true);
    picker->btnSeleClick();
    EXPECT_EQ(picker->cxGrid1View->RowCount(), 1);
    // An empty list chooses nothing.
    SetText(picker, QStringLiteral("tkey"), QStringLiteral("none"));
    picker->btnSeleClick();
    // Two questions in all, one for each repeated choice. The first choice and the one on the
    // empty list asked nothing.
    EXPECT_EQ(ui.Texts().size(), 2);
}

TEST_F(PickerTest, ADoubleClickPicksOneUnitAtTheDefaultPriceAndTheReceiptsDate) {
    ParamTmzdsc = QStringLiteral("True");
    ParamZjews = QStringLiteral("True");
    ParamJews = QStringLiteral("1");
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"), 2);
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"), 1);
    // Each price column gets a different value, so 3.46 in the staged line can only come from
    // g_jj. The price 3.456 is stored as 3.46, and the amount for one unit, with ParamJews at 1,
    // as 3.5.
    Db().exec(QStringLiteral("update jxc_goods set g_jj=3.456,g_scjj=9,g_pjjj=8,dw_name='箱',g_sptm='6901'"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    // Changed after the picker was opened. The staged line must carry 2024-03-12, so the date is
    // taken from the host at the moment of picking.
    host->date = QDate(2024, 3, 12);
    focusRow(picker->cxGridView, QStringLiteral("10000001"));
    picker->goodsDblClick();  // no line editor: a modal window would fail the test
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ts_sl,ts_zsl,ts_dzl,ts_dj,ts_taxdj,ts_je,ts_zje,ts_tax,ts_taxje,"
                                  "t_ph,t_scrq,dw_name,g_sptm,a_name from jxc_tempspxf2")),
              QStringLiteral("10000001/1/1/1/3.46/3.46/3.5/3.5/0/0//2024-03-12/箱/6901/admin"));
    EXPECT_EQ(codes(picker->cxGrid1View), QStringList{"10000001"});
    EXPECT_EQ(SelectedKey, QString());

    // Twice, or already on the receipt: only after Yes.
    ScriptedUi ui;
    ui.Answer(kTwiceQuestion, false);
    picker->goodsDblClick();
    // Goods 2 is not staged but already stands on the receipt itself. The same question has to
    // come up, so the check covers the document's lines as well as the staged ones.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'10000002',1,'admin')"),
              {kReceiptNo});
    focusRow(picker->cxGridView, QStringLiteral("10000002"));
    ui.Answer(kTwiceQuestion, true);
    picker->goodsDblClick();
    // Newest first: goods 2, picked after Yes, stands above goods 1, which is there once because
    // its repeat was answered with No.
    EXPECT_EQ(codes(picker->cxGrid1View), (QStringList{"10000002", "10000001"}));
    picker->hide();

    // The order picker always goes through the line editor.
    hostFor(PurchaseOrderKind(), kOrderNo);
    TF_Cgd_Add* order = show(F_Cgd_Add);
    QString mode;
    ui.Drive(QStringLiteral("TF_Cgd_Sele"), [&](QDialog&) { mode = DialogMode; });
    order->goodsDblClick();
    // The order picker passes the same mode text as the receipt picker; what differs is the editor
    // window it opens. ParamTmzdsc is still on here, so the setting has no say for orders.
    EXPECT_EQ(mode, QStringLiteral("cgjh_add"));
}

// ---------------------------------------------------------------- the staged lines

TEST_F(PickerTest, ModifyDeleteAndDeleteAllWorkOnTheOperatorsStagedLines) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    ScriptedUi ui;
    picker->btnDelClick();  // nothing staged: nothing asked
    picker->btnModiClick();
    stage(QStringLiteral("10000001"), 1, 2);
    stage(QStringLiteral("10000002"), 1, 2);
    // Shares its goods with the operator's own line, so a delete that looked at the goods alone
    // would take this one too.
    stage(QStringLiteral("10000002"), 1, 2, 1, QStringLiteral("bob"));
    // Newest first: the current line is goods 2.
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog&) {
        EXPECT_EQ(DialogMode, QStringLiteral("cgjh_modi"));
        EXPECT_EQ(SelectedKey, QStringLiteral("10000002"));
        // The editor is to find the line as the current record of the shared staged query; the key
        // in the global has to name the same row.
        EXPECT_EQ(F_DataModule->Q_Tempspxf.FieldByName(QStringLiteral("g_sn")).AsString(), SelectedKey);
    });
    picker->btnModiClick();
    EXPECT_EQ(DialogMode, QString());
    EXPECT_EQ(SelectedKey, QString());

    // The window sees Del first, even in the search box.
    ui.Answer(QStringLiteral("您确定要删除当前选中的商品吗！"), false);
    // Sent to the search box, yet it brings up the question about the staged line instead of
    // editing the text. The answer No leaves both lines in place.
    PressKey(picker->tkey, Qt::Key_Delete);
    EXPECT_EQ(picker->cxGrid1View->RowCount(), 2);
    ui.Answer(QStringLiteral("您确定要删除当前选中的商品吗！"), true);
    picker->btnDelClick();
    EXPECT_EQ(codes(picker->cxGrid1View), QStringList{"10000001"});
    ui.Answer(QStringLiteral("您确定要删除当前全部商品吗！"), true);
    picker->btnRDelAllClick();
    EXPECT_EQ(picker->cxGrid1View->RowCount(), 0);
    // Another operator's line outlives both the single delete and the delete of all.
    EXPECT_EQ(RowsText(QStringLiteral("select a_name,g_sn from jxc_tempspxf2")), QStringLiteral("bob/10000002"));
}

TEST_F(PickerTest, NewGoodsAddedFromThePickerGoToTheLineEditorAndAreListed) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    ScriptedUi ui;
    QString editedGoods;
    // The new goods' code comes back through SelectedKey. The picker then opens the line editor
    // with it, inside the same click, so both scripts have to be ready before btnAddClick.
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog&) {
        goods(QStringLiteral("10000009"), QStringLiteral("新品"));
        SelectedKey = QStringLiteral("10000009");
    });
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog&) { editedGoods = SelectedKey; });
    picker->btnAddClick();
    EXPECT_EQ(editedGoods, QStringLiteral("10000009"));
    EXPECT_EQ(SelectedKey, QString());
    // The goods was written to the database while the picker was open, so the list must have been
    // read again.
    EXPECT_TRUE(codes(picker->cxGridView).contains(QStringLiteral("10000009")));
}

TEST_F(PickerTest, WithThePurchaseWindowsRegisteredAPickedLineReachesTheReceipt) {
    ClearWindowRegistry();
    RegisterPurchasingWindows();
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    Db().exec(QStringLiteral("update jxc_goods set g_jj=4"));
    hostFor(PurchaseReceiptKind(), kReceiptNo);
    auto* picker = qobject_cast<GoodsPicker*>(WindowInstance(PurchaseReceiptKind().pickerClass));
    ASSERT_NE(picker, nullptr);
    // The window reached through the registry must be the very one the global names; otherwise the
    // steps below would show one picker and click in another.
    EXPECT_EQ(picker, F_Cgjh_Add);
    EXPECT_EQ(WindowInstance(PurchaseOrderKind().pickerClass), F_Cgd_Add);
    show(F_Cgjh_Add);

    ScriptedUi ui;
    // Works the real editor by its control names. The quantity goes in as 3 and is later changed
    // to 5, so the receipt gets 5 x 4 = 20 with the price set above.
    ui.Drive(PurchaseReceiptKind().editorClass, [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("3"));
        Click(&d, QStringLiteral("btnOK"));
    });
    picker->btnSeleClick();
    EXPECT_EQ(codes(picker->cxGrid1View, QStringLiteral("ts_sl")), QStringList{"3"});
    ui.Drive(PurchaseReceiptKind().editorClass, [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("5"));
        Click(&d, QStringLiteral("btnOK"));
    });
    picker->btnModiClick();
    EXPECT_EQ(codes(picker->cxGrid1View, QStringLiteral("ts_sl")), QStringList{"5"});
    picker->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select j_sn,g_sn,jh_sl,jh_dj,jh_zje from jxc_jhsp")),
              QStringLiteral("%1/10000001/5/4/20").arg(kReceiptNo));
}

// ---------------------------------------------------------------- OK

TEST_F(PickerTest, OkCopiesEveryStagedLineIntoTheDocumentWithTheReceivedQuantityOfTheKind) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"));
    struct Case {
        bool order;
        QString sprk;
        QString received;  // jh_rksl of the two lines
    };
    // On a receipt "0" and "False" fill the received quantity with the line's own, 2 and 3, while
    // "1" leaves it at 0. An order copies the quantities even with the setting at "True".
    const Case cases[] = {
        {false, "", "0 0"},  {false, "0", "2 3"}, {false, "False", "2 3"},
        {false, "1", "0 0"}, {true, "", "2 3"},   {true, "True", "2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.order ? "order" : "receipt") << " ParamSprk=\""
                                          << c.sprk.toStdString() << "\"");
        ParamSprk = c.sprk;
        const DocWindowKind& kind = c.order ? PurchaseOrderKind() : PurchaseReceiptKind();
        const QString number = c.order ? kOrderNo : kReceiptNo;
        hostFor(kind, number);
        // One arm is cast to the base because the two pickers are different classes, and the
        // conditional operator finds no common type for two sibling pointers.
        GoodsPicker* picker = c.order ? static_cast<GoodsPicker*>(show(F_Cgd_Add)) : show(F_Cgjh_Add);
        stage(QStringLiteral("10000001"), 2, 10, 1, CurOperatorName, QStringLiteral("n1"));
        // Discount 0: not listed, but copied.
        stage(QStringLiteral("10000002"), 3, 5, 0);
        // No goods: dropped.
        stage(QString(), 1, 1);
        stage(QStringLiteral("10000001"), 9, 9, 1, QStringLiteral("bob"));
        EXPECT_EQ(codes(picker->cxGrid1View), QStringList{"10000001"});

        picker->btnOKClick();
        // The first line comes to 2 x 10 = 20. The second keeps its price 5 and quantity 3 with an
        // amount of 0, since its discount is 0. Sorting by id also checks that the lines are
        // copied in the order they were staged.
        EXPECT_EQ(RowsText(QStringLiteral("select g_sn,jh_sl,jh_dj,jh_dzl,jh_zje,jh_je,jh_zsl,dw_name,g_sptm,t_scrq,jh_bz,"
                                      "a_name from %1 where %2='%3' order by id")
                           .arg(kind.lineTable, kind.key, number)),
                  QStringLiteral("10000001/2/10/1/20/20/2/个/10000001/2024-03-01/n1/admin "
                                 "10000002/3/5/0/0/0/3/个/10000002/2024-03-01//admin"));
        EXPECT_EQ(RowsText(QStringLiteral("select jh_rksl from %1 where %2='%3' order by id")
                           .arg(kind.lineTable, kind.key, number)),
                  c.received);
        EXPECT_EQ(RowsText(QStringLiteral("select a_name,g_sn from jxc_tempspxf2")), QStringLiteral("bob/10000001"));
        // The host is asked to open the document once and is told once that it changed, however
        // many lines were copied.
        EXPECT_EQ(host->opened, QStringList{number});
        EXPECT_EQ(host->entry.RecordCount(), 2);
        EXPECT_EQ(host->changed, 1);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->result(), int(QDialog::Accepted));
        // The same two numbers serve all cases, so lines left here would be counted again in the
        // next one. The staged table is emptied as well to take away bob's line.
        Db().exec(QStringLiteral("delete from %1").arg(kind.lineTable));
        Db().exec(QStringLiteral("delete from jxc_tempspxf2"));
    }
}

// Guards against two operators sharing one number. Lines under CJ24031510001 belong to bob, so OK
// moves on to CJ24031510002, hands the new number to the host and leaves bob's line as it was.
TEST_F(PickerTest, OkDrawsANewNumberWhenAnotherOperatorHoldsLinesUnderTheShownOne) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'10000001',1,'bob')"),
              {kReceiptNo});
    TF_Cgjh_Add* picker = openReceiptPicker();
    stage(QStringLiteral("10000001"), 2, 10);
    picker->btnOKClick();
    EXPECT_EQ(host->number, QStringLiteral("CJ24031510002"));
    EXPECT_EQ(host->opened, QStringList{"CJ24031510002"});
    EXPECT_EQ(RowsText(QStringLiteral("select j_sn,a_name,jh_sl from jxc_jhsp order by id")),
              QStringLiteral("CJ24031510001/bob/1 CJ24031510002/admin/2"));
}

// Here the target is the document selected in the host's header query, not the number the host was
// made with. The supplier for the filter and the lines checked for repeats come from that document
// too.
TEST_F(PickerTest, OnThePendingTabTheLinesGoToTheSelectedPendingDocument) {
    const QString s2 = QStringLiteral("100002");
    fx::addSupplier(s2);
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    goods(QStringLiteral("10000002"), QStringLiteral("雪碧"));
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("10000002"), 1, 2}}, {.party = s2});
    const QString first = fx::savePurchase(QStringLiteral("2024-03-10"), {{QStringLiteral("10000001"), 1, 2}});
    const QString second =
        fx::savePurchase(QStringLiteral("2024-03-11"), {{QStringLiteral("10000001"), 4, 2}}, {.party = s2});
    TestDocHost& h = hostFor(PurchaseReceiptKind(), kReceiptNo);
    h.headers.Open(QStringLiteral("select * from jxc_jhd where j_status=0 order by id"));
    // Puts the cursor on the second document. Without it the query would stand on the first, and
    // the test could not tell the selected document from the first one listed.
    h.headers.Locate(QStringLiteral("j_sn"), second);
    h.lines.Open(QStringLiteral("select * from jxc_jhsp where j_sn='%1' order by id").arg(second));
    // Set before the picker is shown, so that it opens for the pending tab from the start.
    DocKind = QStringLiteral("cgjhsh");
    TF_Cgjh_Add* picker = show(F_Cgjh_Add);

    // The partner filter follows the selected document's supplier.
    SetText(picker, QStringLiteral("chkGhs"), QStringLiteral("1"));
    picker->chkGhsClick();
    EXPECT_EQ(codes(picker->cxGridView), QStringList{"10000002"});
    // Goods already on the selected document are asked about.
    SetText(picker, QStringLiteral("chkGhs"), QStringLiteral("0"));
    picker->chkGhsClick();
    focusRow(picker->cxGridView, QStringLiteral("10000001"));
    ScriptedUi ui;
    ui.Answer(kTwiceQuestion, false);
    picker->btnSeleClick();

    stage(QStringLiteral("10000002"), 3, 1);
    picker->btnOKClick();
    // Only the second document gains a line; the first keeps its one. The host's line query must
    // have been read again to count 2.
    EXPECT_EQ(RowsText(QStringLiteral("select j_sn,g_sn,jh_sl from jxc_jhsp where j_sn in ('%1','%2') order by id")
                       .arg(first, second)),
              QStringLiteral("%1/10000001/1 %2/10000001/4 %2/10000002/3").arg(first, second));
    EXPECT_EQ(h.lines.RecordCount(), 2);
    // For a pending document the host is asked to bring its amounts up to date, and no document is
    // opened: the receipt in entry is not involved.
    EXPECT_EQ(h.amountUpdates, 1);
    EXPECT_TRUE(h.opened.isEmpty());
}

TEST_F(PickerTest, ClosingWithStagedLinesAsksWhetherToKeepThem) {
    goods(QStringLiteral("10000001"), QStringLiteral("可乐"));
    TF_Cgjh_Add* picker = openReceiptPicker();
    picker->close();  // nothing staged: no question
    EXPECT_FALSE(picker->isVisible());

    struct Case {
        AskResult answer;
        int copied, staged;
        bool open;
    };
    // Yes copies the line as OK would and closes; No closes and throws the staged line away;
    // Cancel keeps both the line and the window.
    const Case cases[] = {
        {AskResult::Yes, 1, 0, false},
        {AskResult::No, 0, 0, false},
        {AskResult::Cancel, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The Yes case leaves a line on the receipt, which would spoil the count of 0 expected for
        // the cases after it.
        Db().exec(QStringLiteral("delete from jxc_jhsp"));
        picker = openReceiptPicker();
        stage(QStringLiteral("10000001"), 2, 10);
        ScriptedUi ui;
        ui.AnswerCancel(kCloseQuestion, c.answer);
        // Escape has to take the same way out as closing the window, with the question in between.
        PressKey(picker, Qt::Key_Escape);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_jhsp")), c.copied);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_tempspxf2")), c.staged);
        EXPECT_EQ(picker->isVisible(), c.open);
        if (c.open) {
            EXPECT_EQ(picker->cxGrid1View->RowCount(), 1);
        }
        // The host is new in each case, so its list holds one entry after Yes and none after No or
        // Cancel.
        EXPECT_EQ(host->opened.size(), c.copied);
    }
}

}  // namespace
