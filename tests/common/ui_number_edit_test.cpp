// The amount and quantity entry field.
#include "common/ui/number_edit.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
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
    e->Clear();
    EXPECT_EQ(e->text(), QString());
    EXPECT_DOUBLE_EQ(e->Value(), 0);
}
