/*
 * Lets the operator pick the template a document is printed with. ChoosePrintTemplate puts the
 * kind into PrintStyleDocKind, shows the window and returns the stored template; FormActivate and
 * choose both read the kind through IsSales. The kind therefore has to be set before the window
 * opens and stay set until it closes. A click on a radio button is stored at once in SalesTemplate
 * or PurchaseTemplate, so 确定 is no separate save step.
 */
#include "common/ui/print_style_form.h"

#include "common/login_state.h"
#include "common/ui/messages.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_PrinSele* F_PrinSele = nullptr;

namespace {

bool IsSales() {
    return PrintStyleDocKind == QLatin1String("spxs");
}

// The template of each button, per kind.
const char* const kSalesFiles[] = {"spxs.fr3", "spxs4.fr3", "spxs2.fr3"};
const char* const kPurchaseFiles[] = {"cgjh.fr3", "cgjh2.fr3"};

}  // namespace

TF_PrinSele::TF_PrinSele() : FormBase(QStringLiteral("TF_PrinSele"), QStringLiteral("选择打印单据样式")) {
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请选择需要的单据样式："), this));
    auto* group = new QButtonGroup(this);
    // The loop index is both the group id and the place in the file arrays, so the buttons and the
    // arrays must keep the same order: index 1 means spxs4.fr3 for sales and cgjh2.fr3 for
    // purchases.
    QRadioButton** radios[] = {&rPrin1, &rPrin2, &rPrin3};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QStringLiteral("rPrin%1").arg(i + 1));
        group->addButton(r, i);
        lay->addWidget(r);
        *radios[i] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] { choose(i); });
    }
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_PrinSele::accept);
    connect(btnExit, &QPushButton::clicked, this, &TF_PrinSele::close);
}

void TF_PrinSele::FormActivate() {
    // A reference, so that filling in the default below changes the global itself.
    QString& current = IsSales() ? SalesTemplate : PurchaseTemplate;
    if (IsSales()) {
        rPrin1->setText(QStringLiteral("销售单"));
        rPrin2->setText(QStringLiteral("销售单(不含售价)"));
        rPrin3->setText(QStringLiteral("销售单(含零售价)"));
        rPrin3->show();
        if (current.isEmpty()) current = QLatin1String(kSalesFiles[0]);
    } else {
        rPrin1->setText(QStringLiteral("采购进货单"));
        rPrin2->setText(QStringLiteral("采购进货单(无进价)"));
        rPrin3->hide();
        if (current.isEmpty()) current = QLatin1String(kPurchaseFiles[0]);
    }
    // Another template (set elsewhere) leaves the buttons as they were.
    QRadioButton* radios[] = {rPrin1, rPrin2, rPrin3};
    const int count = IsSales() ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const char* file = IsSales() ? kSalesFiles[i] : kPurchaseFiles[i];
        // setChecked does not emit clicked, so marking the current template does not run choose.
        if (current == QLatin1String(file)) radios[i]->setChecked(true);
    }
}

// The purchase array has two entries, hence the bound; index 2 exists for sales alone.
void TF_PrinSele::choose(int button) {
    if (IsSales())
        SalesTemplate = QLatin1String(kSalesFiles[button]);
    else if (button < 2)
        PurchaseTemplate = QLatin1String(kPurchaseFiles[button]);
}

QString ChoosePrintTemplate(const QString& kind) {
    const bool sales = kind == QLatin1String("spxs");
    // With the setting off no window opens and the template is returned as it stands, without the
    // default that FormActivate fills in.
    if (StrIsTrue(sales ? ParamCs010 : ParamCs011)) {
        PrintStyleDocKind = kind;
        ShowModalForm(Form(F_PrinSele));
        PrintStyleDocKind.clear();
    }
    return sales ? SalesTemplate : PurchaseTemplate;
}
