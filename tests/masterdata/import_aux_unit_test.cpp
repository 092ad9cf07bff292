// Auxiliary units read by position: the marks of the checks, the prices times the factor,
// the report and the scratch rows.
#include "import_test_support.h"
#include "masterdata/import_aux_unit_form.h"

namespace {

// Drives the auxiliary unit import from choosing a workbook to its report, once for .xlsx and once
// for .xls. The workbook rows are first staged in jxc_tempspxf2 with a mark and a note; btnImport
// then writes the rows marked 0 to jxc_goodsdw, reports the counts and row numbers, and leaves the
// staging table empty. The staged notes therefore have to be read between btnNext and btnImport.
class AuxUnitImportTest : public ProgramFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AuxUnitImportTest, CorrectRowsGetThePricesTimesTheFactorAndEveryOtherRowIsNamed) {
    AddGoods("10000001", "可乐", "瓶", 3, 5, "6900000000011");
    AddGoods("10000002", "雪碧", "瓶", 2, 4);
    Exec("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs) values ('10000002','箱','6900000000028',24)");
    const QString path = dir() + "辅助单位" + GetParam();
    // Two rows are good: the first, and the last, whose numeric code 10000002.0 and padded name
    // still match 雪碧. 瓶 repeats the item's main unit, the second 箱 repeats the unit of the first
    // row, and 6900000000028 already belongs to the 箱 of 10000002.
    WriteSheet(path, {"商品编号", "商品名称", "单位", "转换系数", "商品条码"},
               {{"10000001", "可乐", "箱", 12.0, "6900000000035"},
                {"99999999", "芬达", "箱", 12.0},
                {"10000001", "雪碧", "提", 6.0},
                {"10000001", "可乐", "盒", 1.0},
                {"10000001", "可乐", "盒", 0.0},
                {"10000001", "可乐", "盒", -2.0},
                {"10000001", "可乐", "瓶", 6.0},
                {"10000001", "可乐", "箱", 24.0},
                {"10000001", "可乐", "件", "十二"},
                {"10000002", "雪碧", "件", 6.0, "6900000000028"},
                {"10000002", "雪碧", QVariant(), 6.0},
                {10000002.0, " 雪碧 ", "包", 3.0}});
    QStringList notes;
    ScriptedUi ui;
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Spxxgl_ImportFzdw"), [&notes](QDialog& d) {
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext"))->isEnabled());
        Click(&d, QStringLiteral("btnOpen"));
        Click(&d, QStringLiteral("btnNext"));
        db::Query q(&Db());
        q.Open("select ghs_sn||':'||ts_note from jxc_tempspxf2 where a_name='admin' order by id");
        for (int r = 0; r < q.RecordCount(); ++r) notes << q.CellText(r, 0);
        Click(&d, QStringLiteral("btnImport"));
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Spxxgl_ImportFzdw));

    EXPECT_EQ(notes, (QStringList{"0:可顺利导入", "2:商品不存在", "1:商品名称和编号不一致", "2:转换系数不能为0或1",
                                  "2:转换系数不能为零或负数", "2:转换系数不能为零或负数", "2:单位不能重复",
                                  "2:单位不能重复", "2:转换系数必须是数字", "2:商品条码已存在", "2:单位不能为空",
                                  "0:可顺利导入"}));
    // Row 1 of the sheet holds the captions, so the twelve records are rows 2 to 13 and the ten
    // between the two good ones are 3-12.
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("导入完毕\r\n\r\n共12条记录\r\n\r\n成功导入2条\r\n\r\n失败10条"
                                                     "\r\n\r\n失败的行（Excel中的行号）：3-12")});
    // Purchase price and cost are 3 × 12 = 36; the sale, level and retail prices are 5 × 12 = 60.
    EXPECT_EQ(RowText("select dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj3,g_lsj,g_cbj from jxc_goodsdw where g_sn='10000001'"),
              QStringLiteral("箱/6900000000035/12/36/60/60/60/36"));
    EXPECT_EQ(RowText("select dw_name,g_zhxs,g_jj,g_sj from jxc_goodsdw where g_sn='10000002' and dw_name='包'"),
              QStringLiteral("包/3/6/12"));
    // The 箱 inserted before the import plus the two good rows.
    EXPECT_EQ(Count("jxc_goodsdw"), 3);
    EXPECT_EQ(Count("jxc_tempspxf2"), 0);
    // Units named by the workbook join the unit list even when their rows are refused.
    for (const char* unit : {"箱", "提", "件", "包"}) EXPECT_EQ(Count(QStringLiteral("jxc_dw where dw_name='%1'").arg(unit)), 1) << unit;
}

TEST_P(AuxUnitImportTest, AnEmptyWorkbookImportsNothing) {
    const QString path = dir() + "空" + GetParam();
    WriteSheet(path, {"商品编号", "商品名称", "单位", "转换系数", "商品条码"}, {});
    ScriptedUi ui;
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Spxxgl_ImportFzdw"), [](QDialog& d) {
        PressKey(&d, Qt::Key_F5);  // nothing opened yet
        Click(&d, QStringLiteral("btnOpen"));
        Click(&d, QStringLiteral("btnNext"));
        Click(&d, QStringLiteral("btnImport"));
        // A refused import must leave the dialog open, so that the user can go back with btnPrior.
        EXPECT_TRUE(d.isVisible());
        Click(&d, QStringLiteral("btnPrior"));
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext"))->isEnabled());
    });
    ShowModalForm(Form(F_Spxxgl_ImportFzdw));
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("模板中没有数据，不能进行导入操作！"),
                                       QStringLiteral("模板中没有数据，不能进行导入操作！")}));
}

// param + 1 skips the dot, as a test name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, AuxUnitImportTest, ::testing::Values(".xlsx", ".xls"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param + 1); });

}  // namespace
