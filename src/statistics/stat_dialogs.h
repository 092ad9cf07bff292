#pragma once

#include "common/ui/form_base.h"
#include "statistics/stat_page.h"

#include <QStringList>

class CodedCombo;
class QComboBox;

// The search dialog of the statistics windows, one class behind each window's own
// (TF_Spxstj_Cx, TF_Spcgtj_Cx, TF_Ywycgtj_Cx, TF_Ywyxstj_Cx): a partner field with its picker,
// the warehouse (binding rule), the handler and the document kind. "确定(F5)" sets LoginMode
// to "1" and closes; "退出(Esc)" closes. Activation resets the partner, the warehouse and the
// handler; the document kind keeps its last choice.
struct StatFilterSetup {
    QString name;
    QString caption;
    StatPartner partner = StatPartner::Customer;
    QString partnerCaption;
    QString handlerFlag = {};  // u_xs, u_cg; none when empty
    QString handlerAll = {};
    QString handlerCaption = {};
    QStringList docKinds;  // the first is "all"
    QString docCaption = QStringLiteral("单      据：");
    QString warehouseCaption = QStringLiteral("仓        库：");
};

// What the window reads back after a confirmed dialog ("所有…" and "-1" read empty).
struct StatFilterChoice {
    QString partnerCode;
    QString partnerText;
    QString warehouseCode;
    QString warehouseName;
    QString handler;
    QString docKind;
    int warehouseIndex = 0;
    int handlerIndex = 0;
    bool any() const;
};

class StatFilterDialog : public FormBase {
    Q_OBJECT
public:
    explicit StatFilterDialog(const StatFilterSetup& setup);

    void FormActivate() override;
    void FormClose() override;
    void btnOKClick();

    StatFilterChoice Choice() const;

    PartnerField* Partner() const { return partner_; }
    CodedCombo* comCk;
    CodedCombo* comUser = nullptr;
    QComboBox* comDj;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    StatFilterSetup setup_;
    PartnerField* partner_;
};

class TF_Spxstj_Cx : public StatFilterDialog {
    Q_OBJECT
public:
    TF_Spxstj_Cx();
};
class TF_Spcgtj_Cx : public StatFilterDialog {
    Q_OBJECT
public:
    TF_Spcgtj_Cx();
};
class TF_Ywycgtj_Cx : public StatFilterDialog {
    Q_OBJECT
public:
    TF_Ywycgtj_Cx();
};
class TF_Ywyxstj_Cx : public StatFilterDialog {
    Q_OBJECT
public:
    TF_Ywyxstj_Cx();
};
extern TF_Spxstj_Cx* F_Spxstj_Cx;
extern TF_Spcgtj_Cx* F_Spcgtj_Cx;
extern TF_Ywycgtj_Cx* F_Ywycgtj_Cx;
extern TF_Ywyxstj_Cx* F_Ywyxstj_Cx;

// "高级查询" of the supplier and customer pages: region (comDq: "所有地区" and the zones) and
// partner type (comLx: "所有类型" and the supplier types by name, or the customer types by
// code), both reset at each activation; either button just closes.
class RegionTypeDialog : public FormBase {
    Q_OBJECT
public:
    RegionTypeDialog(const QString& name, StatPartner partner);
    void FormActivate() override;

    // "" for "所有地区".
    QString Region() const;
    // The supplier type's name, the customer type's code; "" for "所有类型".
    QString Type() const;

    CodedCombo* comDq;
    CodedCombo* comLx;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    StatPartner partner_;
};

class TF_Spxstj_Ghs : public RegionTypeDialog {
    Q_OBJECT
public:
    TF_Spxstj_Ghs();
};
class TF_Spxstj_Kh : public RegionTypeDialog {
    Q_OBJECT
public:
    TF_Spxstj_Kh();
};
extern TF_Spxstj_Ghs* F_Spxstj_Ghs;
extern TF_Spxstj_Kh* F_Spxstj_Kh;
