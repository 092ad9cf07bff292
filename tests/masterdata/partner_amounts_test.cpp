// The opening amount of suppliers and customers: every digit typed is kept, shown in full
// with the currency format and stored; a number longer than the field takes is refused
// with a message, never cut to another amount.
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_list_form.h"
#include "partner_test_support.h"

#include <QPushButton>

namespace {

// Runs the same amount tests for suppliers and customers, with the names that differ between them
// held in one parameter: window classes, amount field, table and column prefix. An amount is typed
// into the add dialog, checked as shown, saved, read from the table, and then checked again in the
// change dialog opened from the list. A second test pastes numbers that are too long and expects
// the earlier value to stay. The table name decides which forms are used, so a further kind needs
// its own branch in addForm and listForm.
struct Kind {
    const char* list;
    const char* add;
    const char* modi;
    const char* field;
    const char* table;
    const char* prefix;
};

class PartnerAmountTest : public ProgramFolderTest, public ::testing::WithParamInterface<Kind> {
protected:
    FormBase* addForm() const {
        // The cast gives both branches a common type; pointers to two unrelated form classes could
        // not meet in one conditional expression.
        return QLatin1String(GetParam().table) == QLatin1String("jxc_khxx") ? static_cast<FormBase*>(Form(F_Khgl_Add))
                                                                           : Form(F_Ghsgl_Add);
    }
    FormBase* listForm() const {
        return QLatin1String(GetParam().table) == QLatin1String("jxc_khxx") ? static_cast<FormBase*>(Form(F_Khgl))
                                                                           : Form(F_Ghsgl);
    }
    // Builds a column or field name from the prefix: "name" becomes kh_name for customers and
    // ghs_name for suppliers.
    QString col(const char* suffix) const { return QLatin1String(GetParam().prefix) + QLatin1String(suffix); }
};

TEST_P(PartnerAmountTest, EveryDigitIsKeptShownAndStored) {
    const Kind k = GetParam();
    // The last case is the longest whole number the field takes, ten digits; the case of -5 shows
    // the sign after the currency mark and two decimals added for display only.
    const struct {
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"0.01", "￥0.01", "0.01"},
        {"123456.78", "￥123,456.78", "123456.78"},
        {"-5", "￥-5.00", "-5"},
        {"9999999999", "￥9,999,999,999.00", "9999999999"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case saves a partner under its own name, by which the stored row is found again.
        const QString name = QStringLiteral("伙伴%1").arg(++n);
        ScriptedUi ui;
        Show(ui, addForm(), [&](QDialog& d) {
            auto* e = Child<NumberEdit>(&d, QLatin1String(k.field));
            SetText(&d, col("name"), name);
            TypeText(&d, QLatin1String(k.field), QLatin1String(c.typed));
            // The text is compared after the focus has left the amount, when the field shows its
            // currency format.
            Child<QWidget>(&d, col("name"))->setFocus();
            ProcessEvents();
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << c.typed;
            // One picture per kind is enough, taken with the amount that has both grouping and
            // decimals.
            if (n == 2) Screenshot(&d, QLatin1String(k.add) + QStringLiteral("_amount"));
            Click(&d, QStringLiteral("btnOK"));
        });
        EXPECT_TRUE(ui.Messages().empty()) << c.typed;
        EXPECT_EQ(Value(QStringLiteral("select %1 from %2 where %3=").arg(col("lwje"), QLatin1String(k.table), col("name")) +
                        SqlQuote(name)),
                  QLatin1String(c.stored));
        // Shown whole again when the partner is opened for a change.
        const QString code = Value(QStringLiteral("select %1 from %2 where %3=").arg(col("sn"), QLatin1String(k.table), col("name")) +
                                   SqlQuote(name));
        // The change dialog opens inside this click, so its handler is registered before the list
        // is shown.
        ui.Drive(QLatin1String(k.list), [&](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(col("sn"), code));
            Click(&d, QStringLiteral("btnModi"));
        });
        ui.Drive(QLatin1String(k.modi), [&](QDialog& d) {
            EXPECT_EQ(Child<NumberEdit>(&d, QLatin1String(k.field))->text(), QString::fromUtf8(c.shown));
        });
        ShowModalForm(listForm());
    }
}

TEST_P(PartnerAmountTest, ANumberLongerThanTheFieldIsRefusedNotCut) {
    const Kind k = GetParam();
    ScriptedUi ui;
    Show(ui, addForm(), [&](QDialog& d) {
        auto* e = Child<NumberEdit>(&d, QLatin1String(k.field));
        // A valid amount goes in first, so that a refused number can be told from one that emptied
        // or changed the field.
        TypeText(&d, QLatin1String(k.field), QStringLiteral("1500"));
        // The second number has just ten digits before the point, yet is refused too: the decimals
        // count towards the length.
        for (const char* pasted : {"99999999999999", "9999999999.99"}) {
            SetText(&d, QLatin1String(k.field), QLatin1String(pasted));
            EXPECT_DOUBLE_EQ(e->Value(), 1500) << pasted;
        }
        // One message for each refused number, and none for 1500.
        EXPECT_EQ(ui.Texts(), QStringList(2, QStringLiteral("输入的数值超出范围，此处最多只能输入10位！")));
    });
}

// The last argument names the test instances by the prefix without its underscore, ghs and kh;
// GoogleTest needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PartnerAmountTest,
    ::testing::Values(Kind{"TF_Ghsgl", "TF_Ghsgl_Add", "TF_Ghsgl_Modi", "ghs_lwje", "jxc_ghsxx", "ghs_"},
                      Kind{"TF_Khgl", "TF_Khgl_Add", "TF_Khgl_Modi", "kh_lwje", "jxc_khxx", "kh_"}),
    [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.prefix).substr(0, i.param.prefix[0] == 'k' ? 2 : 3); });

}  // namespace
