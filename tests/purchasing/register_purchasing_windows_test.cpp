// The document windows and the dialogs they open by the class names their kinds give.
#include "purchasing/register_purchasing_windows.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "purchasing/purchase_kinds.h"
#include "support/fixtures.h"

namespace {

// Checks that the purchasing windows can be opened by class name once RegisterPurchasingWindows
// has run. Each test registers them, asks WindowInstance for every name in a table and compares
// the caption of the form it gets. TearDown empties the registry before the base fixture is taken
// down, so no test can rely on an earlier one's registration.
class RegisterPurchasingWindowsTest : public ProgramFolderTest {
protected:
    void TearDown() override {
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(RegisterPurchasingWindowsTest, TheKindsImportDialogsOpenByName) {
    RegisterPurchasingWindows();
    // The names come from the document kinds themselves, so a kind that names a class nobody
    // registered fails here, not when a user opens the dialog.
    const struct {
        QString name;
        const char* caption;
    } cases[] = {
        {PurchaseReceiptKind().orderImportClass, "导入采购订单"},
        {PurchaseReceiptKind().lineImportClass, "采购单据导入"},
        {PurchaseOrderKind().lineImportClass, "采购单据导入"},
        {PurchaseOrderKind().className, "采购订单"},
        {PurchaseOrderKind().dateDialogClass, "修改开单日期"},
        {PurchaseReceiptKind().dateDialogClass, "修改开单日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        FormBase* form = WindowInstance(c.name);
        // An assertion, not an expectation: an unknown name must end the test before the null form
        // is used below.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), c.name);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(WindowInstance(c.name), form);  // kept for the run
    }
    // Purchase orders have no import from orders, which their kind expresses by an empty class
    // name; that is why the table has no such row.
    EXPECT_TRUE(PurchaseOrderKind().orderImportClass.isEmpty());
}

// The main window's "进退货查询" and the query's own dialogs.
TEST_F(RegisterPurchasingWindowsTest, ThePurchaseQueryAndItsSearchOpenByName) {
    RegisterPurchasingWindows();
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {{"TF_Jthcx", "进退货查询"}, {"TF_Cgth_Zdth_Search", "高级查询"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormBase* form = WindowInstance(QString::fromUtf8(c.name));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        // The second lookup must return the same form, not a new one with the same caption.
        EXPECT_EQ(WindowInstance(QString::fromUtf8(c.name)), form);
    }
}

// The main window's goods receipts, supplier accounts, supplier desk and invoice register,
// and the dialogs they open by name.
TEST_F(RegisterPurchasingWindowsTest, TheGoodsReceiptAndAccountWindowsOpenByName) {
    RegisterPurchasingWindows();
    // Document windows take their names from the goods receipt kind, while the account and invoice
    // windows are listed by literal name, so renaming one of those classes means changing this
    // table too.
    const struct {
        QString name;
        const char* caption;
    } cases[] = {
        {GoodsReceiptKind().className, "商品入库"},
        {GoodsReceiptKind().pickerClass, "增加商品(商品入库)"},
        {GoodsReceiptKind().editorClass, "商品信息(商品入库)"},
        {QStringLiteral("TF_WlzwGhs"), "往来账务(供货商)"},
        {QStringLiteral("TF_WlzwGhs_GhsGh"), "供货商供货情况高级查询"},
        {QStringLiteral("TF_GhsZhgl"), "供货商管理"},
        {QStringLiteral("TF_Fpcg"), "进货发票管理"},
        {QStringLiteral("TF_Fpcg_Js"), "重新计算发票数据"},
        {QStringLiteral("TF_Fpcg_Sele2"), "采购发票设置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        FormBase* form = WindowInstance(c.name);
        ASSERT_NE(form, nullptr);
        // The object name must equal the name asked for, which catches a class registered under
        // another's name even where captions agree.
        EXPECT_EQ(form->objectName(), c.name);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
    }
}

}  // namespace
