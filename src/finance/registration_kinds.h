#pragma once

#include <QString>

// The two parties of the money windows: customers (what they owe us) and suppliers (what
// we owe them).
struct PartySide {
    QString type;        // k_type: "kh" / "ghs"
    QString table;       // jxc_khxx / jxc_ghsxx
    QString code;        // kh_sn
    QString name;        // kh_name
    QString shortCode;   // kh_jm
    QString forbid;      // kh_forbid
    QString role;        // 客户 / 供货商
    QString noParty;     // "请选择客户！"
    bool customer = true;

    // The picked party (CurKhSn / CurGhsSn).
    QString& current() const;
    // Opens the shared party list (Q_Khxx / Q_Ghsxx) with the warehouse binding.
    void openList() const;
    // The party's name, "" when unknown.
    QString nameOf(const QString& code) const;
    // The parties this operator may see, as a table source for "from <source> alias".
    QString source() const;
};
const PartySide& CustomerSide();
const PartySide& SupplierSide();

// One registration kind of jxc_ysyfk_dj: receivable (YS) and payable (YF) entries,
// collections (SK) and payments (FK). The list window, its entry dialog, their texts and
// rights come from here; the windows hold nothing of their own kind.
struct RegistrationKind {
    QString prefix;      // "YS"
    QString listClass;   // "TF_Yskdj"
    QString entryClass;  // "TF_Yskdj_Sele"
    QString caption;     // 应收款登记
    const PartySide* party = nullptr;
    bool money = false;         // a collection or payment: an account and k_sfje
    QString djtxt;              // k_djtxt
    QString fkfs;               // k_fkfs of entries (collections store the account)
    int flag = 1;               // k_flag
    int openRight = 0;          // wlzk positions
    int checkRight = 0;
    QString amountCaption;      // 应收金额 / 收款金额
    QString accountCaption;     // 收款方式 (money kinds)
    QString accountLabel;       // 收款账户 (money kinds)
    QString zeroAmount;         // "应收款不能为0！"
    QString noAccount;          // "收款账户不能为空！"
    QString askCheck, askCancel, askDelete;
    QString logAdd, logModi;    // followed by the party's name, "，金额：" and the amount
    QString addCaption, modiCaption;
    QString balanceLabel;       // kh_ye / yfye
    QString templateFile;       // ysyfysk.fr3
    QString reportTitle;        // 应收款登记表
    // The party box, the key box, the picker panel and its grid.
    QString partyBox, keyBox, pickerPanel, pickerGrid, pickerOk, pickerExit;

    QString amountColumn() const { return money ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje"); }
};

const RegistrationKind& ReceivableEntryKind();  // YS
const RegistrationKind& PayableEntryKind();     // YF
const RegistrationKind& CollectionKind();       // SK
const RegistrationKind& PaymentKind();          // FK
// The kind of a prefix or number; null when it is none of the four.
const RegistrationKind* FindRegistrationKind(const QString& prefixOrNumber);
