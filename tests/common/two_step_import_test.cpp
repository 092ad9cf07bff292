// The two-step import window every row import shares: the steps, their keys, the marks'
// colours and the template link.
#include "common/ui/data_grid.h"
#include "common/ui/two_step_import_form.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QBrush>
#include <QLabel>
#include <QPushButton>

namespace {

// Stands in for a real import window: the handlers count their calls, so a test can see which step
// the base class triggered.
class TF_StepsProbe : public TwoStepImportForm {
public:
    explicit TF_StepsProbe(bool redLink = false)
        : TwoStepImportForm(QStringLiteral("TF_StepsProbe"), QStringLiteral("导入"), text(redLink)) {
        // The database must be open before OpenRows runs. The grid gets the query while it is
        // still closed.
        mem.open(QStringLiteral(":memory:"));
        RowsGrid()->AddColumn(QStringLiteral("mark"), QString(), 30);
        RowsGrid()->SetQuery(&rows);
    }
    void btnOpenClick() override {
        ++opened;
        // Tells the base class that a workbook was read; until then the next button stays
        // disabled.
        WorkbookRead();
    }
    void btnImportClick() override { ++imported; }
    void OpenRows() override {
        ++rowsOpened;
        // The colour checks address these marks by row number, so their order matters.
        rows.Open(QStringLiteral("select '√' as mark union all select '!' union all select '×'"));
    }

    // Declared before rows, which holds a pointer to it: members are destroyed in reverse order,
    // so the query goes first.
    db::Database mem;
    db::Query rows{&mem};
    int opened = 0, imported = 0, rowsOpened = 0;

private:
    // Static because it runs for the base class constructor, before this object's own members
    // exist.
    static TwoStepImportText text(bool redLink) {
        TwoStepImportText t;
        t.firstHeading = QStringLiteral("第一步：准备导入数据");
        t.directions = QStringLiteral("1、…");
        t.templateFile = QStringLiteral("模板.xlsx");
        t.linkRedUnderMouse = redLink;
        t.secondHeading = QStringLiteral("选择要导入的 商品");
        return t;
    }
};

// Needs a shown window: isVisible is false for any child of a hidden one.
bool onFirstStep(QWidget* f) {
    return Child(f, QStringLiteral("pnlStart"))->isVisible() && !Child(f, QStringLiteral("pnlData"))->isVisible();
}

}  // namespace

TEST(TwoStepImportTest, StepTwoComesOnlyAfterAWorkbookWasReadAndTheKeysStep) {
    TF_StepsProbe f;
    f.show();
    ProcessEvents();
    f.FormActivate();
    EXPECT_TRUE(onFirstStep(&f));
    EXPECT_FALSE(Child<QPushButton>(&f, QStringLiteral("btnNext"))->isEnabled());
    // N is the key for the next step. Without a workbook it must neither change the page nor open
    // the rows.
    PressKey(&f, Qt::Key_N);
    EXPECT_TRUE(onFirstStep(&f));
    EXPECT_EQ(f.rowsOpened, 0);

    PressKey(&f, Qt::Key_F2);
    EXPECT_EQ(f.opened, 1);
    PressKey(&f, Qt::Key_N);
    EXPECT_FALSE(onFirstStep(&f));
    EXPECT_EQ(f.rowsOpened, 1);
    // Each mark in its colour.
    auto* grid = Child<DataGrid>(&f, QStringLiteral("cxGrid"));
    // An assertion that stops the test, because the checks below index three rows.
    ASSERT_EQ(grid->RowCount(), 3);
    auto colour = [grid](int row) {
        return grid->model()->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(0), QColor(Qt::darkGreen));
    EXPECT_EQ(colour(1), QColor(200, 120, 0));
    EXPECT_EQ(colour(2), QColor(Qt::red));

    PressKey(&f, Qt::Key_F5);
    EXPECT_EQ(f.imported, 1);
    // Back: a workbook must be read again before step two.
    PressKey(&f, Qt::Key_P);
    EXPECT_TRUE(onFirstStep(&f));
    EXPECT_FALSE(Child<QPushButton>(&f, QStringLiteral("btnNext"))->isEnabled());
}

TEST(TwoStepImportTest, TheTemplateLinkTurnsRedUnderTheMouseOnlyWhereAsked) {
    TF_StepsProbe red(true);
    auto* link = Child<QLabel>(&red, QStringLiteral("lblTemplate"));
    EXPECT_TRUE(link->text().contains(QStringLiteral("#0000ff")));
    // Emitting the signal replaces real mouse movement; an empty link means the mouse has left.
    emit link->linkHovered(QStringLiteral("template"));
    EXPECT_TRUE(link->text().contains(QStringLiteral("#ff0000")));
    emit link->linkHovered(QString());
    EXPECT_TRUE(link->text().contains(QStringLiteral("#0000ff")));

    TF_StepsProbe plain;
    auto* plainLink = Child<QLabel>(&plain, QStringLiteral("lblTemplate"));
    emit plainLink->linkHovered(QStringLiteral("template"));
    // The whole text is compared, so any colour added on hovering would fail here.
    EXPECT_EQ(plainLink->text(), QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"));
}
