// Supplier and customer imports: verdicts per row, counts, the rows written and the opening
// payables and receivables, from workbooks of either format.
#include "common/clock.h"
#include "common/ui/data_grid.h"
#include "import_test_support.h"
#include "masterdata/import_partner_form.h"
#include "masterdata/partner_list_form.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Runs the supplier and customer import wizards, for .xlsx and .xls, and compares messages,
// preview statuses and the rows stored. Opening a workbook fills jxc_importchk with one row per
// caption and the field it is mapped to, and btnNext3 turns the mapped columns into the preview
// that btnImport works through. An opening amount other than zero also makes a document in
// jxc_ysyfk_dj and an entry in jxc_ysyfk. A status reads name|note|mark, with 2 for an imported
// row, 3 for a refused one and 1 for an unticked one.
const QStringList kSupplierCaptions{"供货商名称", "联系人", "联系电话", "期初应付", "供货商类型", "所属地区", "联系地址", "备注"};

class PartnerImportTest : public ProgramFolderTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The day shows in k_rq and in the document numbers, such as YF24030510001, so it must not
        // vary.
        SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    }
    QString file(const QString& stem) const { return dir() + stem + QLatin1String(GetParam()); }

    // Opens the workbook, previews and imports; returns the messages shown.
    QStringList runWizard(FormBase* form, const QString& path, const std::function<void(QDialog&)>& beforeImport = {}) {
        ScriptedUi ui;
        ui.ChooseFile(path);
        // The script finds the dialog by the object name of the form, which lets one helper serve
        // both the supplier and the customer wizard.
        ui.Drive(form->objectName(), [&](QDialog& d) {
            Click(&d, QStringLiteral("btnOpen"));
            Click(&d, QStringLiteral("btnNext3"));
            if (beforeImport) beforeImport(d);
            Click(&d, QStringLiteral("btnImport"));
        });
        ShowModalForm(form);
        return ui.Texts();
    }
};

TEST_P(PartnerImportTest, SuppliersImportWithTheirOpeningPayablesAndEveryBadRowNamed) {
    const QString path = file(QStringLiteral("供货商"));
    // An empty name cell is skipped without being counted, whereas the name of two spaces in the
    // last row counts as a failure. 普通供货商 is refused as it is in the database already, and the
    // columns a short row leaves out count as empty.
    WriteSheet(path, kSupplierCaptions,
               {{"甲食品公司", "张三", "0571-1234", 1500.0, "饮料", "华东", "杭州", "老客户"},
                {"乙食品公司", "李四", QVariant(), 0.0, "饮料", QVariant(), QVariant(), QVariant()},
                {"普通供货商", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                {QVariant(), "无名", QVariant(), 5.0},
                {"丙'食品", QVariant(), QVariant(), QVariant()},
                {"丁食品公司", QVariant(), QVariant(), "一千"},
                {"戊食品公司", "王'五", QVariant(), QVariant()},
                {"  ", "空白"}});
    const QStringList texts = runWizard(Form(F_Ghsgl_Import), path);

    ASSERT_EQ(texts.size(), 1);
    // Eight rows less the skipped one make seven records. The numbers are those of the sheet, with
    // the captions in row 1 and the skipped row counted: 普通供货商 is 4, and 丙'食品 to the two spaces
    // are 6-9.
    EXPECT_EQ(texts[0], QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条\r\n\r\n取消导入0条"
                                       "\r\n\r\n失败的行（Excel中的行号）：4、6-9\r\n\r\n跳过没有名称的行（Excel中的行号）：5"));
    EXPECT_EQ(PreviewStatuses(),
              (QStringList{"甲食品公司|导入成功|2", "乙食品公司|导入成功|2", "普通供货商|导入失败,供货商已经存在!|3",
                           "丙'食品|导入失败,供货商名称不能含有单引号!|3", "丁食品公司|导入失败,期初应付不是有效的数字!|3",
                           "戊食品公司|导入失败,联系人不能含有单引号!|3", "  |导入失败,供货商名称不能为空!|3"}));

    EXPECT_EQ(RowText("select ghs_sn,ghs_jm,ghs_lxr,ghs_tele,ghs_lwje,gt_name,z_name,ghs_address,ghs_note,ghs_default,"
                      "ghs_forbid,ck_sn,ck_name from jxc_ghsxx where ghs_name='甲食品公司'"),
              QStringLiteral("100002/JSPGS/张三/0571-1234/1500/饮料/华东/杭州/老客户/False/False/-1/所有仓库"));
    // Unmapped and empty cells: nulls and a zero opening amount.
    EXPECT_EQ(RowText("select ghs_sn,ghs_lwje,coalesce(ghs_tele,'null'),coalesce(z_name,'null') from "
                      "jxc_ghsxx where ghs_name='乙食品公司'"),
              QStringLiteral("100003/0//"));

    // One opening payable, for the supplier with an amount.
    EXPECT_EQ(Count("jxc_ysyfk_dj"), 1);
    // The document is written as already checked, by admin, with the full 1500 in both k_yfje and
    // k_ljje. Its number joins it to the entry in jxc_ysyfk tested next.
    EXPECT_EQ(RowText("select gl_djh,k_ghskh,k_fkfs,k_djtxt,k_note,k_djlx,k_type,k_yfje,k_ljje,k_check,k_checker,k_rq "
                      "from jxc_ysyfk_dj"),
              QStringLiteral("YF24030510001/100002/期初应付款/期初应付款/导入时应付款/YF/ghs/1500/1500/True/admin/2024-03-05"));
    EXPECT_EQ(RowText("select gl_djh,k_ghskh,k_ljje from jxc_ysyfk"), QStringLiteral("YF24030510001/100002/1500"));

    // The type is added once; the zone once.
    EXPECT_EQ(Count("jxc_ghstype where gt_name='饮料'"), 1);
    EXPECT_EQ(Value("select gt_default from jxc_ghstype where gt_name='饮料'"), QStringLiteral("False"));
    EXPECT_EQ(Count("jxc_zone where z_name='华东'"), 1);
    // 普通供货商 and the two imported.
    EXPECT_EQ(Count("jxc_ghsxx"), 3);
}

TEST_P(PartnerImportTest, CustomersTakeAKnownTypeOrTheRetailTypeAndTheirOpeningReceivables) {
    const QString path = file(QStringLiteral("客户"));
    // 二级 is a known type; 批发客户 is not, so 小李商店 falls back to 零售客户, type 1000. Here an unknown type
    // is replaced, while the supplier import adds it to its list.
    WriteSheet(path, {"客户名称", "客户类型", "期初应收", "所属地区"},
               {{"小王超市", "二级", 200.5, "城东"}, {"小李商店", "批发客户", QVariant(), "城东"}, {"普通客户", "二级"}});
    const QStringList texts = runWizard(Form(F_Khgl_Import), path);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条")));
    EXPECT_EQ(PreviewStatuses().last(), QStringLiteral("普通客户|导入失败,客户已经存在!|3"));
    EXPECT_EQ(RowText("select kt_sn,kt_name,kh_lwje from jxc_khxx where kh_name='小王超市'"),
              QStringLiteral("1002/二级/200.5"));
    EXPECT_EQ(RowText("select kt_sn,kt_name,kh_lwje from jxc_khxx where kh_name='小李商店'"),
              QStringLiteral("1000/零售客户/0"));
    EXPECT_EQ(Count("jxc_khtype"), 6);  // types are never made by the import
    EXPECT_EQ(Count("jxc_zone where z_name='城东'"), 1);
    // Receivables take the same path as payables, with YS for YF and kh for ghs.
    EXPECT_EQ(RowText("select gl_djh,k_type,k_djlx,k_fkfs,k_note,k_ljje from jxc_ysyfk_dj"),
              QStringLiteral("YS24030510001/kh/YS/期初应收款/导入时应收款/200.5"));
    EXPECT_EQ(Value("select k_ljje from jxc_ysyfk where k_type='kh'"), QStringLiteral("200.5"));
}

TEST_P(PartnerImportTest, UntickedRowsAreCancelledAndAMappingWithoutANameStagesNothing) {
    const QString path = file(QStringLiteral("供货商"));
    WriteSheet(path, {"名称", "联系人"}, {{"甲", "张三"}});
    ScriptedUi ui;
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Ghsgl_Import"), [](QDialog& d) {
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext3"))->isEnabled());
        Click(&d, QStringLiteral("btnOpen"));
        EXPECT_EQ(Text(&d, QStringLiteral("lField")), QStringLiteral("请选择要导入的字段（共2个字段）"));
        // The caption 名称 matches no field: unticked and empty; 联系人 is mapped.
        EXPECT_EQ(Value("select group_concat(i_excelfield||':'||i_fieldid||':'||i_sele,',') from jxc_importchk"),
                  QStringLiteral("名称::0,联系人:ghs_lxr:1"));
        Click(&d, QStringLiteral("btnNext3"));
        // Without a column mapped to the name, no row is staged, which is why btnImport then
        // reports that there is no data.
        EXPECT_EQ(Text(&d, QStringLiteral("lData")), QStringLiteral("选择要导入的 供货商资料（共0条记录）"));
        Click(&d, QStringLiteral("btnImport"));
    });
    ShowModalForm(Form(F_Ghsgl_Import));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("模板中没有数据，不能进行导入操作！")});

    // Mapped by hand: the name column ticked and given its field; one row unticked.
    WriteSheet(path, {"名称", "联系人"}, {{"甲", "张三"}, {"乙", "李四"}});
    ScriptedUi ui2;
    ui2.ChooseFile(path);
    ui2.Drive(QStringLiteral("TF_Ghsgl_Import"), [](QDialog& d) {
        auto* f = static_cast<TF_Ghsgl_Import*>(&d);
        Click(&d, QStringLiteral("btnOpen"));
        // The field box is off while the current column is unticked, so ToggleMapping(0) has to
        // come before the field is set.
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("cmbField"))->isEnabled());
        f->ToggleMapping(0);
        ASSERT_TRUE(Child<QWidget>(&d, QStringLiteral("cmbField"))->isEnabled());
        SetText(&d, QStringLiteral("cmbField"), QStringLiteral("供货商名称"));
        f->ToggleMapping(1);  // 联系人 no longer imported
        Click(&d, QStringLiteral("btnNext3"));
        f->TogglePreview(1);
        Click(&d, QStringLiteral("btnImport"));
        EXPECT_EQ(Text(&d, QStringLiteral("lData")), QStringLiteral("选择要导入的 供货商资料（共2条记录）"));
    });
    ShowModalForm(Form(F_Ghsgl_Import));
    ASSERT_EQ(ui2.Texts().size(), 1);
    EXPECT_EQ(ui2.Texts()[0], QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败0条\r\n\r\n取消导入1条"));
    EXPECT_EQ(PreviewStatuses(), (QStringList{"甲|导入成功|2", "乙||1"}));
    // The contact 张三 was in the workbook, but its column was unticked, so nothing is stored for
    // it.
    EXPECT_EQ(Value("select coalesce(ghs_lxr,'null') from jxc_ghsxx where ghs_name='甲'"), QStringLiteral("null"));
    EXPECT_EQ(Count("jxc_ghsxx where ghs_name='乙'"), 0);
}

TEST_P(PartnerImportTest, AFileThatIsNoWorkbookIsRefusedAndTheMappingStaysEmpty) {
    const QString path = file(QStringLiteral("坏"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workbook");
    f.close();
    ScriptedUi ui;
    ui.ChooseFile(path);
    ui.Drive(QStringLiteral("TF_Khgl_Import"), [](QDialog& d) {
        Click(&d, QStringLiteral("btnOpen"));
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("btnNext3"))->isEnabled());
    });
    ShowModalForm(Form(F_Khgl_Import));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！")});
    EXPECT_EQ(Count("jxc_importchk"), 0);
}

// A mapping another import left is cleared when an import opens.
TEST_P(PartnerImportTest, OpeningClearsAMappingLeftBefore) {
    // Were this row kept, 客户名称 would stand in the grid before a workbook is opened.
    Db().exec(QStringLiteral("insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image) values "
                             "('kh_name','客户名称',1,0)"));
    ScriptedUi ui;
    // The script clicks nothing, since opening the form is what must clear the table.
    ui.Drive(QStringLiteral("TF_Khgl_Import"), [](QDialog& d) {
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->RowCount(), 0);
    });
    ShowModalForm(Form(F_Khgl_Import));
    EXPECT_EQ(Count("jxc_importchk"), 0);
    EXPECT_EQ(ui.Texts(), QStringList());
}

// The name drops the dot of the suffix, which a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Formats, PartnerImportTest, ::testing::Values(".xlsx", ".xls"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param + 1);
                         });

}  // namespace
