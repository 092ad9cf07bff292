#pragma once

#include <QDate>
#include <QString>

// The state of the current login, one set per running program: who is logged in, the
// company, a text copy of every system parameter, decimals, display rights, report
// templates, backup, points and SMS settings, and the hand-over values between a form and
// the dialog it opens. Texts start empty, flags false, numbers 0.

// ---- login (set by the login window)
extern QString CurOperatorSn;    // jxc_admin.a_sn
extern QString CurOperatorName;  // jxc_admin.a_name, written into every a_name
extern QString CurRoleSn;        // jxc_role.r_sn; "100001" is the administrator role
extern QString LocalIp;
extern QString DbFileName;  // "jxc.mdb" after login

// ---- brand and version (set once at start-up)
extern QString MakerUrl;
extern QString MakerPhone;
extern QString MakerCompany;
extern QString BrandName;
extern QString BrandShort;
extern QString VersionLabel;

// ---- loaded by LoadSystemParams
extern QString ProductWord;
extern QString CompanyName;
extern QString CompanyTele;
extern QString CompanyAddress;
extern QString CompanyShortName;

// One text per jxc_xtcs column cs_<suffix>: a bit column reads "True"/"False", a number its digits.
extern QString ParamCgdj;
extern QString ParamXsdj;
extern QString ParamXgdj;
extern QString ParamKc;
extern QString ParamYsdh;
extern QString ParamSpbh;
extern QString ParamHcj;
extern QString ParamCt;
extern QString ParamXt;
extern QString ParamShdj;
extern QString ParamXjyh;
extern QString ParamCbjs;
extern QString ParamPosdj;
extern QString ParamDjrq;
extern QString ParamDysx;
extern QString ParamCs001;
extern QString ParamCs002;
extern QString ParamCs003;
extern QString ParamCs007;
extern QString ParamCs008;
extern QString ParamCs009;
extern QString ParamCs010;
extern QString ParamCs011;
extern QString ParamCs013;
extern QString ParamCs014;
extern QString ParamBcqdy;
extern QString ParamDjzddy;
extern QString ParamDjzddysl;
extern QString ParamTmzdsc;
extern QString ParamTmscff;
extern QString ParamTjcyjf;
extern QString ParamPosfkws;
extern QString ParamZjews;
extern QString ParamJews;
extern QString ParamKp;
extern QString ParamHs;
extern QString ParamSpck;
extern QString ParamSprk;
extern QString ParamLsj;
extern QString ParamSms;
extern QString ParamTax;
extern QString ParamDbdj;
extern QString ParamJhzk;
extern QString ParamZdzk;
extern QString ParamPossk;
extern QString ParamHt;
extern QString ParamKddy;
extern QString ParamFzdw;
extern QString ParamCgje;
extern QString ParamXsje;
extern QString ParamDjsh;
extern QString ParamSpcz;
extern QString ParamPoshooktoday;
extern QString ParamBarcode;
extern QString ParamBarunique;
extern QString ParamZerocost;
extern QString ParamPosrq;
extern QString ParamShtc;
extern QString ParamCgyh;
extern QString ParamXsyh;
extern QString ParamEmployts;
extern QString ParamXsjgts;
extern QString ParamActivatets;
extern QString ParamActivate;
extern QString ParamEmploy;
extern QString ParamWxzf;
extern QString ParamMchid;
extern QString ParamKey;

extern int AmountDecimals;           // cs_xsws: decimals of amounts and prices
extern int QtyDecimals;              // cs_cbjs: decimals of quantities
extern QString CustomerDisplayBaud;  // "2400" when cs_cs004 is "0", else "9600"

// Display rights, read at each load.
extern bool RightShowCost;       // qtcz 7
extern bool RightChangeDocDate;  // qtcz 8
extern bool RightShowSalePrice;  // qtcz 9
extern bool RightEditSaleCost;   // xsgl 14

// Report template file of each document kind.
extern QString SalesTemplate;
extern QString SalesReturnTemplate;
extern QString TransferTemplate;
extern QString PurchaseTemplate;
extern QString PurchaseReturnTemplate;

// Backup settings (jxc_backup).
extern int BackupHours;
extern QString BackupAuto;    // "1" when on
extern QString BackupOnExit;  // "1" when on

// One text per jxc_jfsz column jf_<suffix>: the member points and member-day rules.
extern QString PointsJfgz;
extern QString PointsMfje;
extern QString PointsDjjf;
extern QString PointsJsrjf;
extern QString PointsJsrjl;
extern QString PointsDbjf;
extern QString PointsDbrq1;
extern QString PointsDbrq2;
extern QString PointsYelj;
extern QString PointsHysk;
extern QString PointsQchy;
extern QString PointsXgxf;
extern QString PointsIck;
extern QString PointsIcktype;
extern QString PointsSrjflx;
extern QString PointsSrjfbs;
extern QString PointsSrjfts;
extern QString PointsHyr;
extern QString PointsHyr1;
extern QString PointsHyr2;
extern QString PointsHyrmy1;
extern QString PointsHyrmy2;
extern QString PointsHyrzk;

extern QString MemberDayToday;  // "1" when today is a member day

// SMS gateway settings (jxc_smscs).
extern QString SmsSign;
extern QString SmsUser;
extern QString SmsPwd;
extern QString SmsRechargeNote;
extern QString SmsSaleNote;

// ---- hand-over values: set by a form before it shows a dialog, cleared after
extern QString CallerTag;
extern QString DialogMode;
extern QString DocKind;
extern QString SelectedKey;
extern QString CurKhSn;
extern QString CurGhsSn;
extern QString RunMode;
extern QString PrintStyleDocKind;
extern QString UncheckResult;  // "ok" after a successful cancel of a check
extern QString ImportedOrderDjh;
extern QString ZdthDjh;
extern QString LoginMode;  // "PosLogin" in the till's login
extern QString FormParam3;
extern QString FormParam4;
extern QString FormParam6;
extern QString FormParam7;
extern QString FormParam8;
extern QString FormParam9;
extern bool FormFlag2;
extern bool CloseConfirmed;

// Fills the loaded values from jxc_company, jxc_xtcs, jxc_backup, jxc_jfsz and jxc_smscs.
// The parameter and points blocks stop silently at the first column an older database
// lacks, keeping the previous values of the rest.
void LoadSystemParams();

// Reads the SMS gateway settings into SmsSign … SmsSaleNote (all empty without a row).
void LoadSmsParams();

// A stored switch: false for "", "0" and "False" (exact case), true otherwise.
bool StrIsTrue(const QString& text);

// A switch that also depends on the price rights: an empty text counts as on; scope "all"
// needs both display rights, "cj" the cost right, "xs" the sale-price right.
bool StrIsTruePay(const QString& text, const QString& scope);

// "1" when today is a member day under the points rules (hyr "1": monthly day range
// compared as "dd"; hyr "2": a single period compared as "yyyy-MM-dd"), else "".
QString MemberDayOf(const QDate& today, const QString& hyr, const QString& hyrmy1, const QString& hyrmy2,
                    const QString& hyr1, const QString& hyr2);
