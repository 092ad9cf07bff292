/*
 * Leads the operator through five pages of a stacked widget, from the way of use to the first
 * stock entry. The constructor builds the pages with one helper, and each page's next button has
 * its own slot that does the work of that step and then calls showStep. Steps 2 and 3 depend on
 * their order: the company saved in step 2 is carried through the clearing in step 3. Choosing the
 * sample data closes the wizard at step 1, before it has written anything.
 */
#include "shell/first_use_wizard.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "shell/backup_now_form.h"
#include "shell/data_clearing.h"
#include "shell/settings_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

TF_Guide* F_Guide = nullptr;

namespace {

// Step 4's windows; the settings window is this folder's own, the others are opened by the
// class names their folders register.
struct SetupWindow {
    const char* caption;
    const char* className;
};

// The position links each entry to its button: entry 0 belongs to btnSet1 and entry 6 to btnSet7.
// FormActivate and btnSetClick index this table by that position, and the captions carry the same
// numbers, so reordering entries means renumbering the captions.
const SetupWindow kSetupWindows[] = {
    {"（1）设置操作员", "TF_Admin"},  {"（2）设置供货商信息", "TF_Ghsgl"}, {"（3）设置客户信息", "TF_Khgl"},
    {"（4）设置仓库信息", "TF_Ckgl"}, {"（5）设置员工信息", "TF_User"},    {"（6）设置商品信息", "TF_Spxxgl"},
    {"（7）系统参数设置", "TF_Xtcs"},
};

// The settings window comes from its own form pointer; the others are looked up by class name, and
// the caller must be ready for a null result.
FormBase* setupWindow(const QString& className) {
    if (className == QLatin1String("TF_Xtcs")) return Form(F_Xtcs);
    return WindowInstance(className);
}

// Has to make the same exception for TF_Xtcs as setupWindow, which opens that window without the
// registry. Otherwise its button could be disabled although the window can be opened.
bool setupWindowAvailable(const QString& className) {
    return className == QLatin1String("TF_Xtcs") || IsWindowRegistered(className);
}

QPushButton* button(const QString& name, const QString& text, QWidget* owner) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    return b;
}

QRadioButton* radio(const QString& name, const char* text, QWidget* owner) {
    auto* r = new QRadioButton(QString::fromUtf8(text), owner);
    r->setObjectName(name);
    return r;
}

}  // namespace

TF_Guide::TF_Guide(QWidget* parent)
    : FormBase(QStringLiteral("TF_Guide"), QStringLiteral("使用向导"), parent) {
    lTitle = new QLabel(this);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    QFont big = lTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lTitle->setFont(big);
    lFoot = new QLabel(this);
    lFoot->setObjectName(QStringLiteral("lFoot"));
    lFoot->setWordWrap(true);

    auto* stepList = new QVBoxLayout;
    for (const char* s : {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据", "第四步：基本信息",
                          "第五步：建立库存"}) {
        auto* l = new QLabel(QString::fromUtf8(s), this);
        stepLabels << l;
        stepList->addWidget(l);
    }
    stepList->addStretch();

    steps = new QStackedWidget(this);
    steps->setObjectName(QStringLiteral("steps"));
    // A page: its note, its content, and its buttons (previous / next / cancel).
    const auto page = [this](int number, const char* note, QPushButton*& next, const QString& nextText) {
        auto* w = new QWidget(steps);
        w->setObjectName(QStringLiteral("panel%1").arg(number));
        auto* lay = new QVBoxLayout(w);
        auto* n = new QLabel(QString::fromUtf8(note), w);
        n->setWordWrap(true);
        lay->addWidget(n);
        // This inner layout holds the place between the note and the buttons, so the caller can
        // fill it after the button row has been added.
        auto* content = new QVBoxLayout;
        lay->addLayout(content);
        lay->addStretch();
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        if (number > 1) {
            QPushButton* prev = button(QStringLiteral("btnPrev%1").arg(number), QStringLiteral("上一步"), w);
            connect(prev, &QPushButton::clicked, this, &TF_Guide::btnPrevClick);
            buttons->addWidget(prev);
        }
        next = button(number == 1 ? QStringLiteral("btnOK1") : QStringLiteral("btnNext%1").arg(number),
                      nextText, w);
        buttons->addWidget(next);
        QPushButton* cancel = button(QStringLiteral("btnExit%1").arg(number), QStringLiteral("取消(Esc)"), w);
        connect(cancel, &QPushButton::clicked, this, &TF_Guide::btnExit1Click);
        buttons->addWidget(cancel);
        lay->addLayout(buttons);
        steps->addWidget(w);
        return std::pair{w, content};
    };

    // Shared by pages 2 to 5: each call of page overwrites it, so a block must connect its button
    // before the next page is built. Page 1 uses the member btnOK1 instead, because its caption
    // changes later.
    QPushButton* next = nullptr;
    {
        auto [w, content] = page(1, "注：第一步，选择使用方式", btnOK1, QStringLiteral("确定"));
        // The page is the parent of its radio buttons, so Qt treats the choices of each page as a
        // group of their own.
        rData = radio(QStringLiteral("rData"), "我要使用软件自带的数据来熟悉它的功能", w);
        rUse = radio(QStringLiteral("rUse"), "我要正式使用本系统，并进行系统初始化", w);
        content->addWidget(rData);
        content->addWidget(rUse);
        connect(btnOK1, &QPushButton::clicked, this, &TF_Guide::btnOK1Click);
        connect(rData, &QRadioButton::clicked, this, &TF_Guide::rDataClick);
        connect(rUse, &QRadioButton::clicked, this, &TF_Guide::rUseClick);
    }
    {
        auto [w, content] =
            page(2, "注：第二步，填写用户信息(用户可以不填写)！", next, QStringLiteral("下一步"));
        auto* form = new QFormLayout;
        const auto field = [&](const char* name, const char* caption) {
            auto* e = new QLineEdit(w);
            e->setObjectName(QString::fromLatin1(name));
            form->addRow(QString::fromUtf8(caption), e);
            return e;
        };
        tname = field("tname", "公司全名：");
        tjc = field("tjc", "公司简称：");
        ttele = field("ttele", "联系电话：");
        taddress = field("taddress", "联系地址：");
        content->addLayout(form);
        connect(next, &QPushButton::clicked, this, &TF_Guide::btnNext2Click);
    }
    {
        auto [w, content] = page(3, "注：第三步，清除当前数据库中的数据！", next, QStringLiteral("下一步"));
        auto* warn =
            new QLabel(QStringLiteral("提醒：此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。\r"
                                      "建议您在清理数据库之前，先"),
                       w);
        warn->setWordWrap(true);
        btnUrl = new QLabel(QStringLiteral("<a href=\"#\">对数据库进行备份</a>操作。"), w);
        btnUrl->setObjectName(QStringLiteral("btnUrl"));
        connect(btnUrl, &QLabel::linkActivated, this, &TF_Guide::btnUrlClick);
        content->addWidget(warn);
        content->addWidget(btnUrl);
        // What each choice keeps, as ClearData does it.
        int i = 1;
        // The order must match depths in btnNext3Click: the first three texts stand for
        // Everything, KeepGoods and KeepPartners, and the fourth clears nothing.
        for (const char* text :
             {"我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。",
              "我准备保留商品基本信息(不包括库存信息)、操作员、员工、仓库和会员信息，其它的都清除。",
              "我需要保留商品(库存清零)、供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。",
              "跳出该步骤，不清除任何数据。"}) {
            QRadioButton* r = radio(QStringLiteral("rClear%1").arg(i++), text, w);
            rClear << r;
            content->addWidget(r);
        }
        connect(next, &QPushButton::clicked, this, &TF_Guide::btnNext3Click);
    }
    {
        auto [w, content] = page(4, "注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！", next,
                                 QStringLiteral("下一步"));
        int i = 1;
        for (const SetupWindow& s : kSetupWindows) {
            QPushButton* b = button(QStringLiteral("btnSet%1").arg(i), QString::fromUtf8(s.caption), w);
            // The lambda copies i, so every button keeps its own number. A reference would point
            // to a local variable that is gone by the time of the click.
            connect(b, &QPushButton::clicked, this, [this, i] { btnSetClick(i); });
            btnSet << b;
            content->addWidget(b);
            ++i;
        }
        connect(next, &QPushButton::clicked, this, &TF_Guide::btnNext4Click);
    }
    {
        auto [w, content] = page(5, "注：第五步，建立库存！", next, QStringLiteral("完成"));
        rQc = radio(QStringLiteral("rQc"), "我已经有商品存货，对这些商品建立期初库存。", w);
        rCg = radio(QStringLiteral("rCg"), "我有新的采购业务，进行商品采购开单操作。", w);
        content->addWidget(rQc);
        content->addWidget(rCg);
        connect(next, &QPushButton::clicked, this, &TF_Guide::btnNext5Click);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lTitle);
    auto* middle = new QHBoxLayout;
    middle->addLayout(stepList);
    middle->addWidget(steps, 1);
    lay->addLayout(middle, 1);
    lay->addWidget(lFoot);
    resize(720, 440);
}

void TF_Guide::FormActivate() {
    lTitle->setText(QStringLiteral("欢迎使用") + BrandShort + QStringLiteral("进销存管理系统"));
    lFoot->setText(QStringLiteral("注：本向导适用于刚接触") + BrandShort +
                   QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));
    rData->setChecked(true);
    // setChecked does not emit clicked, so the slot is called by hand to bring the caption of
    // btnOK1 back in line with the choice.
    rDataClick();
    for (QRadioButton* r : rClear) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness
        // is lifted for the moment. Each run thus starts with no clearing choice made, and none is
        // left over from an earlier run.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    for (int i = 0; i < btnSet.size(); ++i)
        btnSet[i]->setEnabled(setupWindowAvailable(QString::fromLatin1(kSetupWindows[i].className)));
    showStep(1);
}

int TF_Guide::Step() const {
    return steps->currentIndex() + 1;
}

// Steps count from 1 and stack pages from 0: step 3 shows page index 2 and makes only the third
// label bold. The step is not checked here, so callers must pass 1 to 5.
void TF_Guide::showStep(int step) {
    steps->setCurrentIndex(step - 1);
    for (int i = 0; i < stepLabels.size(); ++i) {
        QFont f = stepLabels[i]->font();
        f.setBold(i == step - 1);
        stepLabels[i]->setFont(f);
    }
}

void TF_Guide::rDataClick() {
    btnOK1->setText(QStringLiteral("确定"));
}

void TF_Guide::rUseClick() {
    btnOK1->setText(QStringLiteral("下一步"));
}

void TF_Guide::btnOK1Click() {
    if (rData->isChecked()) {
        close();
        return;
    }
    showStep(2);
    // The fields are loaded only on the way from step 1. Coming back from step 3 merely shows the
    // page again, with the text as it was typed.
    setCompanyVaue();
}

void TF_Guide::setCompanyVaue() {
    OpenSelect(QStringLiteral("select * from jxc_company order by id"));
    db::Query& q = F_DataModule->QuerySelect;
    // Without a company row the four fields are emptied, so that no text from an earlier run stays
    // in them.
    const bool row = !q.IsEmpty();
    tname->setText(row ? q.FieldByName(QStringLiteral("c_name")).AsString() : QString());
    tjc->setText(row ? q.FieldByName(QStringLiteral("c_jc")).AsString() : QString());
    ttele->setText(row ? q.FieldByName(QStringLiteral("c_tele")).AsString() : QString());
    taddress->setText(row ? q.FieldByName(QStringLiteral("c_address")).AsString() : QString());
    q.Close();
}

void TF_Guide::btnNext2Click() {
    if (tname->text().trimmed().isEmpty()) return;
    // The subquery limits the update to the row with the lowest id, the same one that
    // setCompanyVaue loads through its ordering. On an empty table min(id) is null and no row is
    // changed.
    Db().exec(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=? "
                             "where id=(select min(id) from jxc_company)"),
              {tname->text().trimmed(), tjc->text().trimmed(), ttele->text().trimmed(),
               taddress->text().trimmed()});
    LoadSystemParams();
    showStep(3);
}

void TF_Guide::btnNext3Click() {
    static const ClearDepth depths[] = {ClearDepth::Everything, ClearDepth::KeepGoods,
                                        ClearDepth::KeepPartners};
    // The index of the checked button picks the depth: rClear3 has index 2 and gives KeepPartners.
    // Answering "no" stays on step 3 with nothing cleared.
    for (int i = 0; i < 3; ++i) {
        if (!rClear[i]->isChecked()) continue;
        if (!MsgAsk(QStringLiteral("您确定要进行数据清理操做吗？"))) return;
        // The company just entered in step 2 stays.
        ClearData(depths[i], true);
        showStep(4);
        return;
    }
    // Reached only when none of the three clearing choices is checked, so ClearData is not called
    // on this path.
    if (rClear[3]->isChecked() && !MsgAsk(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"))) return;
    showStep(4);
}

void TF_Guide::btnSetClick(int number) {
    // The number is the one on the button, counted from 1: button 7 opens kSetupWindows[6], the
    // settings window. A null window makes the click do nothing.
    if (FormBase* w = setupWindow(QString::fromLatin1(kSetupWindows[number - 1].className))) ShowModalForm(w);
}

void TF_Guide::btnNext4Click() {
    showStep(5);
}

void TF_Guide::btnNext5Click() {
    // Opening stock leads to TF_Qcjz and a new purchase to TF_Cgjh. With neither chosen, or when
    // the window cannot be had, the wizard just closes.
    const QString target = rQc->isChecked()   ? QStringLiteral("TF_Qcjz")
                           : rCg->isChecked() ? QStringLiteral("TF_Cgjh")
                                              : QString();
    if (!target.isEmpty())
        if (FormBase* w = WindowInstance(target)) ShowModalForm(w);
    close();
}

// Going back only changes the page: what steps 2 and 3 have written to the database stays. The
// check keeps the page index from falling below 0.
void TF_Guide::btnPrevClick() {
    if (Step() > 1) showStep(Step() - 1);
}

// Making a backup here is up to the operator; btnNext3Click does not check whether one was made.
void TF_Guide::btnUrlClick() {
    ShowModalForm(Form(F_Backup2));
}

void TF_Guide::btnExit1Click() {
    close();
}
