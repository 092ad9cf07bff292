// The shared goods picker's lists on more goods than a first portion: read in portions along the
// rank, they give the former statements' rows; a search looks at the rows read and at each portion
// read on, and once the list is read shows the rows the former search over the whole list showed;
// a goods item read after the first portion is chosen as any other.
#include "support/test_doc_host.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/window_registry.h"
#include "customer/quote_forms.h"
#include "inventory/conversion_kinds.h"
#include "inventory/split_bundle_line_dialogs.h"
#include "platform/db/query.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_kinds.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"
#include "support/ui_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>

namespace {

const QString kNumber = QStringLiteral("CJ24031510001");
const QString kOtherWarehouse = QStringLiteral("100002");
const QString kSource = QStringLiteral("G0005");  // the split's source goods
const int kGoods = 1500;

const QStringList kSearched = {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "color_name"};

// Texts a search meets: mixed case, full-width letters, letters whose case partner lies outside
// ASCII (ſ folds to s, the Kelvin sign to k), the signs of a LIKE pattern. Given to the first
// goods and again to goods after the first portion.
const QStringList kNames = {QStringLiteral("可口可乐Cola"), QStringLiteral("ärger果汁"),
                            QStringLiteral("ſuper薯片"),    QStringLiteral("ＳＰ全角饼干"),
                            QStringLiteral("100%纯果汁"),   QStringLiteral("a_b汽水"),
                            QStringLiteral("路径\\名"),     QStringLiteral("\u212A牌啤酒")};

struct Editor : FormBase {
    Editor() : FormBase(QStringLiteral("TF_Cgjh_Sele")) {}
};
Editor* F_Editor = nullptr;

enum class Picker { Receipt, Order, Split, Quote };

class PickerRowsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        RegisterWindow(QStringLiteral("TF_Cgjh_Sele"), [] { return Form(F_Editor); });
        ParamHcj = QStringLiteral("False");
        ParamTmzdsc = QStringLiteral("False");
        fx::addWarehouse(kOtherWarehouse);
        Db().exec(QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name) values "
                                 "(3,1,3,'1001','饮料')"));
        fill();
    }
    void TearDown() override {
        FreeForms();
        host.reset();
        SelectedKey.clear();
        ClearWindowRegistry();
        PostingTest::TearDown();
    }

    // Ranks 0…4 (many ties), two classes, some goods disabled, empty and missing colours; stock
    // rows in the warehouse for every third goods item (G0004 with two of them) and some in another.
    static void fill() {
        db::Transaction tx(Db());
        for (int i = 1; i <= kGoods; ++i) {
            const QString code = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'));
            const int n = i % 1200;
            const QString name = n >= 1 && n <= kNames.size() ? kNames[n - 1] : QStringLiteral("商品%1").arg(i);
            const QVariant colour = i % 9 == 0 ? QVariant(QStringLiteral("绿"))
                                    : i % 2 ? QVariant() : QVariant(QString());
            Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,dw_name,gg_name,color_name,g_jj,"
                                     "g_sj,g_sccs,g_kc,g_cgpl,g_xspl,g_jy,gc_sn,g_pjjj,g_scjj) values "
                                     "(?1,?2,?3,?4,'个',?5,?6,?7,?8,?9,?10,?11,0,?12,?13,0,0)"),
                      {code, name, QStringLiteral("SP%1").arg(i), QStringLiteral("69%1").arg(i, 6, 10, QLatin1Char('0')),
                       i % 4 == 0 ? QStringLiteral("500ML") : QStringLiteral("330ml"), colour, i * 0.5, i,
                       QStringLiteral("厂%1").arg(i % 7), i % 11, i % 5, i % 97 == 0 ? 1 : 0,
                       i % 3 == 0 ? QStringLiteral("1001") : QStringLiteral("1000")});
            if (i % 3 == 1)
                Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values "
                                         "(?1,?2,?3,1,?3,0)"),
                          {code, fx::kWarehouse, i % 13 - 2});
            if (i % 5 == 0)
                Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values "
                                         "(?1,?2,3,1,3,0)"),
                          {code, kOtherWarehouse});
        }
        Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zsl,kc_xssl) values "
                                 "('G0004',?1,1,1,1,0)"),
                  {fx::kWarehouse});
        tx.commit();
    }

    // The picker as its document window opens it. The split's source goods is handed over for the
    // opening and cleared after, as the line editor clears it.
    GoodsPicker* open(Picker which) {
        host.reset();
        GoodsPicker* p = nullptr;
        switch (which) {
            case Picker::Receipt:
                host = std::make_unique<TestDocHost>(PurchaseReceiptKind(), kNumber, QDate(2024, 3, 15));
                p = Form(F_Cgjh_Add);
                break;
            case Picker::Order:
                host = std::make_unique<TestDocHost>(PurchaseOrderKind(), QStringLiteral("CD24031510001"),
                                                     QDate(2024, 3, 15));
                p = Form(F_Cgd_Add);
                break;
            case Picker::Split:
                host = std::make_unique<TestDocHost>(SplitKind(), QStringLiteral("CF24031510001"), QDate(2024, 3, 15));
                p = Form(F_Cfkb_Add);
                break;
            case Picker::Quote:
                p = Form(F_Bjgl_Add);
                break;
        }
        if (host) {
            host->warehouse = fx::kWarehouse;
            host->party = fx::kSupplier;
        }
        SelectedKey = which == Picker::Split ? kSource : QString();
        p->FormActivate();
        SelectedKey.clear();
        return p;
    }

    // The former statement of the list, for the warehouse box, the class and the sorted column.
    // The quotation's lists go by code, the others by purchase frequency.
    static QString former(Picker which, bool byWarehouse, const QString& classCode, const QString& sort,
                          bool descending) {
        const QString dir = descending ? QStringLiteral(" desc") : QString();
        const auto cls = [&classCode](const QString& alias) {
            return classCode.isEmpty() ? QString() : QStringLiteral(" and %1gc_sn=%2").arg(alias, SqlQuote(classCode));
        };
        switch (which) {
            case Picker::Receipt:
            case Picker::Order:
                if (!byWarehouse)
                    return QStringLiteral(
                               "select g_sn,g_name,g_jm,g_sptm,dw_name,gg_name,color_name,g_jj,g_sccs,g_cgpl,g_kc as "
                               "kc_sl from jxc_goods where g_jy=0 and g_sn<>'00000000'") +
                           cls(QString()) + QStringLiteral(" order by ") +
                           (sort.isEmpty() ? QStringLiteral("g_cgpl desc")
                                           : (sort == QLatin1String("kc_sl") ? QStringLiteral("g_kc") : sort) + dir);
                return QStringLiteral(
                           "select a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sccs,"
                           "a.g_cgpl,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                           "a.g_sn<>'00000000' and b.ck_sn=%1")
                           .arg(SqlQuote(fx::kWarehouse)) +
                       cls(QStringLiteral("a.")) + QStringLiteral(" order by ") +
                       (sort.isEmpty() ? QStringLiteral("a.g_cgpl desc")
                                       : (sort == QLatin1String("kc_sl") ? QStringLiteral("b.kc_sl")
                                                                         : QStringLiteral("a.") + sort) +
                                             dir);
            case Picker::Split:
                return QStringLiteral(
                           "select * from (select a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,"
                           "a.color_name,a.g_jj,a.g_sj,a.g_sccs,a.g_cgpl,a.gc_sn,a.g_kc as kc_sl,0 as kc_cbj from "
                           "jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn<>%1) g")
                           .arg(SqlQuote(kSource)) +
                       (classCode.isEmpty() ? QString() : QStringLiteral(" where g.gc_sn=") + SqlQuote(classCode)) +
                       QStringLiteral(" order by ") +
                       (sort.isEmpty() ? QStringLiteral("g.g_cgpl desc") : QStringLiteral("g.") + sort + dir) +
                       QStringLiteral(",g.id");
            case Picker::Quote:
                // The list now carries the goods id first: the former rows with it.
                return QStringLiteral(
                           "select x.id,g.* from (select a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,"
                           "a.color_name,a.g_jj,a.g_sj,a.g_sccs,a.g_cgpl,a.gc_sn,a.g_kc as kc_sl from jxc_goods a "
                           "where a.g_jy=0 and a.g_sn<>'00000000') g join jxc_goods x on x.g_sn=g.g_sn") +
                       (classCode.isEmpty() ? QString() : QStringLiteral(" where g.gc_sn=") + SqlQuote(classCode)) +
                       QStringLiteral(" order by ") +
                       (sort.isEmpty() ? QStringLiteral("g.g_sn") : QStringLiteral("g.") + sort + dir);
        }
        return {};
    }

    // Each shown row's code and rank, in the order shown, after a line of the two names.
    static QStringList shown(DataGrid* list) {
        QStringList rows{QStringLiteral("g_sn|g_cgpl")};
        for (int r : list->Rows())
            rows << list->Text(r, QStringLiteral("g_sn")) + QLatin1Char('|') + list->Text(r, QStringLiteral("g_cgpl"));
        return rows;
    }

    // What the former search showed: the former statement's rows read whole, in a list searched
    // for the text as the picker searches.
    static QStringList formerSearch(const QString& sql, const QString& text) {
        db::Query q(&Db());
        q.Open(sql);
        DataGrid grid;
        grid.SetQuery(&q);
        grid.SetQueryOrder(true);
        grid.SetQuickFilter(SearchTextForms(text.trimmed().toUpper()), kSearched);
        return shown(&grid);
    }

    // The list read on to its end, portion by portion, as the window does between the events.
    static void readOn(DataGrid* list) {
        while (list->Query()->ReadMore()) {
        }
    }

    std::unique_ptr<TestDocHost> host;
};

// The column a picker's unsorted list is ordered by.
QString rankOf(Picker p) {
    return p == Picker::Quote ? QStringLiteral("g_sn") : QStringLiteral("g_cgpl");
}

const char* nameOf(Picker p) {
    switch (p) {
        case Picker::Receipt:
            return "receipt";
        case Picker::Order:
            return "order";
        case Picker::Split:
            return "split";
        case Picker::Quote:
            return "quote";
    }
    return "";
}

TEST_F(PickerRowsTest, TheListsReadInPortionsGiveTheFormerStatementsRows) {
    const struct {
        Picker picker;
        bool byWarehouse, byClass;
        const char* sort;
        bool descending;
    } cases[] = {
        {Picker::Receipt, false, false, "", false},       {Picker::Receipt, true, false, "", false},
        {Picker::Order, false, false, "", false},         {Picker::Order, true, true, "", false},
        {Picker::Receipt, false, true, "", false},        {Picker::Receipt, false, false, "kc_sl", true},
        {Picker::Receipt, true, false, "kc_sl", false},   {Picker::Order, false, false, "g_name", false},
        {Picker::Split, false, false, "", false},         {Picker::Split, false, true, "", false},
        {Picker::Split, false, false, "g_sn", true},      {Picker::Quote, false, false, "", false},
        {Picker::Quote, false, true, "", false},          {Picker::Quote, false, false, "kc_sl", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << nameOf(c.picker) << " warehouse " << c.byWarehouse << " class "
                                          << c.byClass << " sort " << c.sort << (c.descending ? " desc" : ""));
        GoodsPicker* p = open(c.picker);
        DataGrid* list = c.byClass ? p->cxGridGoods2View : p->cxGridView;
        if (c.byClass) p->cxPage->setCurrentWidget(p->cxTab2);
        if (c.byWarehouse) {
            p->chkCk->setChecked(true);
            p->chkCkClick();
        }
        const QString sort = QString::fromLatin1(c.sort);
        if (sort.isEmpty() && !c.byClass && !c.byWarehouse) {
            // In the rank's order the first portion shows at once, the rest is read after.
            EXPECT_TRUE(list->Query()->Incomplete());
            EXPECT_LT(list->Query()->RecordCount(), kGoods);
        } else if (!sort.isEmpty()) {
            list->SortBy(sort, c.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        const QString classCode = c.byClass ? GoodsClassTree::CodeOf(p->DBTreeView->currentItem()) : QString();
        const QString before = former(c.picker, c.byWarehouse, classCode, sort, c.descending);
        EXPECT_EQ(RowsDifferUpToTies(RowsOf(before), RowsOf(*list->Query()),
                                     {sort.isEmpty() ? rankOf(c.picker) : sort}),
                  QString());
        if (c.byWarehouse) {
            p->chkCk->setChecked(false);
            p->chkCkClick();
        }
        list->ClearSort();
        p->cxPage->setCurrentWidget(p->cxTab1);
        p->hide();
    }
}

TEST_F(PickerRowsTest, ASearchShowsTheRowsTheFormerSearchOverTheWholeListShowed) {
    // Codes, names, short codes, barcodes, sizes and colours; case and full-width letters;
    // letters folding from outside ASCII; LIKE's own signs as plain text.
    const QStringList keys = {"G1", "sp12", " Sp1 ", "商品", "500ml", "绿", "69001", "cola", "ÄRGER", "S",
                              "k", "ｓｐ", "%", "100%", "a_b", "_", "\\", "G0194", "无此商品", ""};
    const struct {
        Picker picker;
        bool byWarehouse;
    } lists[] = {{Picker::Receipt, false}, {Picker::Order, true}, {Picker::Split, false}, {Picker::Quote, false}};
    for (const auto& l : lists) {
        GoodsPicker* p = open(l.picker);
        if (l.byWarehouse) {
            p->chkCk->setChecked(true);
            p->chkCkClick();
        }
        const QString before = former(l.picker, l.byWarehouse, QString(), QString(), false);
        for (const QString& key : keys) {
            SCOPED_TRACE(::testing::Message() << nameOf(l.picker) << " key '" << key.toStdString() << "'");
            SetText(p, QStringLiteral("tkey"), key);
            readOn(p->cxGridView);
            EXPECT_EQ(RowsDifferUpToTies(formerSearch(before, p->tkey->text()), shown(p->cxGridView),
                                         {rankOf(l.picker)}),
                      QString());
        }
        // Typing on narrows, and a shorter text widens again: typed while the list is read in
        // portions (the portions read on after it are searched as they come), and once every row
        // is read (then narrowing looks at the rows shown alone). The rows read stay read.
        for (const bool whole : {false, true}) {
            p = open(l.picker);
            if (l.byWarehouse) {
                p->chkCk->setChecked(true);
                p->chkCkClick();
            }
            if (whole) readOn(p->cxGridView);
            for (const QString& key : {QStringLiteral("商"), QStringLiteral("商品1"), QStringLiteral("商品12"),
                                       QStringLiteral("商品1"), QStringLiteral("")}) {
                SCOPED_TRACE(::testing::Message() << nameOf(l.picker) << (whole ? " read whole" : "") << " typed '"
                                                  << key.toStdString() << "'");
                const int read = p->cxGridView->Query()->RecordCount();
                SetText(p, QStringLiteral("tkey"), key);
                EXPECT_EQ(p->cxGridView->Query()->RecordCount(), read);
                readOn(p->cxGridView);
                EXPECT_EQ(RowsDifferUpToTies(formerSearch(before, key), shown(p->cxGridView), {rankOf(l.picker)}),
                          QString());
            }
        }
        SetText(p, QStringLiteral("tkey"), QString());
        p->hide();
    }
}

TEST_F(PickerRowsTest, AGoodsItemFoundAfterTheFirstPortionIsChosenAsAnyOther) {
    GoodsPicker* p = open(Picker::Receipt);
    DataGrid* list = p->cxGridView;
    // The first portion holds the higher ranks: G1400 (rank 0) comes later.
    ASSERT_FALSE(list->Locate(QStringLiteral("g_sn"), QStringLiteral("G1400")));
    SetText(p, QStringLiteral("tkey"), QStringLiteral("g1400"));
    readOn(list);
    ASSERT_TRUE(list->Locate(QStringLiteral("g_sn"), QStringLiteral("G1400")));
    EXPECT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->CurrentText(QStringLiteral("g_name")), QStringLiteral("商品1400"));
    ScriptedUi ui;
    QString mode, key;
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog&) {
        mode = DialogMode;
        key = SelectedKey;
    });
    p->btnSeleClick();
    EXPECT_EQ(mode, QStringLiteral("cgjh_add"));
    EXPECT_EQ(key, QStringLiteral("G1400"));
    // The search stays after the editor closes.
    EXPECT_EQ(list->RowCount(), 1);
}

}  // namespace
