// The amount and quantity entry field, and the formats of the settings on fields and columns.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/number_edit.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QVBoxLayout>

TEST(NumberEdit, ShowsItsFormatUnlessBeingEdited) {
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* e = new NumberEdit(&w);
    e->setObjectName(QStringLiteral("tssje"));
    auto* other = new NumberEdit(&w);
    lay->addWidget(e);
    lay->addWidget(other);
    e->SetDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    w.show();
    other->setFocus();
    ProcessEvents();

    e->SetValue(1234.5);
    EXPECT_EQ(e->text(), QStringLiteral("￥1,234.50"));
    EXPECT_DOUBLE_EQ(e->Value(), 1234.5);
    SetText(&w, QStringLiteral("tssje"), QStringLiteral("-5"));  // set from outside
    EXPECT_EQ(e->text(), QStringLiteral("-￥5.00"));
    EXPECT_DOUBLE_EQ(e->Value(), -5);

    // Being edited it shows the plain number, and takes no more decimals than it has.
    e->setFocus();
    ProcessEvents();
    EXPECT_EQ(e->text(), QStringLiteral("-5"));
    e->clear();
    TypeText(&w, QStringLiteral("tssje"), QStringLiteral("12.345a"));
    EXPECT_EQ(e->text(), QStringLiteral("12.34"));
    other->setFocus();
    ProcessEvents();
    EXPECT_EQ(e->text(), QStringLiteral("￥12.34"));
    EXPECT_EQ(e->ValueText(), QStringLiteral("12.34"));

    e->SetDecimals(0);
    EXPECT_EQ(e->maxLength(), 13);
    e->SetDecimals(2);
    e->Clear();
    EXPECT_EQ(e->text(), QString());
    EXPECT_DOUBLE_EQ(e->Value(), 0);
}

// Every digit the field takes is kept and shown with its format, however long the shown
// text grows; a number longer than the field takes is refused whole with a message.
TEST(NumberEdit, KeepsEveryDigitItTakesAndRefusesALongerNumber) {
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* e = new NumberEdit(&w);
    e->setObjectName(QStringLiteral("tje"));
    auto* other = new QLineEdit(&w);
    lay->addWidget(e);
    lay->addWidget(other);
    e->SetDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    w.show();
    ProcessEvents();
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0.01", "￥0.01"},
                 {"123456.78", "￥123,456.78"},
                 {"9999999999.99", "￥9,999,999,999.99"},
                 {"-5", "￥-5.00"},
                 {"999999999999.99", "￥999,999,999,999.99"}};
    for (const auto& c : cases) {
        ScriptedUi ui;
        e->Clear();
        TypeText(&w, QStringLiteral("tje"), QLatin1String(c.typed));
        other->setFocus();
        ProcessEvents();
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(e->Value(), QByteArray(c.typed).toDouble()) << c.typed;
        EXPECT_TRUE(ui.Messages().empty()) << c.typed;
    }
    // A stored value longer than the field takes is still shown whole.
    e->setMaxLength(10);
    e->SetValue(123456789012.5);
    EXPECT_EQ(e->text(), QStringLiteral("￥123,456,789,012.50"));
    ScriptedUi ui;
    e->SetValue(1500);
    SetText(&w, QStringLiteral("tje"), QStringLiteral("99999999999"));
    EXPECT_DOUBLE_EQ(e->Value(), 1500);
    EXPECT_EQ(e->text(), QStringLiteral("￥1,500.00"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("输入的数值超出范围，此处最多只能输入10位！")});
}

TEST(DisplayFormats, FieldsAndColumnsTakeTheSettingsDecimals) {
    const int amount = AmountDecimals, qty = QtyDecimals;
    const QString cs003 = ParamCs003;
    AmountDecimals = 3;
    QtyDecimals = 2;
    ParamCs003 = QString();  // with the currency sign

    NumberEdit e;
    SetAmountEditFormat(&e);
    e.SetValue(1234.5);
    EXPECT_EQ(e.text(), QStringLiteral("￥1,234.500"));
    EXPECT_EQ(e.Decimals(), 3);
    EXPECT_EQ(e.maxLength(), 16);
    SetQtyEditFormat(&e);
    e.SetValue(-0.5);
    EXPECT_EQ(e.text(), QStringLiteral("-.50"));

    db::Database db;
    db.open(QStringLiteral(":memory:"));
    db::Query q(&db);
    q.Open(QStringLiteral("select 1234.5 as je, 3.25 as sl"));
    DataGrid g;
    g.SetQuery(&q);
    SetAmountColumnFormat(&g, QStringLiteral("je"));
    SetQtyColumnFormat(&g, QStringLiteral("sl"));
    SetAmountSummaryFormat(&g, QStringLiteral("je"));
    SetQtyBandedSummaryFormat(&g, QStringLiteral("sl"));
    EXPECT_EQ(g.DisplayText(0, QStringLiteral("je")), QStringLiteral("￥1,234.500"));
    EXPECT_EQ(g.DisplayText(0, QStringLiteral("sl")), QStringLiteral("3.25"));
    EXPECT_EQ(g.FooterText(QStringLiteral("je")), QStringLiteral("1,234.500"));
    EXPECT_EQ(g.FooterText(QStringLiteral("sl")), QStringLiteral("3.25"));

    // Without the currency sign; and decimals out of range leave the formats alone.
    ParamCs003 = QStringLiteral("1");
    SetAmountColumnFormat(&g, QStringLiteral("je"));
    EXPECT_EQ(g.DisplayText(0, QStringLiteral("je")), QStringLiteral("1,234.500"));
    AmountDecimals = 7;
    SetAmountColumnFormat(&g, QStringLiteral("je"));
    EXPECT_EQ(g.ColumnFormat(QStringLiteral("je")), QStringLiteral("#,0.000;-#,0.000"));
    SetAmountEditFormat(&e);
    EXPECT_EQ(e.Decimals(), 7);
    EXPECT_EQ(e.maxLength(), 20);

    AmountDecimals = amount;
    QtyDecimals = qty;
    ParamCs003 = cs003;
}

// A text set from outside (pasted, or put in by a window) that is no finite number leaves
// the number as it was: the field reads numbers as the imports do.
TEST(NumberEdit, KeepsItsNumberWhenGivenNoFiniteNumber) {
    NumberEdit e;
    e.SetValue(12.5);
    for (const char* text : {"inf", "-inf", "NaN", "nan", "1e309", "１２", "1,234.5"}) {
        e.setText(QString::fromUtf8(text));
        EXPECT_DOUBLE_EQ(e.Value(), 12.5) << text;
        EXPECT_EQ(e.ValueText(), QStringLiteral("12.5")) << text;
    }
    e.setText(QStringLiteral("7.25"));
    EXPECT_DOUBLE_EQ(e.Value(), 7.25);
}
