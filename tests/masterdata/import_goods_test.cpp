// Goods import: the class, running or read codes, the row written, the verdicts of bad
// cells, and the same data from either workbook format.
#include "common/ui/goods_class_tree.h"
#include "import_test_support.h"
#include "masterdata/import_goods_form.h"
#include "shell/backup.h"

#include <QCheckBox>

namespace {

// Runs the goods import wizard against workbooks written by each test and compares the report
// shown, the preview statuses and the rows of jxc_goods. The helper run goes through the pages in
// order and lets a test step in at two points, after the workbook is opened and after the preview
// is built. A preview status reads [code]name|note|mark, where 2 marks an imported row, 3 a
// refused one and 1 a row that was unticked. Captions tie the columns to the fields, and goodsRow
// gives its values in the order of this list.
const QStringList kGoodsCaptions{"商品编号", "商品名称", "商品条码", "单位",     "产品规格", "预设进价",
                                 "预设售价", "一级价格", "二级价格", "三级价格", "四级价格", "五级价格",
                                 "零售价",   "最低库存", "生产厂商", "保质期",   "备注"};

// A goods row of the template: code, name, unit, purchase and sale price, remark.
QVariantList goodsRow(const QVariant& code, const QVariant& name, const QVariant& unit, const QVariant& jj,
                      const QVariant& sj, const QVariant& note = {}) {
    // The seventeen values stand in the order of kGoodsCaptions, so a caption added or moved there
    // needs the same change here. The fixed values are valid, which leaves the six parameters as
    // the only reason a row can fail.
    return {code, name, "690123", unit, "500ml", jj, sj, 1.1, 1.2, 1.3, 1.4, 1.5, 9.9, 10.0, "本地厂", 12.0, note};
}

class GoodsImportTest : public ProgramFolderTest {
protected:
    // The whole wizard: start, class (the first leaf), workbook, preview, import.
    QStringList run(const QString& path, const std::function<void(QDialog&)>& mapping = {},
                    const std::function<void(QDialog&)>& preview = {}) {
        // ShowModalForm at the end runs the form, and the script set here acts on it meanwhile;
        // the file name and the script must therefore be in place before it is called.
        ScriptedUi ui;
        ui.ChooseFile(path);
        ui.Drive(QStringLiteral("TF_Spxxgl_Import"), [&](QDialog& d) {
            Click(&d, QStringLiteral("btnStart"));
            EXPECT_EQ(Text(&d, QStringLiteral("lClass")), QStringLiteral("默认类别"));
            Click(&d, QStringLiteral("btnNext2"));
            EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext3"))->isEnabled());
            Click(&d, QStringLiteral("btnOpen"));
            // Options that decide how the workbook is read, such as chkAuto, are set here, before
            // btnNext3 builds the preview; chkName is set in the preview step, before btnImport
            // applies it.
            if (mapping) mapping(d);
            Click(&d, QStringLiteral("btnNext3"));
            if (preview) preview(d);
            Click(&d, QStringLiteral("btnImport"));
            EXPECT_TRUE(d.isVisible());  // the form stays on the preview
        });
        ShowModalForm(Form(F_Spxxgl_Import));
        return ui.Texts();
    }
};

class GoodsImportFormats : public GoodsImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoodsImportFormats, RunningCodesForTheGoodRowsAndAVerdictForEachBadOne) {
    const QString path = dir() + "商品" + GetParam();
    // The codes A1 to A7 have no effect, because the wizard draws running codes unless chkAuto is
    // turned off. Of the quotes, the one in a name is replaced by ‘ and the row imports, while the
    // one in the remark refuses the row.
    WriteSheet(path, kGoodsCaptions,
               {goodsRow("A1", "可乐", "瓶", 2.5, 3.5),
                goodsRow("A2", QVariant(), "瓶", 1, 1),
                goodsRow("A3", "   ", "瓶", 1, 1),
                goodsRow("A4", "雪碧", QVariant(), 1, 1),
                goodsRow("A5", "芬达", "瓶", "两元", 1),
                goodsRow("A6", "橙汁", "箱", 1, 1, "老'品牌"),
                goodsRow("A7", "牛奶'早餐", "箱", 4, 6),
                goodsRow(QVariant(), "酸奶", "箱", 3, 5)});
    const QStringList texts = run(path, {}, [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lData")), QStringLiteral("选择要导入的 商品资料（共7条记录）"));
    });
    ASSERT_EQ(texts.size(), 1);
    // Eight rows were written, but the one with an empty name cell is skipped and not counted,
    // which leaves seven. A name of three spaces is not skipped: it counts as a failure, row 4.
    EXPECT_EQ(texts[0], QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入3条\r\n\r\n失败4条\r\n\r\n取消导入0条"
                                       "\r\n\r\n失败的行（Excel中的行号）：4-7\r\n\r\n跳过没有名称的行（Excel中的行号）：3"));
    // The preview's codes run with every workbook row; the codes given run with every goods written.
    EXPECT_EQ(PreviewStatuses(),
              (QStringList{"[20000001]可乐|导入成功|2", "[20000003]   |导入失败,商品名称不能为空!|3",
                           "[20000004]雪碧|导入失败,单位不能为空!|3", "[20000005]芬达|导入失败,预设进价不是有效的数字!|3",
                           "[20000006]橙汁|导入失败,备注不能含有单引号!|3", "[20000007]牛奶‘早餐|导入成功|2",
                           "[20000008]酸奶|导入成功|2"}));
    // The two runs of codes part here: 牛奶‘早餐 was previewed as 20000007 but is stored as 20000002,
    // the second goods written. The inner select puts the rows in order of id before they are
    // joined.
    EXPECT_EQ(Value("select group_concat(g_sn||':'||g_name,',') from (select g_sn,g_name from jxc_goods where "
                    "g_sn<>'00000000' order by id)"),
              QStringLiteral("20000001:可乐,20000002:牛奶‘早餐,20000003:酸奶"));
    // The purchase price 2.5 also fills g_scjj, g_cbj and g_pjjj, and columns without a caption
    // get the import's defaults, such as 0 for g_kc and False for g_tjsp.
    EXPECT_EQ(RowText("select g_jm,g_sptm,dw_name,gg_name,gg_jm,g_jj,g_scjj,g_cbj,g_pjjj,g_sj,g_sj1,g_sj5,g_lsj,g_zdkc,"
                      "g_sccs,g_bzq,g_bz,g_tcje,g_dzll,g_kc,g_tjsp,g_jy,ghs_sn,gc_cid,gc_sn,color_name from jxc_goods "
                      "where g_sn='20000001'"),
              QStringLiteral("KL/690123/瓶/500ml/500ML/2.5/2.5/2.5/2.5/3.5/1.1/1.5/9.9/10/本地厂/12//0/1/0/False/False/"
                             "100001/2/1000/"));
    // A new unit joins the unit list once.
    EXPECT_EQ(Count("jxc_dw where dw_name='箱'"), 1);
    EXPECT_EQ(Count("jxc_dw where dw_name='瓶'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, GoodsImportFormats, ::testing::Values(".xlsx", ".xls"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param + 1); });

// Whatever a price cell holds that is no number its column holds (not finite, 1e22 or more)
// fails its row with the import's own text and stores nothing; the plain number imports, and an empty cell is the price 0 the
// import gives a price it is not told.
TEST_F(GoodsImportTest, APriceThatIsNoFiniteNumberFailsItsRowAndStoresNothing) {
    // numeric(28,6) leaves 22 digits before the point: 1e21 has 22 and fits, 1e22 has 23 and does
    // not. Full-width digits and a thousands separator are refused as well. The empty cell counts
    // as a success, with the price 0.
    const struct {
        const char* cell;
        const char* verdict;
    } cases[] = {
        {"inf", "导入失败,预设进价不是有效的数字!"},
        {"-inf", "导入失败,预设进价不是有效的数字!"},
        {"NaN", "导入失败,预设进价不是有效的数字!"},
        {"1e309", "导入失败,预设进价不是有效的数字!"},
        {"１２", "导入失败,预设进价不是有效的数字!"},
        {"1,234.5", "导入失败,预设进价不是有效的数字!"},
        // Beyond the numeric(28,6) column.
        {"1e22", "导入失败,预设进价不是有效的数字!"},
        {"1e23", "导入失败,预设进价不是有效的数字!"},
        {"-1e300", "导入失败,预设进价不是有效的数字!"},
        {"", "导入成功"},
        {"12.5", "导入成功"},
        {"1e21", "导入成功"},
    };
    for (const bool salePrice : {false, true}) {
        SCOPED_TRACE(salePrice ? "预设售价" : "预设进价");
        // Both passes share one database, so the goods of the first must go: the expected codes
        // start again at 20000001, and the list of stored names must hold this pass alone.
        Db().exec(QStringLiteral("delete from jxc_goods where g_sn<>'00000000'"));
        QList<QVariantList> rows;
        QStringList expected;
        int n = 0;
        for (const auto& c : cases) {
            const QString name = QStringLiteral("品%1").arg(++n);
            const QVariant cell = QString::fromUtf8(c.cell);
            rows << goodsRow(QVariant(), name, "瓶", salePrice ? QVariant(1.0) : cell,
                             salePrice ? cell : QVariant(1.0));
            QString verdict = QString::fromUtf8(c.verdict);
            // The cases name the purchase price, so the sale price pass swaps the column name in
            // the text; 导入成功 does not hold it and stays as it is.
            if (salePrice) verdict.replace(QStringLiteral("预设进价"), QStringLiteral("预设售价"));
            expected << QStringLiteral("[%1]%2|%3|%4")
                            .arg(20000000 + n)
                            .arg(name, verdict,
                                 verdict == QStringLiteral("导入成功") ? QStringLiteral("2")
                                                                       : QStringLiteral("3"));
        }
        const QString path = dir() + "商品.xlsx";
        WriteSheet(path, kGoodsCaptions, rows);
        run(path);
        EXPECT_EQ(PreviewStatuses(), expected);
        const QString price = salePrice ? QStringLiteral("g_sj") : QStringLiteral("g_jj");
        // The first nine cases are refused, so 品10 to 品12 remain: the empty cell, 12.5 and 1e21.
        EXPECT_EQ(Value("select group_concat(g_name) from jxc_goods where g_sn<>'00000000'"),
                  QStringLiteral("品10,品11,品12"));
        EXPECT_EQ(RowText(QStringLiteral("select %1 from jxc_goods where g_name='品10'").arg(price)),
                  QStringLiteral("0"));
        EXPECT_EQ(RowText(QStringLiteral("select %1 from jxc_goods where g_name='品11'").arg(price)),
                  QStringLiteral("12.5"));
        EXPECT_EQ(RowText(QStringLiteral("select %1 from jxc_goods where g_name='品12'").arg(price)),
                  QStringLiteral("1000000000000000000000"));
        // An infinite price would be greater than 1e308 and an undefined one could arrive as null,
        // so the query looks for both in either column.
        EXPECT_EQ(
            Value(
                "select count(*) from jxc_goods where abs(g_jj)>1e308 or abs(g_sj)>1e308 or g_jj is null or "
                "g_sj is null"),
            QStringLiteral("0"));
    }
}

// A text longer than its column fails the row rather than being stored cut; the name is cut
// to its 64 characters as the import always did.
TEST_F(GoodsImportTest, ATextLongerThanItsColumnFailsItsRow) {
    const QString path = dir() + "商品.xlsx";
    // The remark is tried on both sides of its limit, with 201 and 200 characters, and the code
    // one above its limit of 32.
    WriteSheet(path, kGoodsCaptions,
               {goodsRow(QVariant(), "长备注", "瓶", 1, 2, QString(201, QChar(0x5907))),
                goodsRow(QVariant(), "满备注", "瓶", 1, 2, QString(200, QChar(0x5907))),
                goodsRow(QString(33, QLatin1Char('9')), "长编号", "瓶", 1, 2)});
    // The code column is read only with chkAuto off; the preview then shows ------ for a row with
    // an empty code cell.
    run(path, [](QDialog& d) { SetText(&d, QStringLiteral("chkAuto"), QStringLiteral("0")); });
    EXPECT_EQ(
        PreviewStatuses(),
        (QStringList{"[------]长备注|导入失败,备注不能超过200个字!|3", "[------]满备注|导入成功|2",
                     "[" + QString(33, QLatin1Char('9')) + "]长编号|导入失败,商品编号不能超过32个字!|3"}));
    EXPECT_EQ(Value("select group_concat(g_name) from jxc_goods where g_sn<>'00000000'"),
              QStringLiteral("满备注"));
}

TEST_F(GoodsImportTest, CodesReadFromTheWorkbookAndNamesThatMustNotRepeat) {
    AddGoods("10000001", "可乐", "瓶", 2, 3);
    const QString path = dir() + "商品.xlsx";
    // The first row repeats the code of the goods added above and the third its name; the second
    // has no code.
    WriteSheet(path, {"商品编号", "商品名称", "单位"},
               {{"10000001", "橙汁", "瓶"}, {QVariant(), "雪碧", "瓶"}, {"30000001", "可乐", "瓶"}, {"30000002", "芬达", "瓶"}});
    const QStringList texts =
        run(path, [](QDialog& d) { SetText(&d, QStringLiteral("chkAuto"), QStringLiteral("0")); },
            [](QDialog& d) { SetText(&d, QStringLiteral("chkName"), QStringLiteral("1")); });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条")));
    EXPECT_EQ(PreviewStatuses(), (QStringList{"[10000001]橙汁|导入失败,商品编号已经存在!|3", "[------]雪碧|导入成功|2",
                                              "[30000001]可乐|导入失败,商品名称已经存在!|3", "[30000002]芬达|导入成功|2"}));
    // An empty code cell takes the class's next code.
    EXPECT_EQ(Value("select g_sn from jxc_goods where g_name='雪碧'"), QStringLiteral("20000001"));
    EXPECT_EQ(Value("select g_jj from jxc_goods where g_name='芬达'"), QStringLiteral("0"));
}

// A workbook line with neither code nor name is no goods item: it takes no goods code and
// the report names it as skipped, so that no line goes missing unannounced.
TEST_F(GoodsImportTest, ABlankLineTakesNoCodeAndIsNamedAsSkipped) {
    const QString path = dir() + "商品.xlsx";
    WriteSheet(path, {"商品编号", "商品名称", "单位"},
               {{QVariant(), "可乐", "瓶"}, {QVariant(), QVariant(), QVariant()}, {QVariant(), "雪碧", "瓶"}});
    const QStringList texts = run(path);
    ASSERT_EQ(texts.size(), 1);
    // Three lines were written but two records are counted: the blank row 3 is neither a success
    // nor a failure.
    EXPECT_EQ(texts[0], QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"
                                       "\r\n\r\n跳过没有名称的行（Excel中的行号）：3"));
    EXPECT_EQ(Value("select group_concat(g_sn||':'||g_name,',') from (select g_sn,g_name from jxc_goods where "
                    "g_sn<>'00000000' order by id)"),
              QStringLiteral("20000001:可乐,20000002:雪碧"));
}

// "取消" closes the wizard from each of its pages.
TEST_F(GoodsImportTest, CancelClosesEveryPage) {
    const QString path = dir() + "商品.xlsx";
    WriteSheet(path, {"商品名称", "单位"}, {{"可乐", "瓶"}});
    // Each entry holds the clicks that lead from the start page to a page, and the cancel button
    // of that page.
    const std::vector<std::pair<QStringList, QString>> pages = {
        {{}, "btnCancel1"},
        {{"btnStart"}, "btnCancel2"},
        {{"btnStart", "btnNext2"}, "btnCancel3"},
        {{"btnStart", "btnNext2", "btnOpen", "btnNext3"}, "btnCancel4"},
    };
    for (const auto& [steps, cancel] : pages) {
        ScriptedUi ui;
        if (steps.contains("btnOpen")) ui.ChooseFile(path);
        ui.Drive(QStringLiteral("TF_Spxxgl_Import"), [&](QDialog& d) {
            for (const QString& step : steps) Click(&d, step);
            if (steps.isEmpty()) Screenshot(&d, QStringLiteral("goods_import_start"));
            Click(&d, cancel);
            EXPECT_FALSE(d.isVisible()) << cancel.toStdString();
        });
        ShowModalForm(Form(F_Spxxgl_Import));
    }
}

// After an import the database file can be restored in the same run: nothing of the
// import keeps it open.
TEST_F(GoodsImportTest, ARestoreWorksAfterAnImport) {
    // The backup has to be taken before the import, so that the restored data lacks 可乐.
    const QString backup = dir() + "before.DAT";
    ASSERT_TRUE(BackupOpenDatabase(backup));
    const QString path = dir() + "商品.xlsx";
    WriteSheet(path, {"商品名称", "单位"}, {{"可乐", "瓶"}});
    ASSERT_EQ(run(path).size(), 1);
    // Proves that the import did write the goods; without it the count of 0 at the end could also
    // mean that nothing was imported.
    ASSERT_EQ(Count("jxc_goods where g_name='可乐'"), 1);
    QString error;
    EXPECT_TRUE(RestoreDatabaseFile(backup, "jxc.mdb", &error)) << error.toStdString();
    EXPECT_EQ(Count("jxc_goods where g_name='可乐'"), 0);
}

TEST_F(GoodsImportTest, AnUntickedRowIsCancelledAndALongNameIsCut) {
    const QString longName = QString(70, QChar(0x6c34));  // 70 × 水
    const QString path = dir() + "商品.xlsx";
    WriteSheet(path, {"商品名称", "单位"}, {{longName, "瓶"}, {"雪碧", "瓶"}});
    const QStringList texts = run(path, {}, [](QDialog& d) {
        // Preview rows count from 0, so this unticks 雪碧. The cast holds because Drive is given
        // this form's name.
        static_cast<TF_Spxxgl_Import&>(d).TogglePreview(1);
    });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("成功导入1条\r\n\r\n失败0条\r\n\r\n取消导入1条")));
    // A cancelled row keeps an empty note and the mark 1.
    EXPECT_EQ(PreviewStatuses().last(), QStringLiteral("[20000002]雪碧||1"));
    // The name keeps 64 of its 70 characters, and g_jm, with a shorter limit, ends at 32.
    EXPECT_EQ(Value("select length(g_name) from jxc_goods where g_sn='20000001'"), QStringLiteral("64"));
    EXPECT_EQ(Value("select length(g_jm) from jxc_goods where g_sn='20000001'"), QStringLiteral("32"));
}

TEST_F(GoodsImportTest, GoodsGoIntoALeafClassOnly) {
    // The new class lies under 默认类别, which is then no longer a leaf; the wizard must preselect 饮料
    // instead.
    Exec("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000100','饮料','YL',3,2,3)");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Import"), [](QDialog& d) {
        auto& f = static_cast<TF_Spxxgl_Import&>(d);
        EXPECT_EQ(Child<QWidget>(&d, QStringLiteral("pnlStart"))->isVisible(), true);
        Click(&d, QStringLiteral("btnStart"));
        EXPECT_EQ(Text(&d, QStringLiteral("lClass")), QStringLiteral("饮料"));
        EXPECT_TRUE(Child<QWidget>(&d, QStringLiteral("btnNext2"))->isEnabled());
        f.DBTreeViewClick(2);  // 默认类别 now has a sub-class
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext2"))->isEnabled());
        f.DBTreeViewClick(3);
        EXPECT_TRUE(Child<QWidget>(&d, QStringLiteral("btnNext2"))->isEnabled());
        Click(&d, QStringLiteral("btnPrior2"));
        EXPECT_EQ(Child<QWidget>(&d, QStringLiteral("pnlStart"))->isVisible(), true);
    });
    ShowModalForm(Form(F_Spxxgl_Import));
}

}  // namespace
