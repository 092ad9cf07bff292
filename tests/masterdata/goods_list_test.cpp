// The goods list window: search, class filters, deleting one item or many, disabling,
// moving goods to another class, short codes, labels, the printout and export.
#include "goods_fixture.h"

#include "common/ui/goods_class_tree.h"
#include "masterdata/goods_bulk_delete_form.h"
#include "masterdata/goods_class_picker_form.h"
#include "masterdata/goods_list_form.h"
#include "platform/report/report.h"
#include "support/posting_fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Opens the real list window on a freshly seeded database for each test, drives its controls by
// name and compares the grid, the tables and the messages with what was seeded. The base is four
// active goods plus the built-in 00000000, which is disabled and joins the list once chkJy is on,
// hence the recurring counts of 4 and 5. Settings held in globals are assigned before openList.
// Modal dialogs are scripted through ScriptedUi, whose handlers and answers must be registered
// before the click that opens the dialog. Printing is judged by the query left in Q_GoodsPrin and
// by the titles collected in previews.
class GoodsListTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        // The classes come first because each item names one by code and by number: 1001 is 3,
        // 1001100 is 4 and 1002100 is 6. One item sits directly on 1001 and two on its sub class
        // 1001100, so a filter on 1001 that forgot the sub classes would show one row in place of
        // three.
        addDrinkClasses();
        addGoods(QStringLiteral("30000001"), QStringLiteral("矿泉水"), QStringLiteral("6900001"),
                 QStringLiteral("1001"), 3);
        addGoods(QStringLiteral("40000001"), QStringLiteral("可口可乐"), QStringLiteral("6900002"),
                 QStringLiteral("1001100"), 4);
        addGoods(QStringLiteral("40000002"), QStringLiteral("雪碧"), QStringLiteral("6900003"),
                 QStringLiteral("1001100"), 4);
        addGoods(QStringLiteral("60000001"), QStringLiteral("青岛啤酒"), QStringLiteral("6900004"),
                 QStringLiteral("1002100"), 6);
    }
    TF_Spxxgl* openList() { return OpenWindow(F_Spxxgl); }
    // Codes are returned in the order the grid yields its rows, so comparing the list checks the
    // sorting as well as the content.
    static QStringList shownCodes(TF_Spxxgl* list) {
        QStringList codes;
        for (int row : list->cxGrid->Rows()) codes << list->cxGrid->Text(row, QStringLiteral("g_sn"));
        return codes;
    }
    // Locate moves the current row, so the row numbers are collected first and selected in one
    // call at the end. The order of the codes is kept, and the bulk delete test relies on it for
    // its report. A failed ASSERT_TRUE leaves only this helper, not the calling test; the
    // selection is then not set.
    static void selectRows(TF_Spxxgl* list, const QStringList& codes) {
        std::vector<int> rows;
        for (const QString& code : codes) {
            ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), code)) << code.toStdString();
            rows.push_back(list->cxGrid->CurrentRow());
        }
        list->cxGrid->SelectRows(rows);
    }
    // An empty name stands for the root node, which shows the goods of all classes. Selecting the
    // key only moves the tree to the node; the click handler is then called in place of a mouse
    // click to apply the filter.
    static void clickClass(TF_Spxxgl* list, const QString& name) {
        QTreeWidgetItem* node =
            name.isEmpty() ? list->DBTreeView->topLevelItem(0) : list->DBTreeView->FindNodeByName(name);
        ASSERT_NE(node, nullptr);
        list->DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
        list->DBTreeViewClick();
    }
};

TEST_F(GoodsListTest, OpensWithTheActiveGoodsInCodeOrder) {
    TF_Spxxgl* list = openList();
    Screenshot(list, QStringLiteral("goods_list"));
    EXPECT_EQ(shownCodes(list), (QStringList{QStringLiteral("30000001"), QStringLiteral("40000001"),
                                             QStringLiteral("40000002"), QStringLiteral("60000001")}));
    EXPECT_EQ(list->cxGrid->FooterText(QStringLiteral("g_sn")), QStringLiteral("商品合计:4"));
    EXPECT_EQ(Text(list, QStringLiteral("lKey")), QStringLiteral("输入商品相关信息查询商品(F6)："));
    EXPECT_FALSE(list->btnSpImportFzdw->isHidden());  // auxiliary units are on
    // With disabled goods the built-in item shows too.
    SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
    list->chkJyClick();
    EXPECT_EQ(list->cxGrid->RowCount(), 5);
}

// The rights and settings are changed before the window opens, so that it builds its columns from
// them. The second loop guards against hiding too much: the sale prices g_sj and g_sj1 must stay
// although the cost, stock and retail price columns are gone.
TEST_F(GoodsListTest, ColumnsFollowRightsAndSettings) {
    RightShowCost = false;
    ParamCgyh = QStringLiteral("1");
    CurRoleSn = QStringLiteral("100002");
    ParamLsj = QStringLiteral("False");
    TF_Spxxgl* list = openList();
    const QStringList shown = list->cxGrid->VisibleColumns();
    for (const char* hidden : {"g_jj", "g_kc", "g_lsj", "color_name", "g_tcje"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(hidden))) << hidden;
    for (const char* visible : {"g_sn", "g_name", "gc_name", "g_sj", "g_sj1", "g_jm"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(visible))) << visible;
}

// Setting the text is enough here, no Enter follows. Each case hits one field: "kkkl" is the short
// code of 可口可乐 in small letters, "可乐" lies in the middle or at the end of a name, and "6900004"
// occurs only as a barcode.
TEST_F(GoodsListTest, TypingFiltersTheLoadedRowsByCodeNameShortCodeOrBarcode) {
    TF_Spxxgl* list = openList();
    struct Case {
        const char* typed;
        QStringList codes;
    };
    const Case cases[] = {
        {"kkkl", {QStringLiteral("40000001")}},                                 // short code, any case
        {"可乐", {QStringLiteral("40000001")}},                                 // name
        {"4000000", {QStringLiteral("40000001"), QStringLiteral("40000002")}},  // code
        {"6900004", {QStringLiteral("60000001")}},                              // barcode
        {"",
         {QStringLiteral("30000001"), QStringLiteral("40000001"), QStringLiteral("40000002"),
          QStringLiteral("60000001")}},
    };
    // One window serves all the cases in turn, so each search must replace the one before it, and
    // the empty text at the end must bring back all four rows.
    for (const Case& c : cases) {
        SetText(list, QStringLiteral("tkey"), QString::fromUtf8(c.typed));
        EXPECT_EQ(shownCodes(list), c.codes) << c.typed;
    }
}

// Older dialogs stored a code or name with full-width signs, the import stores it as given:
// a search finds either way, typed as the operator writes it.
TEST_F(GoodsListTest, ASearchFindsTextsStoredAsTypedOrWithFullWidthSigns) {
    // The two items mirror each other: the first has plain signs in code and name, the second
    // full-width ones. "1.25L" must therefore find both, while a search that compared only one
    // form would lose one of them.
    addGoods(QStringLiteral("A-01"), QStringLiteral("可乐1.25L"));
    addGoods(QStringLiteral("B－02"), QStringLiteral("雪碧1．25L（瓶）"));
    // Only A-01 gets a row in this table, so the label counts below cover an item with such a row
    // and one without.
    Db().exec(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values ('A-01',1)"));
    struct Case {
        const char* typed;
        QStringList codes;
    };
    const Case cases[] = {
        {"A-01", {QStringLiteral("A-01")}},
        {"b-02", {QStringLiteral("B－02")}},
        {"1.25L", {QStringLiteral("A-01"), QStringLiteral("B－02")}},
        {"25L(瓶)", {QStringLiteral("B－02")}},
    };
    // Both search modes must agree: with "False" the loaded rows are filtered, with "True" the
    // database is asked on Enter. The two ways match texts in different places, which is why each
    // case runs through both.
    for (const char* hcj : {"False", "True"}) {
        ParamHcj = QString::fromLatin1(hcj);
        TF_Spxxgl* list = openList();
        for (const Case& c : cases) {
            SetText(list, QStringLiteral("tkey"), QString::fromUtf8(c.typed));
            list->tkeyEnter();
            EXPECT_EQ(shownCodes(list), c.codes) << hcj << " " << c.typed;
            // The labels are drawn from a query of their own, so its record count is compared with
            // the grid's: two for "1.25L", one for each of the other texts.
            Click(list, QStringLiteral("btnRPrinAll"));
            EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), c.codes.size()) << hcj << " " << c.typed;
        }
        // The window is closed so that the next round opens it again under the other setting.
        list->close();
    }
}

// The footer's stock is that of the listed goods that are not disabled.
TEST_F(GoodsListTest, TheFooterStockLeavesDisabledGoodsOut) {
    // Stocks of 5, 7 and 11 give every combination its own sum, so a wrong footer shows which item
    // slipped in: 12 is right, 23 would include the disabled 40000002.
    Db().exec(QStringLiteral("update jxc_goods set g_kc=5 where g_sn='30000001'"));
    Db().exec(QStringLiteral("update jxc_goods set g_kc=7 where g_sn='40000001'"));
    Db().exec(QStringLiteral("update jxc_goods set g_kc=11,g_jy=1 where g_sn='40000002'"));
    TF_Spxxgl* list = openList();
    EXPECT_EQ(list->cxGrid->FooterText(QStringLiteral("g_kc")), QStringLiteral("12.00"));
    SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
    list->chkJyClick();
    // The list reads on in portions between the events; the footer waits for the last one.
    while (F_DataModule->Q_Goods.ReadMore()) {
    }
    EXPECT_EQ(list->cxGrid->RowCount(), 5);
    EXPECT_EQ(list->cxGrid->FooterText(QStringLiteral("g_kc")), QStringLiteral("12.00"));
    // The class holds 40000001 with 7 and the disabled 40000002 with 11. Both rows are shown but
    // only the first counts.
    clickClass(list, QStringLiteral("碳酸饮料"));
    EXPECT_EQ(list->cxGrid->RowCount(), 2);
    EXPECT_EQ(list->cxGrid->FooterText(QStringLiteral("g_kc")), QStringLiteral("7.00"));
    // The search leaves only the disabled item, and the footer must then read 0.00 rather than
    // keep the last sum or go blank.
    SetText(list, QStringLiteral("tkey"), QStringLiteral("雪碧"));
    EXPECT_EQ(list->cxGrid->FooterText(QStringLiteral("g_kc")), QStringLiteral("0.00"));
}

TEST_F(GoodsListTest, WithEnterSearchTheDatabaseIsAskedOnEnter) {
    ParamHcj = QStringLiteral("True");
    TF_Spxxgl* list = openList();
    EXPECT_EQ(Text(list, QStringLiteral("lKey")), QStringLiteral("输入商品相关信息,回车查询(F6)："));
    SetText(list, QStringLiteral("tkey"), QStringLiteral("xb"));
    EXPECT_EQ(list->cxGrid->RowCount(), 4);  // nothing until Enter
    list->tkeyEnter();
    EXPECT_EQ(shownCodes(list), QStringList{QStringLiteral("40000002")});
    // The query itself now holds one record. Had the window merely hidden rows as in the other
    // mode, the grid would look the same but this count would still be 4.
    EXPECT_EQ(F_DataModule->Q_Goods.RecordCount(), 1);
}

TEST_F(GoodsListTest, AClassShowsItsGoodsAndThoseOfItsSubClasses) {
    TF_Spxxgl* list = openList();
    clickClass(list, QStringLiteral("饮料"));
    EXPECT_EQ(shownCodes(list), (QStringList{QStringLiteral("30000001"), QStringLiteral("40000001"),
                                             QStringLiteral("40000002")}));
    clickClass(list, QStringLiteral("碳酸饮料"));
    EXPECT_EQ(list->cxGrid->RowCount(), 2);
    clickClass(list, {});
    EXPECT_EQ(list->cxGrid->RowCount(), 4);

    // "显示该类别商品": the current item's class and below, by the code's beginning only
    // ("1002100100" holds "1001" further in).
    Db().exec(
        QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name) values "
                       "(7,6,7,'1002100100','精酿')"));
    addGoods(QStringLiteral("70000001"), QStringLiteral("精酿啤酒"), {}, QStringLiteral("1002100100"), 7);
    // The item was written behind the window's back and has to be loaded first. Without the reload
    // it could not appear in the list, and its absence below would prove nothing.
    list->ReloadGoods();
    // The item lies in class 1001, so the button must give the same three goods as the click on 饮料
    // above, and 70000001 must stay out.
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
    Click(list, QStringLiteral("btnRDispGoods"));
    EXPECT_EQ(shownCodes(list), (QStringList{QStringLiteral("30000001"), QStringLiteral("40000001"),
                                             QStringLiteral("40000002")}));
}

// Covers both ways to search: typing moves the tree at once, while the other two cases set the
// text and press btnLbcx.
TEST_F(GoodsListTest, TheClassSearchFindsAClassByShortCodeOrName) {
    TF_Spxxgl* list = openList();
    TypeText(list, QStringLiteral("tLbmc"), QStringLiteral("ts"));
    EXPECT_EQ(GoodsClassTree::NameOf(list->DBTreeView->currentItem()), QStringLiteral("碳酸饮料"));
    SetText(list, QStringLiteral("tLbmc"), QStringLiteral("啤"));
    Click(list, QStringLiteral("btnLbcx"));
    EXPECT_EQ(GoodsClassTree::NameOf(list->DBTreeView->currentItem()), QStringLiteral("啤酒"));
    // A search without a match goes to the root node and does not stay on 啤酒, the last class
    // found.
    SetText(list, QStringLiteral("tLbmc"), QStringLiteral("无此类"));
    Click(list, QStringLiteral("btnLbcx"));
    EXPECT_EQ(GoodsClassTree::NameOf(list->DBTreeView->currentItem()), QStringLiteral("所有类别"));
}

// Three items stand for the three outcomes: 00000000 is refused as built in, 40000001 because it
// was purchased, and 30000001 is deleted although it has stock rows.
TEST_F(GoodsListTest, DeletingOneItemRefusesBuiltInAndUsedGoods) {
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("40000001"), 2, 3}});
    // The refusal names the document, so its number is read from the table rather than assumed. It
    // must not be empty, or the comparison with the message would accept a refusal that names no
    // document.
    const QString used = value(QStringLiteral("select j_sn from jxc_jhsp where g_sn='40000001'"));
    ASSERT_FALSE(used.isEmpty());
    // Opening stock only: it goes with its ledger, stock and batch rows and its picture.
    Db().exec(QStringLiteral(
        "insert into jxc_goodslist (gl_djh,g_sn,gl_flag,ck_sn) values ('QC1','30000001','qc','100001')"));
    Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('30000001','100001',5)"));
    Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,t_sl) values ('30000001',5)"));
    Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values ('30000001','箱',24)"));
    // The folder is made first because QImage::save does not create missing folders.
    QDir().mkpath(dir() + QStringLiteral("picture"));
    QImage(4, 4, QImage::Format_RGB32).save(dir() + QStringLiteral("picture/30000001.jpg"));

    TF_Spxxgl* list = openList();
    // The built-in item is disabled, so it can be located only while disabled goods are shown.
    SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
    list->chkJyClick();
    ScriptedUi ui;
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("00000000")));
    Click(list, QStringLiteral("btnSpDel"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该商品为系统内置商品，不能删除！"));
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("40000001")));
    Click(list, QStringLiteral("btnSpDel"));
    EXPECT_EQ(ui.LastText(),
              QStringLiteral("该商品已发生过业务，单据号：") + used + QStringLiteral(" 不能删除！"));

    // The answer is registered only after the two refusals, whose last text is the refusal itself
    // and not this question.
    ui.Answer(QStringLiteral("您确定要删除该商品信息吗！"), true);
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
    // This deletion goes through btnRDel while the refusals used btnSpDel, so both controls are
    // exercised.
    Click(list, QStringLiteral("btnRDel"));
    // Each table that was given a row for the item is counted, so a deletion that forgets one of
    // them names it in the failure.
    for (const char* table : {"jxc_goods", "jxc_goodslist", "jxc_kcsp", "jxc_tkc", "jxc_goodsdw"})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from %1 where g_sn='30000001'").arg(QLatin1String(table))),
            0)
            << table;
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("picture/30000001.jpg")));
    EXPECT_FALSE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
}

// Of five selected goods three are refused, one for a purchase, one as built in and one for a
// sale; 30000001 and 60000001 go. A refusal must not stop the items after it: 60000001 comes last
// and is still deleted.
TEST_F(GoodsListTest, BulkDeleteReportsTheRefusedItemsAndDeletesTheOthers) {
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("40000001"), 2, 3}});
    fx::saveSale(QStringLiteral("2024-03-02"), {{QStringLiteral("40000002"), 1, 5}});
    const QString purchase = value(QStringLiteral("select j_sn from jxc_jhsp where g_sn='40000001'"));
    const QString sale = value(QStringLiteral("select gl_djh from jxc_lsxssp where g_sn='40000002'"));
    TF_Spxxgl* list = openList();
    SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
    list->chkJyClick();
    // The order is deliberately not that of the codes. The report below lists the refused items in
    // this order, with 00000000 between the other two.
    selectRows(list, {QStringLiteral("40000001"), QStringLiteral("30000001"), QStringLiteral("00000000"),
                      QStringLiteral("40000002"), QStringLiteral("60000001")});
    ScriptedUi ui;
    QString report;
    // The handler runs while the dialog is open inside the click further down, so the result text
    // is copied out here, before the dialog is gone.
    ui.Drive(QStringLiteral("TF_Spxxgl_Dele"), [&](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lNum")), QStringLiteral("5"));
        ui.Answer(QStringLiteral("您确定要删除选中商品信息吗！"), true);
        Click(&d, QStringLiteral("btnOK"));
        report = Text(&d, QStringLiteral("mResult"));
        Screenshot(&d, QStringLiteral("goods_bulk_delete"));
    });
    Click(list, QStringLiteral("btnRDeleLb"));
    // Splitting at line ends and comparing the whole list also rules out extra lines and a line
    // end after the last entry.
    EXPECT_EQ(
        report.split(QLatin1Char('\n')),
        (QStringList{QStringLiteral("商品编号：40000001 商品名称：可口可乐  已发生过业务，单据号：") +
                         purchase + QStringLiteral(" 不能删除！"),
                     QStringLiteral("商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"),
                     QStringLiteral("商品编号：40000002 商品名称：雪碧  已发生过业务，单据号：") + sale +
                         QStringLiteral(" 不能删除！")}));
    EXPECT_EQ(ui.LastText(), QStringLiteral("成功删除：2  个商品信息。"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn from jxc_goods order by g_sn")),
              QStringLiteral("00000000 40000001 40000002"));
    // Three rows remain and not two, because chkJy is still on and shows the built-in item.
    EXPECT_EQ(list->cxGrid->RowCount(), 3);
}

TEST_F(GoodsListTest, DisablingHidesNothingButShowsTheDisabledGoods) {
    TF_Spxxgl* list = openList();
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("30000001")));
    // The menu is not really opened, so its signal is emitted by hand. The window uses it to set
    // the check mark of btnRForbid for the current item, and the mark has to be right before it is
    // read or clicked.
    emit list->PopupMenu->aboutToShow();
    EXPECT_FALSE(list->btnRForbid->isChecked());
    Click(list, QStringLiteral("btnRForbid"));
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='30000001'")),
              QStringLiteral("True"));
    // Disabling an item switches chkJy on by itself, so the item does not vanish from view. That
    // also brings in the built-in item, which makes five rows.
    EXPECT_TRUE(list->chkJy->isChecked());
    EXPECT_EQ(list->cxGrid->RowCount(), 5);

    // The built-in item stays as it is.
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("00000000")));
    emit list->PopupMenu->aboutToShow();
    Click(list, QStringLiteral("btnRForbid"));
    // The item was disabled before the click, so a plain flip would have given False here.
    EXPECT_EQ(value(QStringLiteral("select g_jy from jxc_goods where g_sn='00000000'")),
              QStringLiteral("True"));

    // Bulk: each selected item flips.
    selectRows(list, {QStringLiteral("30000001"), QStringLiteral("40000001"), QStringLiteral("00000000")});
    ScriptedUi ui;
    ui.Answer(true);
    Click(list, QStringLiteral("btnRForbidPl"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select g_sn,g_jy from jxc_goods where g_sn in ('00000000','30000001','40000001') "
                  "order by g_sn")),
              QStringLiteral("00000000/True 30000001/False 40000001/True"));
}

TEST_F(GoodsListTest, SelectedGoodsMoveToTheChosenClass) {
    TF_Spxxgl* list = openList();
    // The two goods come from different classes, 1001 and 1001100, so the move cannot depend on a
    // common starting class.
    selectRows(list, {QStringLiteral("30000001"), QStringLiteral("40000002")});
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Class"), [&](QDialog& d) {
        auto* picker = static_cast<TF_Spxxgl_Class*>(&d);
        EXPECT_EQ(Text(picker, QStringLiteral("lNum")), QStringLiteral("2"));
        // The first OK is answered with a message and the dialog stays open, which lets the
        // handler go on and choose a class.
        Click(picker, QStringLiteral("btnOK"));  // nothing chosen yet
        QTreeWidgetItem* node = picker->DBTreeView->FindNodeByName(QStringLiteral("啤酒"));
        picker->DBTreeView->setCurrentItem(node);
        // Setting the current item does not stand for a click, so the signal is emitted as well.
        // The picker takes its choice from it and shows the class in lClass.
        emit picker->DBTreeView->NodeClicked(GoodsClassTree::KeyOf(node));
        EXPECT_EQ(Text(picker, QStringLiteral("lClass")), QStringLiteral("啤酒"));
        Click(picker, QStringLiteral("btnOK"));
    });
    Click(list, QStringLiteral("btnRModiLb"));
    // Exactly one message: the second OK, with a class chosen, goes through without another.
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("请选择商品类别！")});
    // The class code and the class number are stored side by side and must change together, here
    // to 1002100 and 6. 60000001 was in the class before and is listed only because the query
    // reads the whole class.
    EXPECT_EQ(
        RowsText(QStringLiteral("select g_sn,gc_sn,gc_cid from jxc_goods where gc_sn='1002100' order by g_sn")),
        QStringLiteral("30000001/1002100/6 40000002/1002100/6 60000001/1002100/6"));
    // The global must be empty again, so that the choice is not left behind for the next use.
    EXPECT_EQ(SelectedKey, QString());

    // Closed without choosing: nothing moves.
    ui.Drive(QStringLiteral("TF_Spxxgl_Class"), [](QDialog&) {});
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("40000001")));
    Click(list, QStringLiteral("btnRModiLb"));
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='40000001'")),
              QStringLiteral("1001100"));
}

TEST_F(GoodsListTest, TheShortCodeIsStoredInCapitals) {
    TF_Spxxgl* list = openList();
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("40000002")));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_JmModi"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lName")), QStringLiteral("雪碧"));
        EXPECT_EQ(Text(&d, QStringLiteral("g_jm")), QStringLiteral("XB"));
        // The quote and the exclamation mark are dropped and the letters are stored in capitals.
        // The result is SPRITE and not XBSPRITE, so the typed text replaces the old short code.
        TypeText(&d, QStringLiteral("g_jm"), QStringLiteral("sprite'!"));  // refused characters do not type
        PressKey(&d, Qt::Key_F5);
    });
    Click(list, QStringLiteral("btnRModiJm"));
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where g_sn='40000002'")),
              QStringLiteral("SPRITE"));
    // The list must still stand on the edited item after the change, not jump back to the first
    // row.
    EXPECT_EQ(list->cxGrid->CurrentText(QStringLiteral("g_sn")), QStringLiteral("40000002"));
}

TEST_F(GoodsListTest, AddingNeedsAWarehouse) {
    // With no warehouse left, the message must be all that happens. No handler for the add dialog
    // is registered, as it is not meant to open.
    Db().exec(QStringLiteral("delete from jxc_ckxx"));
    TF_Spxxgl* list = openList();
    ScriptedUi ui;
    Click(list, QStringLiteral("btnSpAdd"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("请先添加仓库信息！")});
}

// The label shows the retail price when the item has one, else its sale price: goods
// saved while the retail price was hidden have none and must not be labelled ￥0.00.
TEST_F(GoodsListTest, APriceLabelShowsTheRetailPriceElseTheSalePrice) {
    addGoods(QStringLiteral("50000001"), QStringLiteral("无零售价"));
    addGoods(QStringLiteral("50000002"), QStringLiteral("有零售价"));
    // Both items have the same sale price of 3.50, so the printed price tells which column was
    // taken: 3.50 where g_lsj is 0, and 4.20 where it is set.
    Db().exec(QStringLiteral("update jxc_goods set g_sj=3.5, g_lsj=0 where g_sn='50000001'"));
    Db().exec(QStringLiteral("update jxc_goods set g_sj=3.5, g_lsj=4.2 where g_sn='50000002'"));
    TF_Spxxgl* list = openList();
    for (const auto& [code, price] : {std::pair{"50000001", "￥3.50"}, std::pair{"50000002", "￥4.20"}}) {
        ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QLatin1String(code)));
        Click(list, QStringLiteral("btnRPrinSele"));
        // The real label template is loaded and filled from the query that the click has just set
        // up. This checks the price as it is printed, including what the template itself does with
        // the fields.
        report::Report r;
        ASSERT_TRUE(r.Load(QStringLiteral(SOURCE_DIR "/resources/report/goodsprice.fr3")));
        r.AddDataSet(QStringLiteral("frxDBDataset1"), &F_DataModule->Q_GoodsPrin);
        const QString printed = r.Prepare().pages.at(0).text();
        EXPECT_TRUE(printed.contains(QString::fromUtf8(price))) << code << ": " << printed.toStdString();
    }
}

TEST_F(GoodsListTest, PriceLabelsOfTheCurrentItemOrOfTheListedGoods) {
    Db().exec(QStringLiteral("update jxc_company set c_jc='岚禾食品'"));
    // The parameters are loaded again after the update, so that the new company name reaches the
    // labels.
    LoadSystemParams();
    TF_Spxxgl* list = openList();
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("40000002")));
    Click(list, QStringLiteral("btnRPrinSele"));
    EXPECT_EQ(previews, QStringList{QStringLiteral("商品标价签")});
    // The item columns are cut down to the code so that the row is short enough to compare: code,
    // class name and company name. This relies on the query selecting the item columns as "a.*".
    EXPECT_EQ(RowsText(F_DataModule->Q_GoodsPrin.Sql().replace(QStringLiteral("a.*"), QStringLiteral("a.g_sn"))),
              QStringLiteral("40000002/碳酸饮料/岚禾食品"));

    clickClass(list, QStringLiteral("碳酸饮料"));
    Click(list, QStringLiteral("btnRPrinAll"));
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 2);
    SetText(list, QStringLiteral("tkey"), QStringLiteral("qd"));
    // The search is not limited to the class clicked before: "qd" finds 青岛啤酒, which lies in
    // 1002100 and not under 碳酸饮料. If the class still applied, the count would be 0.
    Click(list, QStringLiteral("btnRPrinAll"));
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 1);
}

TEST_F(GoodsListTest, ThePrintoutTakesTheFilteredRows) {
    TF_Spxxgl* list = openList();
    Click(list, QStringLiteral("btnSpPrint"));
    EXPECT_EQ(previews, QStringList{QStringLiteral("商品基本信息")});
    clickClass(list, QStringLiteral("饮料"));
    Click(list, QStringLiteral("btnRPrinGoods"));
    // The print query is wrapped as a sub-query to read just its codes, so it has to remain a
    // statement that can stand in brackets. The rows must match the class filter, not the full
    // list printed before.
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn from (%1)").arg(F_DataModule->Q_GoodsPrin.Sql())),
              QStringLiteral("30000001 40000001 40000002"));
}

TEST_F(GoodsListTest, ExportWritesTheShownRows) {
    TF_Spxxgl* list = openList();
    const QString file = dir() + QStringLiteral("goods.xlsx");
    ScriptedUi ui;
    // The file name is supplied beforehand because the file dialog opens within the click.
    ui.ChooseFile(file);
    Click(list, QStringLiteral("btnSpExport"));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(GoodsListTest, ThePictureViewerSaysWhenThereIsNone) {
    TF_Spxxgl* list = openList();
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("40000002")));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Pic2"), [](QDialog&) {});
    Click(list, QStringLiteral("btnRPic"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("图片不存在！")});
    // The parameter passed to the viewer must be cleared afterwards, as other picture windows read
    // the same global.
    EXPECT_EQ(FormParam6, QString());
}

}  // namespace
