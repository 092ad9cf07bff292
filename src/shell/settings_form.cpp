/*
 * Shows and saves the system settings: the company data, the general parameters and those of the
 * till. Nearly all controls come from one table, settingDefs(); the constructor builds them and
 * records each with its database table, column and kind in settings_, and loadTable and saveTable
 * walk that list. saveValue checks the input, asks before goods receipt or issue is switched on,
 * refuses to have them off while lines are pending, and writes everything in one transaction.
 * After a save or a reset LoadSystemParams() must run, so that the program works with the new
 * values.
 */
#include "shell/settings_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/sys/program_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <map>
#include <type_traits>

TF_Xtcs* F_Xtcs = nullptr;

namespace {

using Kind = TF_Xtcs::Setting::Kind;

// Where a control sits: the parameter page's lists and its check boxes, the till page's
// parameters, its payment group (hidden), the scale, drawer and customer display groups.
enum class Area { Lists, Checks, Pos, Pay, Scale, Drawer, Display };

// One row describes one control together with the column it edits. Rows are filled by position and
// may stop early, so a new field belongs at the end and needs a default.
struct SettingDef {
    const char* table;
    const char* column;
    Kind kind;
    const char* name;
    const char* caption;  // a check box's text, else the label before the control
    // An empty text means no suffix. It must not be null, since RowGrid::add looks at its first
    // character.
    const char* suffix = "";
    // A list is stored as the index of the chosen item, so reordering or inserting items changes
    // the meaning of values already saved; new ones go at the end.
    std::vector<const char*> items = {};
    int size = 0;  // Number: decimals; Digits: how many digits
    Area area = Area::Lists;
    bool sameRow = false;  // after the control before it, on its row
};

// The table names are compared as text with the argument of loadTable and saveTable; a row with
// another table name would be neither loaded nor saved.
constexpr char X[] = "jxc_xtcs";
constexpr char P[] = "jxc_poscs";

// The order of the rows is the order on the screen within each area. For a list the position of an
// item is its stored value: "最近进价" of cs_cgdj is saved as 1. Control names must be unique, as the
// constructor looks up some of the controls by them.
const std::vector<SettingDef>& settingDefs() {
    static const std::vector<SettingDef> defs = {
        {X,
         "cs_cgdj",
         Kind::List,
         "comCgdj",
         "采购进货、采购退货的单价显示为：",
         "",
         {"平均进价", "最近进价", "预设进价"}},
        {X,
         "cs_xsdj",
         Kind::List,
         "comXsdj",
         "销售时默认销售价格显示为：",
         "",
         {"预设售价", "该客户上次售价"}},
        {X,
         "cs_xsjgts",
         Kind::List,
         "comXsjgts",
         "应收应付与实收实付之间的差额用",
         "平衡",
         {"平摊法", "优惠商品"}},
        {X, "cs_activatets", Kind::List, "comActivatets", "支付方式默认为", "", {"实付结算", "余额记帐"}},
        {X, "cs_cgje", Kind::List, "comCgje", "采购进货实付金额默认为", "", {"应付金额", "零"}},
        {X, "cs_xsje", Kind::List, "comXsje", "商品销售实收金额默认为", "", {"应收金额", "零"}},
        {X, "cs_djsh", Kind::List, "comDjsh", "运费、包装费默认由", "", {"收货方支付", "发货方支付"}},
        {X, "cs_dbdj", Kind::List, "comDbdj", "库存调拨单价使用", "", {"成本均价", "预设售价", "预设进价"}},
        {X, "cs_djrq", Kind::List, "comDjrq", "采购、销售单据日期默认为", "", {"系统日期", "上单日期"}},
        {X,
         "cs_dysx",
         Kind::List,
         "comDysx",
         "采购单、销售单商品打印顺序",
         "",
         {"默认顺序", "商品编号顺序", "商品名称顺序"}},
        {X, "cs_zdzk", Kind::Number, "tzdzk", "最低销售折扣：", "1为不打折,0.8为打8折", {}, 2},
        {X, "cs_tax", Kind::Number, "tTax", "默认税率：", "%", {}, 4},
        {X, "cs_cbjs", Kind::Digits, "tCbjs", "系统数量小数位数：", "", {}, 1},
        {X, "cs_xsws", Kind::Digits, "tXsws", "系统金额小数位数：", "", {}, 1},
        {X, "cs_zjews", Kind::Check, "chkZjews", "合计金额保留"},
        {X, "cs_jews", Kind::Digits, "tzjews", "", "位小数，单价位数不变", {}, 1, Area::Lists, true},

        {X, "cs_xjyh", Kind::Check, "chkXjyh", "启用现金银行功能", "", {}, 0, Area::Checks},
        {X, "cs_kc", Kind::Check, "chkKc", "库存为零时允许采购退货、销售", "", {}, 0, Area::Checks},
        {X, "cs_ct", Kind::Check, "chkCt", "采购退货时只能退该供货商供应的商品", "", {}, 0, Area::Checks},
        {X, "cs_xt", Kind::Check, "chkXt", "销售退货时只能退向该客户销售过的商品", "", {}, 0, Area::Checks},
        {X,
         "cs_shdj",
         Kind::Check,
         "chkShdj",
         "单据保存后直接审核(选中后审核权限将被忽略)",
         "",
         {},
         0,
         Area::Checks},
        {X, "cs_employ", Kind::Check, "chkEmploy", "采购时显示当前供货商历史信息", "", {}, 0, Area::Checks},
        {X, "cs_cs007", Kind::Check, "chkCgdd", "启用采购订单功能", "", {}, 0, Area::Checks},
        {X, "cs_cs008", Kind::Check, "chkXsdd", "启用销售订单功能", "", {}, 0, Area::Checks},
        {X, "cs_fzdw", Kind::Check, "chkFzdw", "启用商品辅助单位、一品多码功能", "", {}, 0, Area::Checks},
        {X,
         "cs_employts",
         Kind::CheckOne,
         "chkEmployts",
         "打印销售单商品不同批次商品合并打印",
         "",
         {},
         0,
         Area::Checks},
        {X, "cs_djzddy", Kind::Check, "chkDjzddy", "采购、销售单据保存时自动打印", "", {}, 0, Area::Checks},
        {X, "cs_bcqdy", Kind::Check, "chkBcqdy", "单据保存之前不能打印", "", {}, 0, Area::Checks},
        {X, "cs_hcj", Kind::Check, "chkHcj", "选择商品时，按回车键开始查询", "", {}, 0, Area::Checks},
        {X, "cs_cs003", Kind::Check, "chkXshbfh", "金额前面不显示货币符号", "", {}, 0, Area::Checks},
        {X, "cs_cs009", Kind::Check, "chkGdcbj", "使用固定成本价--成本均价", "", {}, 0, Area::Checks},
        {X, "cs_cs010", Kind::Check, "chkXsdgs", "打印销售单时选择打印格式", "", {}, 0, Area::Checks},
        {X, "cs_cs011", Kind::Check, "chkCgdgs", "打印采购单时选择打印格式", "", {}, 0, Area::Checks},
        {X, "cs_xgdj", Kind::Check, "chkXgdj", "销售时允许修改销售单价", "", {}, 0, Area::Checks},
        {X, "cs_spbh", Kind::Check, "chkSpbh", "增加商品基本信息时商品自动编号", "", {}, 0, Area::Checks},
        {X, "cs_ysdh", Kind::Check, "chkYsdh", "采购进货或销售时有原始单号", "", {}, 0, Area::Checks},
        {X, "cs_cgyh", Kind::CheckOne, "chkCgyh", "操作员与仓库绑定", "", {}, 0, Area::Checks},
        {X,
         "cs_shtc",
         Kind::Check,
         "chkShtc",
         "操作员、供货商、客户、经办人与仓库绑定",
         "",
         {},
         0,
         Area::Checks},
        {X, "cs_xsyh", Kind::CheckOne, "chkXsyh", "商品销售时业务员与客户绑定", "", {}, 0, Area::Checks},
        {X, "cs_activate", Kind::Check, "chkActivate", "销售时显示当前客户历史信息", "", {}, 0, Area::Checks},
        {X, "cs_barunique", Kind::Check, "chkBarunique", "启用单据付款功能", "", {}, 0, Area::Checks},
        {X, "cs_kp", Kind::Check, "chkKp", "启用开票记录功能", "", {}, 0, Area::Checks},
        {X, "cs_jhzk", Kind::Check, "chkJhzk", "启用商品折扣功能", "", {}, 0, Area::Checks},
        {X, "cs_lsj", Kind::Check, "chkLsj", "启用商品销售零售价", "", {}, 0, Area::Checks},
        {X, "cs_zerocost", Kind::Check, "chkZerocost", "启用单据收款功能", "", {}, 0, Area::Checks},
        {X,
         "cs_tmzdsc",
         Kind::Check,
         "chkTmzdsc",
         "选择商品时，双击商品可以自动选择",
         "",
         {},
         0,
         Area::Checks},
        {X, "cs_ht", Kind::Check, "chkHt", "启用采购销售合同功能", "", {}, 0, Area::Checks},
        {X, "cs_sms", Kind::Check, "chkSms", "会员充值、消费时自动发短信", "", {}, 0, Area::Checks},
        {X, "cs_cs001", Kind::Check, "chkKhyfk", "客户预付款不足时给出提醒", "", {}, 0, Area::Checks},
        {X, "cs_cs002", Kind::Check, "chkXscbj", "销售时允许修改销售成本价", "", {}, 0, Area::Checks},
        {X, "cs_cs013", Kind::Check, "chkDjpfj", "启用商品等级批发价(1--5级)", "", {}, 0, Area::Checks},
        {X, "cs_cs014", Kind::Check, "chkXstime", "销售单日期记录到分秒", "", {}, 0, Area::Checks},
        {X, "cs_hs", Kind::Check, "chkHs", "启用商品含税功能(采购、销售类单据)", "", {}, 0, Area::Checks},
        {X, "cs_kddy", Kind::Check, "chkKddy", "启用快递单打印功能(只打印销售单)", "", {}, 0, Area::Checks},
        {X, "cs_sprk", Kind::Check, "chkSprk", "启用商品入库功能", "", {}, 0, Area::Checks},
        {X, "cs_spck", Kind::Check, "chkSpck", "启用商品出库功能", "", {}, 0, Area::Checks},

        {X, "cs_posfkws", Kind::Digits, "tPosfkws", "POS端结账小数位数：", "", {}, 1, Area::Pos},
        {X,
         "cs_poshooktoday",
         Kind::Check,
         "chkPoshooktoday",
         "POS前端仅保存当天挂单信息",
         "",
         {},
         0,
         Area::Pos},
        {X, "cs_posdj", Kind::Check, "chkPosdj", "POS前端允许修改单价和折扣", "", {}, 0, Area::Pos},
        {X, "cs_tjcyjf", Kind::Check, "chkTjcyjf", "特价商品参与积分", "", {}, 0, Area::Pos},
        {X, "cs_possk", Kind::Check, "chkPossk", "POS前端同一条码的商品合并打印", "", {}, 0, Area::Pos},
        {X, "cs_wxzf", Kind::Check, "chkWxzf", "启用微信支付宝支付功能", "", {}, 0, Area::Pay},
        {X,
         "cs_mchid",
         Kind::Text,
         "tmchid",
         "商户ID：",
         "申请微信支付时由微信服务商分配的商户号",
         {},
         64,
         Area::Pay},
        {X,
         "cs_key",
         Kind::Text,
         "tkey",
         "商户KEY：",
         "申请微信支付时由微信服务商分配的商户密钥",
         {},
         64,
         Area::Pay},

        {P,
         "pos_tmlx",
         Kind::List,
         "comTmlx",
         "条码类型：",
         "",
         {"无", "数量(13位)", "金额(13位)", "数量+金额(18位)", "数量+单价(18位)", "金额+数量(18位)",
          "单价+数量(18位)"},
         0,
         Area::Scale},
        {P, "pos_jzqz", Kind::Digits, "tjzqz", "计重商品前缀：", "", {}, 2, Area::Scale},
        {P, "pos_jsqz", Kind::Digits, "tjsqz", "计数商品前缀：", "", {}, 2, Area::Scale},
        {P, "pos_jews", Kind::Digits, "tjews", "金额小数位数：", "", {}, 1, Area::Scale},
        {P, "pos_djws", Kind::Digits, "tdjws", "单价小数位数：", "", {}, 1, Area::Scale},
        {P, "pos_zlws", Kind::Digits, "tzlws", "重量小数位数：", "", {}, 1, Area::Scale},
        {P,
         "pos_qxjk",
         Kind::List,
         "comQxjk",
         "钱箱接口：",
         "",
         {"无", "接小票机USB", "接小票机LPT "},
         0,
         Area::Drawer},
        {P,
         "pos_jkzl",
         Kind::List,
         "comQxzl",
         "钱箱指令：",
         "",
         {"无", "2,77", "27,112,0,128,128", "7,28"},
         0,
         Area::Drawer},
        {P, "pos_dkqx", Kind::Check, "chkDkqx", "结帐时自动打开钱箱", "", {}, 0, Area::Drawer},
        {P,
         "pos_kxjk",
         Kind::List,
         "comKxjk",
         "客显接口：",
         "",
         {"无", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"},
         0,
         Area::Display},
        {X,
         "cs_cs004",
         Kind::List,
         "comKxsl",
         "客显速率：",
         "双行数字选择：9600",
         {"2400", "9600"},
         0,
         Area::Display},
    };
    return defs;
}

QWidget* makeControl(const SettingDef& d, QWidget* parent) {
    QWidget* w = nullptr;
    // The class made for a kind is the one loadTable and saveTable cast to without a check, so the
    // three switches have to agree. A kind without a case here would leave w null for the naming
    // below.
    switch (d.kind) {
        case Kind::List: {
            auto* c = new QComboBox(parent);
            for (const char* item : d.items) c->addItem(QString::fromUtf8(item));
            w = c;
            break;
        }
        // Both kinds look and save alike. They differ in loading: Check reads the column as a
        // boolean, CheckOne is on when its text is exactly "1".
        case Kind::Check:
        case Kind::CheckOne:
            w = new QCheckBox(QString::fromUtf8(d.caption), parent);
            break;
        case Kind::Number: {
            auto* e = new NumberEdit(parent);
            e->SetDecimals(d.size);
            w = e;
            break;
        }
        case Kind::Digits: {
            auto* e = new QLineEdit(parent);
            // Digits alone are accepted, with no sign or decimal point, but an empty box passes.
            // The size also limits the length, so a row of this kind needs one above 0.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
            e->setMaxLength(d.size);
            e->setMaximumWidth(60);
            w = e;
            break;
        }
        case Kind::Text: {
            auto* e = new QLineEdit(parent);
            e->setMaxLength(d.size);
            w = e;
            break;
        }
    }
    w->setObjectName(QString::fromLatin1(d.name));
    return w;
}

// A grid of rows: label, then the control followed by its suffix; check boxes take the
// label's column.
struct RowGrid {
    QGridLayout* grid;
    // One before the first row: add() steps forward before it places a control, so the first lands
    // in row 0.
    int row = -1;

    // Returns the control's label, if it has one.
    QLabel* add(const SettingDef& d, QWidget* control, QWidget* parent) {
        const bool isCheck = d.kind == Kind::Check || d.kind == Kind::CheckOne;
        QLabel* label = nullptr;
        // With sameRow the counter stays where it is. That puts the box of cs_jews into column 1
        // beside the check box of cs_zjews in column 0, and the two read as one sentence with the
        // suffix.
        if (!d.sameRow) ++row;
        if (isCheck) {
            grid->addWidget(control, row, 0);
            return label;
        }
        // A control that shares a row gets no label, because column 0 is already taken by the
        // control before it.
        if (!d.sameRow) {
            label = new QLabel(QString::fromUtf8(d.caption), parent);
            label->setBuddy(control);
            grid->addWidget(label, row, 0, Qt::AlignRight);
        }
        if (!*d.suffix) {
            grid->addWidget(control, row, 1);
            return label;
        }
        // The suffix shares the control's column, so that the column is no wider than both.
        auto* cell = new QHBoxLayout;
        cell->addWidget(control);
        cell->addWidget(new QLabel(QString::fromUtf8(d.suffix), parent));
        cell->addStretch();
        grid->addLayout(cell, row, 1);
        return label;
    }
};

// Tells whether a column holds text, by looking for "char" in its type in the schema. It matters
// for digits with leading zeros: "05" stays "05" in a text column but becomes 5 as a number. An
// unknown table or column counts as not text.
bool isTextColumn(const QString& table, const QString& column) {
    const TableDef* t = FindTableDef(table);
    const SchemaColumn* c = t ? t->column(column) : nullptr;
    return c && QString::fromLatin1(c->type).contains(QLatin1String("char"));
}

}  // namespace

TF_Xtcs::TF_Xtcs(QWidget* parent) : FormBase(QStringLiteral("TF_Xtcs"), QStringLiteral("系统设置"), parent) {
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // Company page.
    auto* company = new QWidget(pages);
    company->setObjectName(QStringLiteral("tabCompany"));
    auto* cgrid = new QGridLayout(company);
    // The save trims, sanitises and cuts what is typed.
    const auto companyField = [&](const char* name, const char* caption, int row) {
        auto* e = new QLineEdit(company);
        e->setObjectName(QString::fromLatin1(name));
        cgrid->addWidget(new QLabel(QString::fromUtf8(caption), company), row, 0, Qt::AlignRight);
        cgrid->addWidget(e, row, 1);
        return e;
    };
    tname = companyField("tname", "公司全名：", 0);
    tjc = companyField("tjc", "公司简名：", 1);
    ttele = companyField("ttele", "联系电话：", 2);
    taddress = companyField("taddress", "联系地址：", 3);
    cgrid->setRowStretch(4, 1);
    pages->addTab(company, QStringLiteral("公司信息"));

    // Parameter page: the lists and numbers on the left, the switches on the right.
    auto* params = new QWidget(pages);
    params->setObjectName(QStringLiteral("tabParams"));
    auto* plist = new QGridLayout;
    auto* pchecks = new QGridLayout;
    auto* playout = new QHBoxLayout(params);
    auto* left = new QVBoxLayout;
    left->addLayout(plist);
    left->addStretch();
    playout->addLayout(left);
    playout->addLayout(pchecks, 1);

    // Till page: its parameters, the scale, drawer and display groups, the payment group.
    auto* pos = new QWidget(pages);
    pos->setObjectName(QStringLiteral("tabPos"));
    auto* posLayout = new QGridLayout(pos);
    auto* posParams = new QGridLayout;
    const auto group = [pos](const char* name, const char* title) {
        auto* g = new QGroupBox(QString::fromUtf8(title), pos);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    QGroupBox* scale = group("groupScale", "条码秤参数");
    QGroupBox* drawer = group("groupDrawer", "钱箱参数");
    QGroupBox* display = group("groupDisplay", "客显参数");
    groupPay = group("groupPay", "微信支付宝参数");
    // Area::Checks has no entry, as the loop below places those boxes itself in two columns. Each
    // other area needs one, because at() throws for a missing key.
    std::map<Area, RowGrid> grids = {{Area::Lists, {plist}},
                                     {Area::Pos, {posParams}},
                                     {Area::Scale, {new QGridLayout(scale)}},
                                     {Area::Drawer, {new QGridLayout(drawer)}},
                                     {Area::Display, {new QGridLayout(display)}},
                                     {Area::Pay, {new QGridLayout(groupPay)}}};
    // The parent of each area's controls. A new area has to be added here too, or at() throws
    // while the form is built.
    const std::map<Area, QWidget*> owners = {
        {Area::Lists, params},  {Area::Checks, params},   {Area::Pos, pos},     {Area::Scale, scale},
        {Area::Drawer, drawer}, {Area::Display, display}, {Area::Pay, groupPay}};
    int checkIndex = 0;
    for (const SettingDef& d : settingDefs()) {
        QWidget* owner = owners.at(d.area);
        QWidget* control = makeControl(d, owner);
        // From here on loading and saving know the control by this entry alone; a control that is
        // hidden later is still loaded and saved.
        settings_.push_back({QString::fromLatin1(d.table), QString::fromLatin1(d.column), d.kind, control});
        if (d.area == Area::Checks) {
            // Fills the two columns row by row: the third box, index 2, goes to row 1, column 0,
            // and index 5 to row 2, column 1.
            pchecks->addWidget(control, checkIndex / 2, checkIndex % 2);
            ++checkIndex;
        } else if (QLabel* label = grids.at(d.area).add(d, control, owner);
                   label && control->objectName() == QLatin1String("comQxzl")) {
            // The drawer command is kept as it is stored, but not shown.
            control->hide();
            label->hide();
        }
    }
    // The stretch goes to a row below the last box, so that the boxes stay together at the top.
    // Five boxes end in row 2 and give row 3; six also end in row 2 and give row 4.
    pchecks->setRowStretch(checkIndex / 2 + 1, 1);
    lSqb = new QLabel(QStringLiteral("<a href=\"#\">“微信支付商户资料表”</a>"), groupPay);
    lSqb->setObjectName(QStringLiteral("lSqb"));
    // The counter now stands at the last payment row, so the link comes directly below it, in the
    // column of the controls. This has to follow the loop that adds those rows.
    grids.at(Area::Pay).grid->addWidget(lSqb, grids.at(Area::Pay).row + 1, 1);
    posLayout->addLayout(posParams, 0, 0);
    posLayout->addWidget(display, 0, 1);
    posLayout->addWidget(scale, 1, 0);
    posLayout->addWidget(drawer, 1, 1);
    posLayout->addWidget(groupPay, 2, 0, 1, 2);
    posLayout->setRowStretch(3, 1);
    pages->addTab(params, QStringLiteral("系统参数"));
    pages->addTab(pos, QStringLiteral("POS参数"));

    // Sets a member pointer from an object name; the class to search for is taken from the
    // member's own type. A name that is misspelt, or that belongs to another class, gives null,
    // which the assertion reports in debug builds only.
    const auto find = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(*member)>*>(QString::fromLatin1(name));
        Q_ASSERT(member);
    };
    // These lookups come after the loop that creates the controls. The names are those of the
    // settings table, so renaming one there means renaming it here.
    find(chkSprk, "chkSprk");
    find(chkSpck, "chkSpck");
    find(chkCgyh, "chkCgyh");
    find(chkShtc, "chkShtc");
    find(chkJhzk, "chkJhzk");
    find(chkHs, "chkHs");
    find(chkZjews, "chkZjews");
    find(tzdzk, "tzdzk");
    find(tTax, "tTax");
    find(tzjews, "tzjews");
    find(tjews, "tjews");
    find(tdjws, "tdjws");
    find(tzlws, "tzlws");
    find(tjzqz, "tjzqz");
    find(tjsqz, "tjsqz");
    find(comXsjgts, "comXsjgts");

    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDefault = new QPushButton(QStringLiteral("恢复默认系统设置"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages);
    lay->addLayout(buttons);
    resize(960, 640);

    // F5 takes the button's path, so that a save by key reloads the parameters as well.
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Xtcs::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Xtcs::btnDefaultClick);
    // toggled is also sent when code changes a box, which is why the two handlers test loading_.
    // Their changes to each other end by themselves, as the second handler finds nothing left to
    // do.
    connect(chkCgyh, &QCheckBox::toggled, this, &TF_Xtcs::chkCgyhClick);
    connect(chkShtc, &QCheckBox::toggled, this, &TF_Xtcs::chkShtcClick);
    connect(lSqb, &QLabel::linkActivated, this, &TF_Xtcs::lSqbClick);
}

void TF_Xtcs::FormActivate() {
    // Hidden at each activation, but its settings remain in settings_, so a save writes back the
    // values that were loaded.
    groupPay->hide();
    pages->setCurrentIndex(0);
    comXsjgts->setEnabled(true);
    loadValues();
}

void TF_Xtcs::loadValues() {
    // Keeps the handlers of the two linked boxes quiet while stored values are put in; otherwise
    // loading one box could alter the other.
    loading_ = true;
    OpenSelect(QStringLiteral("select * from jxc_company"));
    // The shared query of the data module. Its values are taken and it is closed before loadTable
    // opens the same object for the next table.
    db::Query& q = F_DataModule->QuerySelect;
    tname->setText(q.FieldByName(QStringLiteral("c_name")).AsString());
    tjc->setText(q.FieldByName(QStringLiteral("c_jc")).AsString());
    ttele->setText(q.FieldByName(QStringLiteral("c_tele")).AsString());
    taddress->setText(q.FieldByName(QStringLiteral("c_address")).AsString());
    q.Close();
    loadTable(QStringLiteral("jxc_xtcs"));
    loadTable(QStringLiteral("jxc_poscs"));
    // Remembers the stored state of goods receipt and issue, so that saveValue can tell a box just
    // switched on from one that was on before. It has to follow the loading of the tables.
    sprkOnLoad_ = chkSprk->isChecked();
    spckOnLoad_ = chkSpck->isChecked();
    loading_ = false;
}

void TF_Xtcs::loadTable(const QString& table) {
    // Sorted by id so that the values come from the row with the lowest id, the one saveTable
    // updates.
    OpenSelect(QStringLiteral("select * from ") + table + QStringLiteral(" order by id"));
    db::Query& q = F_DataModule->QuerySelect;
    for (const Setting& s : settings_) {
        if (s.table != table) continue;
        const db::Field f = q.FieldByName(s.column);
        // A table without rows is no error: lists show their first item, boxes are off, numbers
        // are 0 and texts are empty.
        const bool hasRow = !q.IsEmpty();
        switch (s.kind) {
            case Setting::List:
                static_cast<QComboBox*>(s.control)->setCurrentIndex(hasRow ? f.AsInteger() : 0);
                break;
            case Setting::Check:
                static_cast<QCheckBox*>(s.control)->setChecked(hasRow && f.AsBoolean());
                break;
            case Setting::CheckOne:
                static_cast<QCheckBox*>(s.control)->setChecked(hasRow && f.AsString() == QLatin1String("1"));
                break;
            case Setting::Number:
                static_cast<NumberEdit*>(s.control)->SetValue(hasRow ? f.AsFloat() : 0);
                break;
            case Setting::Digits:
            case Setting::Text:
                static_cast<QLineEdit*>(s.control)->setText(hasRow ? f.AsString() : QString());
                break;
        }
    }
    q.Close();
}

void TF_Xtcs::chkCgyhClick() {
    // Binding by cs_shtc builds on binding by cs_cgyh: switching the latter off takes the former
    // with it, and chkShtcClick works the other way round. The combination of chkShtc on and
    // chkCgyh off therefore cannot be clicked together.
    if (!loading_ && !chkCgyh->isChecked()) chkShtc->setChecked(false);
}

void TF_Xtcs::chkShtcClick() {
    if (!loading_ && chkShtc->isChecked()) chkCgyh->setChecked(true);
}

void TF_Xtcs::lSqbClick() {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(sys::ProgramPath(QStringLiteral("模板文件/微信支付商户资料表.xls"))));
}

// Describes the newest purchase line not yet fully received, or gives an empty text if there is
// none. A line is settled when received and cancelled quantities reach the ordered one: 10 against
// 6 and 4 is done, 10 against 6 and 3 is pending. Null quantities count as 0; in the text a null
// would make the whole joined result null, so it is replaced as well.
QString TF_Xtcs::pendingReceipt() {
    return GetSqlValue(
        QStringLiteral("select '单据号：'||ifnull(j_sn,'')||'，商品编号：'||ifnull(g_sn,'') from jxc_jhsp "
                       "where ifnull(jh_sl,0)>ifnull(jh_rksl,0)+ifnull(jh_qxsl,0) order by id desc limit 1"));
}

// The counterpart for sales lines, with the issued quantity ls_cksl in place of the received one.
// A line of 5 with nothing issued and nothing cancelled is pending, since 5 is more than 0.
QString TF_Xtcs::pendingIssue() {
    return GetSqlValue(QStringLiteral(
        "select '单据号：'||ifnull(gl_djh,'')||'，商品编号：'||ifnull(g_sn,'') from jxc_lsxssp "
        "where ifnull(ls_sl,0)>ifnull(ls_cksl,0)+ifnull(ls_qxsl,0) order by id desc limit 1"));
}

// Returns true when the change must not go ahead, with the message already shown. Receipt is
// tested first and ends the method, so the user sees one message even if both have pending lines.
bool TF_Xtcs::pendingLinesRefuse(bool receiptOff, bool issueOff) {
    if (receiptOff) {
        const QString line = pendingReceipt();
        if (!line.isEmpty()) {
            MsgInfo(QStringLiteral("至少有一种商品没有完成入库，\r\n\r\n") + line +
                    QStringLiteral("\r\n\r\n") + QStringLiteral("不能取消商品入库功能！"));
            return true;
        }
    }
    if (issueOff) {
        const QString line = pendingIssue();
        if (!line.isEmpty()) {
            MsgInfo(QStringLiteral("至少有一种商品没有完成出库，\r\n\r\n") + line +
                    QStringLiteral("\r\n\r\n") + QStringLiteral("不能取消商品出库功能！"));
            return true;
        }
    }
    return false;
}

// The checks run from simple to costly: typed values, then questions to the user, then the search
// for pending lines. Nothing is written before all have passed, and a false result leaves the form
// open.
bool TF_Xtcs::saveValue() {
    if (tname->text().trimmed().isEmpty() || tjc->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("公司信息必须填写！"));
        return false;
    }
    // These boxes take a single digit, so 4 to 9 are what is refused; an empty box converts to 0
    // and passes.
    if (tjews->text().toInt() > 3 || tdjws->text().toInt() > 3 || tzlws->text().toInt() > 3) {
        MsgInfo(QStringLiteral("POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"));
        return false;
    }
    // Compared as text: two empty prefixes count as equal and are refused, while "2" and "02"
    // count as different.
    if (tjzqz->text() == tjsqz->text()) {
        MsgInfo(QStringLiteral("计重前缀和计数前缀不能相同！"));
        return false;
    }
    const auto confirmSwitch = [](QCheckBox* box, bool onLoad, const QString& function,
                                  const QString& effect) {
        // Asks only when the function is on now and was off when the values were loaded; a
        // function already in use is saved without a question.
        if (!box->isChecked() || onLoad) return true;
        const QString text =
            QStringLiteral(
                "正常情况不需要【启用%1功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
                "启用%1功能后，%2\r\n\r\n"
                "不了解本功能工作过程的用户【不要启用%1功能】，以免增加您的工作量。\r\n\r\n"
                "确认启用%1功能吗？")
                .arg(function, effect);
        if (MsgAsk(text)) return true;
        // A no takes the tick back and stops the whole save, so the other changes stay on the form
        // and the user has to press the button again.
        box->setChecked(false);
        return false;
    };
    if (!confirmSwitch(
            chkSprk, sprkOnLoad_, QStringLiteral("商品入库"),
            QStringLiteral("采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。")))
        return false;
    if (!confirmSwitch(
            chkSpck, spckOnLoad_, QStringLiteral("商品出库"),
            QStringLiteral("商品销售不会改变库存数量，必须经过【商品出库】操作才会改变库存数量。")))
        return false;
    // Runs at each save while a function is off, whether or not it was on before, and comes after
    // the questions because a no there changes the boxes.
    if (pendingLinesRefuse(!chkSprk->isChecked(), !chkSpck->isChecked())) return false;

    // Company data and both parameter tables are written together, so a failure part way does not
    // leave one of them committed without the others.
    db::Transaction tx(Db());
    // The texts are cut after the sanitiser has run, so that the limits of 32, 16 and 100
    // characters hold for what is stored, not for what was typed.
    Db().exec(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=?"),
              {SafeNoteText(tname->text().trimmed()).left(32), SafeNoteText(tjc->text().trimmed()).left(16),
               SafeNoteText(ttele->text().trimmed()), SafeNoteText(taddress->text().trimmed()).left(100)});
    saveTable(QStringLiteral("jxc_xtcs"));
    saveTable(QStringLiteral("jxc_poscs"));
    tx.commit();
    accept();
    return true;
}

// Updates the table's first row in place, so that columns without a control keep their values.
void TF_Xtcs::saveTable(const QString& table) {
    QStringList sets;
    QVariantList values;
    // Column and value are added as a pair, so both lists keep the same index; the binding of the
    // update and setValue below rely on it.
    const auto put = [&](const QString& column, const QVariant& value) {
        sets << column + QStringLiteral("=?");
        values << value;
    };
    for (const Setting& s : settings_) {
        if (s.table != table) continue;
        switch (s.kind) {
            case Setting::List:
                // A combo box without a selection reports -1, which is stored as 0, the first
                // item.
                put(s.column, qMax(0, static_cast<QComboBox*>(s.control)->currentIndex()));
                break;
            case Setting::Check:
            case Setting::CheckOne:
                put(s.column, int(static_cast<QCheckBox*>(s.control)->isChecked()));
                break;
            case Setting::Number:
                put(s.column, static_cast<NumberEdit*>(s.control)->Value());
                break;
            case Setting::Digits: {
                const QString text = static_cast<QLineEdit*>(s.control)->text().trimmed();
                // Text columns keep the digits as typed, leading zeros included; other columns get
                // the number, with 0 for an empty box.
                put(s.column, isTextColumn(table, s.column) ? QVariant(text) : QVariant(text.toInt()));
                break;
            }
            case Setting::Text:
                put(s.column, static_cast<QLineEdit*>(s.control)->text().trimmed());
                break;
        }
    }
    if (table == QLatin1String("jxc_xtcs")) {
        const auto setValue = [&](const char* column, const QVariant& value) {
            // Replaces a value the loop has already added, found through its "column=?" text. It
            // works just for columns of the settings table; for another one indexOf gives -1 and
            // there is no such value.
            values[sets.indexOf(QString::fromLatin1(column) + QStringLiteral("=?"))] = value;
        };
        // A value whose switch is off is stored as 0, whatever its box shows: a lowest discount of
        // 0.8 with chkJhzk unticked is saved as 0. The tax rate depends on chkHs and the total's
        // decimals on chkZjews in the same way. A negative discount also becomes 0.
        setValue("cs_zdzk", chkJhzk->isChecked() ? qMax(0.0, tzdzk->Value()) : 0.0);
        setValue("cs_tax", chkHs->isChecked() ? tTax->Value() : 0.0);
        setValue("cs_jews", chkZjews->isChecked() ? tzjews->text().toInt() : 0);
        // This column has no control, so it is added as a new pair; each save sets it to 0.
        put(QStringLiteral("cs_barcode"), 0);
    }
    // An update changes nothing in an empty table, so a row of column defaults is created first to
    // receive the values.
    if (GetSqlValue(QStringLiteral("select count(*) from ") + table).toInt() == 0)
        ExecSql(QStringLiteral("insert into ") + table + QStringLiteral(" default values"));
    // The lowest id picks the same row that loadTable reads, so the form shows next time what was
    // saved here.
    Db().exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                  QStringLiteral(" where id=(select min(id) from ") + table + QStringLiteral(")"),
              values);
}

void TF_Xtcs::btnOKClick() {
    // saveValue has committed by the time it returns true, so the parameters read here are the new
    // ones.
    if (saveValue()) LoadSystemParams();
}

void TF_Xtcs::btnDefaultClick() {
    // The defaults switch goods receipt and issue off.
    if (pendingLinesRefuse(true, true)) return;
    if (!MsgAsk(QStringLiteral("您的操作要恢复系统默认设置，确认吗？"))) return;
    {
        db::Transaction tx(Db());
        // The row count and cs_employdate are read before the two tables are set up again, since
        // the value could not be fetched afterwards. It is written back only if there was a row to
        // take it from; the other settings take their defaults.
        const bool hadRow = GetSqlValue(QStringLiteral("select count(*) from jxc_xtcs")).toInt() > 0;
        const QString version = GetSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs order by id"));
        CreateTable_jxc_xtcs();
        CreateTable_jxc_poscs();
        if (hadRow) Db().exec(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {version});
        tx.commit();
    }
    // Puts the defaults on the form and renews the remembered state of receipt and issue. The
    // company page is read again too, so anything typed there and not yet saved is lost.
    loadValues();
    pages->setCurrentIndex(1);
    // Reloads the running program's parameters at once: the reset is already committed and does
    // not wait for the OK button, so closing the form afterwards does not undo it.
    LoadSystemParams();
    MsgInfo(QStringLiteral("默认系统设置已恢复！"));
}
