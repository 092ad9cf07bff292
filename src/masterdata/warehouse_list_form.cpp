/*
 * Lists the warehouses of jxc_ckxx in a grid and starts adding, changing, finding, deleting and
 * printing from it. The grid, the keyword search and the delete all work on the shared query
 * Q_Ckxx, so its current row is the one a delete applies to. Activation clears the keyword and
 * loads the list, and closing the form closes the query. A search replaces the SQL in Q_Ckxx,
 * which lets the delete reload the list under the filter last used.
 */
#include "masterdata/warehouse_list_form.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/list_report.h"
#include "masterdata/warehouse_edit_form.h"
#include "masterdata/warehouse_search_form.h"

#include <QLineEdit>

TF_Ckgl* F_Ckgl = nullptr;

TF_Ckgl::TF_Ckgl()
    : MasterListForm(QStringLiteral("TF_Ckgl"), QStringLiteral("仓库管理"),
                     QStringLiteral("请输入仓库的相关信息进行查询：")) {
    addButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton(QStringLiteral("btnModi"), QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton(QStringLiteral("btnDele"), QStringLiteral("删除"), [this] { btnDeleClick(); });
    addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    addButton(QStringLiteral("btnPrin"), QStringLiteral("打印"), [this] { btnPrinClick(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    addMenuItem(QStringLiteral("N1"), QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("N2"), QStringLiteral("修改(&V)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("N3"), QStringLiteral("删除(&W)"), [this] { btnDeleClick(); });
    addMenuItem(QStringLiteral("N4"), QStringLiteral("查找(&X)"), [this] { btnFindClick(); });
    addMenuItem(QStringLiteral("N5"), QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
    addMenuItem(QStringLiteral("N6"), QStringLiteral("打印(&Z)"), [this] { btnPrinClick(); });

    grid_->AddColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 120);
    grid_->AddColumn(QStringLiteral("ck_fzr"), QStringLiteral("负责人"), 80);
    grid_->AddColumn(QStringLiteral("ck_aname"), QStringLiteral("操作员"), 140);
    grid_->AddColumn(QStringLiteral("ck_tele"), QStringLiteral("联系电话"), 100);
    grid_->AddColumn(QStringLiteral("ck_address"), QStringLiteral("仓库地址"), 140);
    grid_->AddColumn(QStringLiteral("ck_default"), QStringLiteral("默认仓库"), 70);
    grid_->AddColumn(QStringLiteral("ck_pos"), QStringLiteral("默认POS仓库"), 80);
    grid_->AddColumn(QStringLiteral("ck_sn"), QStringLiteral("仓库编号"), 70);
    grid_->AddColumn(QStringLiteral("ck_note"), QStringLiteral("备注"), 140);
    grid_->SetCommaListColumn(QStringLiteral("ck_aname"));
    grid_->SetFooterCount(QStringLiteral("ck_name"), QStringLiteral("合计:"));
    // The grid is given the address of the shared query, so the search dialog can reopen Q_Ckxx
    // with other conditions without a new SetQuery() call.
    grid_->SetQuery(&F_DataModule->Q_Ckxx);
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
}

void TF_Ckgl::FormActivate() {
    tkey_->clear();
    searchKeys();
}

void TF_Ckgl::FormClose() {
    F_DataModule->Q_Ckxx.Close();
}

// With a blank keyword the condition stays 1=1 and the whole table loads; the 1=1 also gives the
// optional part something to follow with "and".
void TF_Ckgl::searchKeys() {
    const QString t = SafeSqlText(tkey_->text().trimmed());
    QString where = QStringLiteral("1=1 ");
    if (!t.isEmpty()) {
        // One quoted pattern fills all five %1 places, because arg() replaces each occurrence of
        // the same marker. Typing 东 looks for %东% in name, ck_jm, keeper, phone and address.
        const QString like = SqlQuote(QLatin1Char('%') + t + QLatin1Char('%'));
        where += QStringLiteral(
                     "and (ck_name like %1 or ck_jm like %1 or ck_fzr like %1 or ck_tele like %1 or "
                     "ck_address like %1)")
                     .arg(like);
    }
    OpenQuery(F_DataModule->Q_Ckxx,
              QStringLiteral("select * from jxc_ckxx where ") + where + QStringLiteral(" order by id"));
}

void TF_Ckgl::btnAllClick() {
    tkey_->clear();
    searchKeys();
}

void TF_Ckgl::btnAddClick() {
    ShowModalForm(Form(F_Ckgl_Add));
}

void TF_Ckgl::btnModiClick() {
    if (F_DataModule->Q_Ckxx.IsEmpty()) return;
    ShowModalForm(Form(F_Ckgl_Modi));
}

// The search dialog reopens Q_Ckxx itself, so calling searchKeys() here would overwrite its result
// with the keyword filter.
void TF_Ckgl::btnFindClick() {
    ShowModalForm(Form(F_Ckgl_Search));
    tkey_->clear();
}

// The code is read up front, so the checks and the delete concern the same row. A warehouse with
// rows in jxc_goodslist is refused, then the built-in 100001, and the user is asked after both.
void TF_Ckgl::btnDeleClick() {
    db::Query& q = F_DataModule->Q_Ckxx;
    if (q.IsEmpty()) return;
    const QString code = q.FieldByName(QStringLiteral("ck_sn")).AsString();
    if (HasRecord(QStringLiteral("jxc_goodslist"), QStringLiteral("ck_sn"),
                  QStringLiteral("where ck_sn=") + SqlQuote(code))) {
        MsgInfo(QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
        return;
    }
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该仓库为系统内置仓库，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该仓库信息吗！"))) return;
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("delete from jxc_ckxx where ck_sn=") + SqlQuote(code));
    tx.commit();
    // Running the query's own SQL again drops the deleted row while keeping the current filter and
    // order.
    q.Open(q.Sql());
}

void TF_Ckgl::btnPrinClick() {
    PreviewGridList(grid_, QStringLiteral("仓库信息"), QStringLiteral("报表日期："),
                    {{QStringLiteral("仓库名称"), QStringLiteral("ck_name"), 35},
                     {QStringLiteral("负责人"), QStringLiteral("ck_aname"), 35},
                     {QStringLiteral("联系电话"), QStringLiteral("ck_tele"), 30},
                     {QStringLiteral("仓库地址"), QStringLiteral("ck_address"), 45},
                     {QStringLiteral("备注"), QStringLiteral("ck_note"), 45}},
                    this);
}
