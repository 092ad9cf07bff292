// Member import: card numbers drawn or read, the defaults and their notes, the level and
// scheme of the first panel, refusals per row.
#include "common/clock.h"
#include "import_test_support.h"
#include "masterdata/import_member_form.h"

#include <QCheckBox>

namespace {

// Runs the member import wizard under a fixed clock and compares the report, the preview statuses
// and the rows of jxc_hyxx. The helper run picks the level and the scheme on the first panel,
// opens the workbook, builds the preview and imports, and a test can step in before the preview is
// built and before the import. In the statuses 3 marks a refusal and 2 an imported row, while 1
// stands on imported rows that took a default and keep the note of it.
class MemberImportTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The defaults come from this day: a member without dates joins on 2024-03-05 and is born
        // thirty years earlier, on 1994-03-05.
        SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        Exec("insert into jxc_hyyh (hh_sn,hh_name) values ('100002','九折')");
    }

    QStringList run(const QString& path, const std::function<void(QDialog&)>& mapping,
                    const std::function<void(QDialog&)>& preview = {}) {
        ScriptedUi ui;
        ui.ChooseFile(path);
        ui.Drive(QStringLiteral("TF_Hygl_Import"), [&](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("comHyfl")), QStringLiteral("普通会员"));
            // Both choices belong to the first panel and so come before btnNext1; they turn up in
            // hl_sn and hh_sn of the members written. The scheme 100002 is the one SetUp added.
            SelectCode(&d, QStringLiteral("comHyfl"), QStringLiteral("100002"));
            SelectCode(&d, QStringLiteral("comHyyh"), QStringLiteral("100002"));
            Click(&d, QStringLiteral("btnNext1"));
            Click(&d, QStringLiteral("btnOpen"));
            if (mapping) mapping(d);
            Click(&d, QStringLiteral("btnNext3"));
            if (preview) preview(d);
            Click(&d, QStringLiteral("btnImport"));
            EXPECT_FALSE(d.isVisible());  // the form closes after its report
        });
        ShowModalForm(Form(F_Hygl_Import));
        return ui.Texts();
    }
};

TEST_F(MemberImportTest, WithoutDatesAndSexEveryMemberGetsTheDefaultsAndConsecutiveCards) {
    const QString path = dir() + "会员.xlsx";
    // The third row has a phone number but no name; it is skipped, yet it uses up the card number
    // 100003 of the preview.
    WriteSheet(path, {"会员姓名", "移动电话"}, {{"张三", "13800000001"}, {"李四"}, {QVariant(), "13800000003"}, {"王五"}});
    const QStringList texts = run(path, {}, [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lData")), QStringLiteral("选择要导入的 会员资料（共3条记录）"));
    });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条"
                                       "\r\n\r\n跳过没有名称的行（Excel中的行号）：4"));
    // The running card number of the preview rises with every workbook row.
    EXPECT_EQ(PreviewStatuses(), (QStringList{"[100001]张三|性别为空，将使用默认性别!|1", "[100002]李四|性别为空，将使用默认性别!|1",
                                              "[100004]王五|性别为空，将使用默认性别!|1"}));
    // coalesce turns a null into the word null, so hy_mm and hy_tele are shown to be null rather
    // than empty.
    EXPECT_EQ(RowText("select hy_sn,hy_bh,hy_jm,hl_sn,hh_sn,hy_sr,hy_jrrq,hy_sex,hy_mobile,hy_dqrq,hy_status,hy_sj,hy_qx,"
                      "hy_jf,hy_zhje,hy_zje,coalesce(hy_mm,'null'),coalesce(hy_tele,'null') from jxc_hyxx where hy_name='张三'"),
              QStringLiteral("100002/100001/ZS/100002/100002/1994-03-05/2024-03-05/男/13800000001/2100-12-31/True/True/"
                             "False/0/0/0/null/null"));
    // The stored cards run without a gap: 王五 was previewed as 100004 but is written with 100003.
    // The member 100001 that was there before is left out.
    EXPECT_EQ(Value("select group_concat(hy_bh,',') from (select hy_bh from jxc_hyxx where hy_sn<>'100001' order by id)"),
              QStringLiteral("100001,100002,100003"));
}

TEST_F(MemberImportTest, CardsReadFromTheWorkbookAndEveryRefusalIsTheRowsOwn) {
    // This member causes two refusals: 李四 uses the same card number, and the fifth row the same
    // name, which is refused because chkName is ticked.
    Exec("insert into jxc_hyxx (hy_sn,hy_bh,hy_name) values ('100002','200001','老会员')");
    const QString path = dir() + "会员.xls";
    WriteSheet(path, {"会员卡号", "会员姓名", "性别", "出生日期", "加入日期", "会员积分", "卡内金额"},
               {{"300001", "赵一", "女", "1990-01-02", "2020-05-06", 12.0, 50.5},
                {"300002", "钱二", "其他", "1991-01-01", "2021-01-01"},
                {"300003", "孙三", QVariant(), "1992-01-01", "2021-01-01"},
                {"200001", "李四", "男", "1993-01-01", "2021-01-01"},
                {"300005", "老会员", "男", "1993-01-01", "2021-01-01"},
                {"300006", "周六", "男", "1993-01-01", "2021-01-01", "很多", "n/a"},
                {"300007", "吴'七", "男", "1993-01-01", "2021-01-01"},
                {"300008", "郑八", "男", QVariant(), "2021-01-01"}});
    const QStringList texts = run(path, [](QDialog& d) { SetText(&d, QStringLiteral("chkAuto"), QStringLiteral("0")); },
                                  [](QDialog& d) { SetText(&d, QStringLiteral("chkName"), QStringLiteral("1")); });
    ASSERT_EQ(texts.size(), 1);
    // The records start at sheet row 2, so the fourth, fifth and seventh of them are rows 5, 6 and
    // 8.
    EXPECT_EQ(texts[0],
              QStringLiteral("导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入5条\r\n\r\n失败3条\r\n\r\n取消导入0条"
                             "\r\n\r\n失败的行（Excel中的行号）：5-6、8"));
    EXPECT_EQ(
        PreviewStatuses(),
        (QStringList{"[300001]赵一|导入成功|2", "[300002]钱二|导入成功|2",
                     "[300003]孙三|性别为空，将使用默认性别!|1", "[200001]李四|导入失败,会员卡号不能重复!|3",
                     "[300005]老会员|导入失败,会员名称已经存在!|3", "[300006]周六|导入成功|2",
                     "[300007]吴‘七|导入失败,会员姓名不能含有单引号!|3",
                     "[300008]郑八|生日为空，将使用默认日期!|1"}));
    EXPECT_EQ(RowText("select hy_sex,hy_sr,hy_jrrq,hy_jf,hy_zhje from jxc_hyxx where hy_bh='300001'"),
              QStringLiteral("女/1990-01-02/2020-05-06/12/50.5"));
    // Points and card amounts that are not numbers are stored as 0.
    EXPECT_EQ(RowText("select hy_jf,hy_zhje from jxc_hyxx where hy_bh='300006'"), QStringLiteral("0/0"));
    // The text 其他 ends up as 女, whereas an empty cell ends up as 男.
    EXPECT_EQ(Value("select hy_sex from jxc_hyxx where hy_bh='300002'"), QStringLiteral("女"));
    EXPECT_EQ(Value("select hy_sex from jxc_hyxx where hy_bh='300003'"), QStringLiteral("男"));
    EXPECT_EQ(Value("select hy_sr from jxc_hyxx where hy_bh='300008'"), QStringLiteral("1994-03-05"));
    // Five imported, 老会员, and the member that was there before.
    EXPECT_EQ(Count("jxc_hyxx"), 7);
}

// A text longer than its column fails the row with the import's own text; one that fits
// imports.
TEST_F(MemberImportTest, ATextLongerThanItsColumnFailsItsRow) {
    const QString path = dir() + "会员.xlsx";
    // The name is one character over its limit of 32, and the address is tried with 65 and with
    // 64.
    WriteSheet(path, {"会员卡号", "会员姓名", "性别", "出生日期", "加入日期", "联系地址"},
               {{"300001", QString(33, QChar(0x540D)), "女", "1990-01-02", "2020-05-06", "路"},
                {"300002", "钱二", "男", "1991-01-01", "2021-01-01", QString(65, QChar(0x8DEF))},
                {"300003", "孙三", "男", "1992-01-01", "2021-01-01", QString(64, QChar(0x8DEF))}});
    run(path, [](QDialog& d) { SetText(&d, QStringLiteral("chkAuto"), QStringLiteral("0")); });
    EXPECT_EQ(PreviewStatuses(),
              (QStringList{"[300001]" + QString(33, QChar(0x540D)) + "|导入失败,会员姓名不能超过32个字!|3",
                           "[300002]钱二|导入失败,联系地址不能超过64个字!|3", "[300003]孙三|导入成功|2"}));
    EXPECT_EQ(Value("select group_concat(hy_bh) from jxc_hyxx where hy_bh like '3%'"),
              QStringLiteral("300003"));
}

}  // namespace
