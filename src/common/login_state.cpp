/*
 * Holds the program-wide login and settings values and fills the settings from the database.
 * LoadSystemParams drives the load: company row, system parameters, defaults, display rights,
 * templates, backup settings, then points and SMS settings. The steps share the one QuerySelect of
 * F_DataModule, so each result is closed before the next is opened. Two column tables map database
 * columns to the variables they fill, and copying stops at the first column the database lacks.
 * The login and hand-over values are only defined here, and no function here changes them.
 */
#include "common/login_state.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/rights_log.h"

#include <vector>

QString CurOperatorSn;
// IsDjhUsed compares this with the stored a_name and HoldDjh writes it, so it must be set before a
// document number is checked or held.
QString CurOperatorName;
QString CurRoleSn;
QString LocalIp;
QString DbFileName;

QString MakerUrl;
QString MakerPhone;
QString MakerCompany;
QString BrandName;
QString BrandShort;
QString VersionLabel;

QString ProductWord;
QString CompanyName;
QString CompanyTele;
QString CompanyAddress;
QString CompanyShortName;

QString ParamCgdj;
QString ParamXsdj;
QString ParamXgdj;
QString ParamKc;
QString ParamYsdh;
QString ParamSpbh;
QString ParamHcj;
QString ParamCt;
QString ParamXt;
QString ParamShdj;
QString ParamXjyh;
QString ParamCbjs;
QString ParamPosdj;
QString ParamDjrq;
QString ParamDysx;
QString ParamCs001;
QString ParamCs002;
QString ParamCs003;
QString ParamCs007;
QString ParamCs008;
QString ParamCs009;
QString ParamCs010;
QString ParamCs011;
QString ParamCs013;
QString ParamCs014;
QString ParamBcqdy;
QString ParamDjzddy;
QString ParamDjzddysl;
QString ParamTmzdsc;
QString ParamTmscff;
QString ParamTjcyjf;
QString ParamPosfkws;
QString ParamZjews;
QString ParamJews;
QString ParamKp;
QString ParamHs;
QString ParamSpck;
QString ParamSprk;
QString ParamLsj;
QString ParamSms;
QString ParamTax;
QString ParamDbdj;
QString ParamJhzk;
QString ParamZdzk;
QString ParamPossk;
QString ParamHt;
QString ParamKddy;
QString ParamFzdw;
QString ParamCgje;
QString ParamXsje;
QString ParamDjsh;
QString ParamSpcz;
QString ParamPoshooktoday;
QString ParamBarcode;
QString ParamBarunique;
QString ParamZerocost;
QString ParamPosrq;
QString ParamShtc;
QString ParamCgyh;
QString ParamXsyh;
QString ParamEmployts;
QString ParamXsjgts;
QString ParamActivatets;
QString ParamActivate;
QString ParamEmploy;
QString ParamWxzf;
QString ParamMchid;
QString ParamKey;

// QtyDecimals is read from cs_cbjs, the column whose text also goes to ParamCbjs. The two entries
// stand apart in the column table, so a load that stops between them refreshes only the text.
int AmountDecimals = 0;
int QtyDecimals = 0;
QString CustomerDisplayBaud;

// False until the first load, so chooseTemplates and the price scopes of StrIsTruePay treat prices
// as hidden until HasRight has answered.
bool RightShowCost = false;
bool RightChangeDocDate = false;
bool RightShowSalePrice = false;
bool RightEditSaleCost = false;

QString SalesTemplate;
QString SalesReturnTemplate;
QString TransferTemplate;
QString PurchaseTemplate;
QString PurchaseReturnTemplate;

int BackupHours = 0;
QString BackupAuto;
QString BackupOnExit;

QString PointsJfgz;
QString PointsMfje;
QString PointsDjjf;
QString PointsJsrjf;
QString PointsJsrjl;
QString PointsDbjf;
QString PointsDbrq1;
QString PointsDbrq2;
QString PointsYelj;
QString PointsHysk;
QString PointsQchy;
QString PointsXgxf;
QString PointsIck;
QString PointsIcktype;
QString PointsSrjflx;
QString PointsSrjfbs;
QString PointsSrjfts;
QString PointsHyr;
QString PointsHyr1;
QString PointsHyr2;
QString PointsHyrmy1;
QString PointsHyrmy2;
QString PointsHyrzk;

QString MemberDayToday;

QString SmsSign;
QString SmsUser;
QString SmsPwd;
QString SmsRechargeNote;
QString SmsSaleNote;

QString CallerTag;
QString DialogMode;
QString DocKind;
QString SelectedKey;
QString CurKhSn;
QString CurGhsSn;
QString RunMode;
QString PrintStyleDocKind;
QString UncheckResult;
QString ImportedOrderDjh;
QString ZdthDjh;
QString LoginMode;
QString FormParam3;
QString FormParam4;
QString FormParam6;
QString FormParam7;
QString FormParam8;
QString FormParam9;
bool FormFlag2 = false;
bool CloseConfirmed = false;

namespace {

// Where one column of a settings row goes.
struct ColumnTarget {
    const char* column;
    // Each entry sets exactly one of the three pointers, and copyColumns uses the first that is
    // not null.
    QString* text = nullptr;
    int* number = nullptr;
    QString* baud = nullptr;  // cs_cs004: the customer display speed
};

// jxc_xtcs in its loading order: an older database stops the load at its first missing
// column, so the order decides which values are refreshed.
const std::vector<ColumnTarget>& xtcsColumns() {
    // The initialisers are positional: an address right after the name fills text, one nullptr
    // before it moves it to number, two move it to baud. A new column belongs at the end, because
    // a database without it would otherwise stop the load before the entries behind it.
    static const std::vector<ColumnTarget> cols = {
        {"cs_cgdj", &ParamCgdj},
        {"cs_xsdj", &ParamXsdj},
        {"cs_xgdj", &ParamXgdj},
        {"cs_kc", &ParamKc},
        {"cs_ysdh", &ParamYsdh},
        {"cs_spbh", &ParamSpbh},
        {"cs_hcj", &ParamHcj},
        {"cs_ct", &ParamCt},
        {"cs_xt", &ParamXt},
        {"cs_shdj", &ParamShdj},
        {"cs_xjyh", &ParamXjyh},
        {"cs_cbjs", &ParamCbjs},
        {"cs_posdj", &ParamPosdj},
        {"cs_djrq", &ParamDjrq},
        {"cs_dysx", &ParamDysx},
        {"cs_cs001", &ParamCs001},
        {"cs_cs002", &ParamCs002},
        {"cs_cs003", &ParamCs003},
        {"cs_cs004", nullptr, nullptr, &CustomerDisplayBaud},
        {"cs_cs007", &ParamCs007},
        {"cs_cs008", &ParamCs008},
        {"cs_cs009", &ParamCs009},
        {"cs_cs010", &ParamCs010},
        {"cs_cs011", &ParamCs011},
        {"cs_cs013", &ParamCs013},
        {"cs_cs014", &ParamCs014},
        {"cs_bcqdy", &ParamBcqdy},
        {"cs_djzddy", &ParamDjzddy},
        {"cs_djzddysl", &ParamDjzddysl},
        {"cs_tmzdsc", &ParamTmzdsc},
        {"cs_tmscff", &ParamTmscff},
        {"cs_tjcyjf", &ParamTjcyjf},
        {"cs_posfkws", &ParamPosfkws},
        {"cs_zjews", &ParamZjews},
        {"cs_jews", &ParamJews},
        {"cs_xsws", nullptr, &AmountDecimals},
        {"cs_cbjs", nullptr, &QtyDecimals},
        {"cs_kp", &ParamKp},
        {"cs_hs", &ParamHs},
        {"cs_spck", &ParamSpck},
        {"cs_sprk", &ParamSprk},
        {"cs_lsj", &ParamLsj},
        {"cs_sms", &ParamSms},
        {"cs_tax", &ParamTax},
        {"cs_dbdj", &ParamDbdj},
        {"cs_jhzk", &ParamJhzk},
        {"cs_zdzk", &ParamZdzk},
        {"cs_possk", &ParamPossk},
        {"cs_ht", &ParamHt},
        {"cs_kddy", &ParamKddy},
        {"cs_fzdw", &ParamFzdw},
        {"cs_cgje", &ParamCgje},
        {"cs_xsje", &ParamXsje},
        {"cs_djsh", &ParamDjsh},
        {"cs_spcz", &ParamSpcz},
        {"cs_poshooktoday", &ParamPoshooktoday},
        {"cs_barcode", &ParamBarcode},
        {"cs_barunique", &ParamBarunique},
        {"cs_zerocost", &ParamZerocost},
        {"cs_posrq", &ParamPosrq},
        {"cs_shtc", &ParamShtc},
        {"cs_cgyh", &ParamCgyh},
        {"cs_xsyh", &ParamXsyh},
        {"cs_employts", &ParamEmployts},
        {"cs_xsjgts", &ParamXsjgts},
        {"cs_activatets", &ParamActivatets},
        {"cs_activate", &ParamActivate},
        {"cs_employ", &ParamEmploy},
        {"cs_wxzf", &ParamWxzf},
        {"cs_mchid", &ParamMchid},
        {"cs_key", &ParamKey},
    };
    return cols;
}

const std::vector<ColumnTarget>& jfszColumns() {
    // The same stop at the first gap applies here. The member-day columns stand last, so a
    // database without jf_hyr still refreshes everything up to jf_srjfts, but the exception also
    // skips the member-day test and the SMS load that follow in the same guarded block.
    static const std::vector<ColumnTarget> cols = {
        {"jf_jfgz", &PointsJfgz},     {"jf_mfje", &PointsMfje},       {"jf_djjf", &PointsDjjf},
        {"jf_jsrjf", &PointsJsrjf},   {"jf_jsrjl", &PointsJsrjl},     {"jf_dbjf", &PointsDbjf},
        {"jf_dbrq1", &PointsDbrq1},   {"jf_dbrq2", &PointsDbrq2},     {"jf_yelj", &PointsYelj},
        {"jf_hysk", &PointsHysk},     {"jf_qchy", &PointsQchy},       {"jf_xgxf", &PointsXgxf},
        {"jf_ick", &PointsIck},       {"jf_icktype", &PointsIcktype}, {"jf_srjflx", &PointsSrjflx},
        {"jf_srjfbs", &PointsSrjfbs}, {"jf_srjfts", &PointsSrjfts},   {"jf_hyr", &PointsHyr},
        {"jf_hyr1", &PointsHyr1},     {"jf_hyr2", &PointsHyr2},       {"jf_hyrmy1", &PointsHyrmy1},
        {"jf_hyrmy2", &PointsHyrmy2}, {"jf_hyrzk", &PointsHyrzk},
    };
    return cols;
}

// Copies the first row of QuerySelect column by column; throws at a missing column,
// leaving the values copied so far in force.
void copyColumns(const std::vector<ColumnTarget>& cols) {
    db::Query& q = F_DataModule->QuerySelect;
    for (const ColumnTarget& c : cols) {
        // The lookup comes before any assignment, so a missing column throws with its own variable
        // untouched.
        db::Field f = q.FieldByName(QLatin1String(c.column));
        if (c.text)
            *c.text = f.AsString();
        else if (c.number)
            *c.number = f.AsInteger();
        else if (c.baud)
            *c.baud = f.AsString() == QLatin1String("0") ? QStringLiteral("2400") : QStringLiteral("9600");
    }
}

// Runs a block whose failure (a table or column of an older database) is swallowed.
template <typename F>
void guarded(F&& block) {
    // Catching everything lets LoadSystemParams go on to the next table. Nothing is rolled back:
    // values assigned before the throw stay.
    try {
        block();
    } catch (...) {
        // The throw skipped the block's own Close, so the shared query is closed here before the
        // next OpenSelect uses it.
        F_DataModule->QuerySelect.Close();
    }
}

// Brings the text of a bit column to the "1" that BackupAuto and BackupOnExit use for on. Other
// texts, "False" and "0" included, pass unchanged.
QString onAsOne(const QString& v) {
    return v == QLatin1String("True") ? QStringLiteral("1") : v;
}

// Later choices override earlier ones, so the order of the tests is their priority. With ParamLsj
// on and ParamEmployts "1", sales use spxs3.fr3 and returns xsth2.fr3; without the sale-price
// right they end on spxs4.fr3 and xsth4.fr3 whatever the parameters say.
void chooseTemplates() {
    // The defaults are set again on each call, so a reload under other rights does not keep the
    // templates of the previous one.
    SalesTemplate = QStringLiteral("spxs.fr3");
    SalesReturnTemplate = QStringLiteral("xsth.fr3");
    if (StrIsTrue(ParamLsj)) {
        SalesTemplate = QStringLiteral("spxs2.fr3");
        SalesReturnTemplate = QStringLiteral("xsth2.fr3");
    }
    if (ParamEmployts == QLatin1String("1")) SalesTemplate = QStringLiteral("spxs3.fr3");
    TransferTemplate =
        ParamDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");
    PurchaseTemplate = QStringLiteral("cgjh.fr3");
    PurchaseReturnTemplate = QStringLiteral("cgth.fr3");
    // The cost right changes only the purchase templates and the sale-price right below only the
    // sales ones; the transfer template depends on neither.
    if (!RightShowCost) {
        PurchaseTemplate = QStringLiteral("cgjh2.fr3");
        PurchaseReturnTemplate = QStringLiteral("cgth2.fr3");
    }
    if (!RightShowSalePrice) {
        SalesTemplate = QStringLiteral("spxs4.fr3");
        SalesReturnTemplate = QStringLiteral("xsth4.fr3");
    }
}

}  // namespace

bool StrIsTrue(const QString& text) {
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("False"));
}

// The rights can turn a switch off but never on: "1" with scope "cj" is false without
// RightShowCost, and "0" is false whatever the rights. A scope other than the three leaves the
// switch as stored.
bool StrIsTruePay(const QString& text, const QString& scope) {
    bool r = text != QLatin1String("0") && text != QLatin1String("False");
    if (scope == QLatin1String("all"))
        r = r && RightShowCost && RightShowSalePrice;
    else if (scope == QLatin1String("cj"))
        r = r && RightShowCost;
    else if (scope == QLatin1String("xs"))
        r = r && RightShowSalePrice;
    return r;
}

// Both bounds are inclusive, and any other hyr value means no member day. The comparison is on
// text, which follows the calendar only while the stored bounds are zero-padded: "09" lies between
// "05" and "15", but a bound written "5" would sort after "09".
QString MemberDayOf(const QDate& today, const QString& hyr, const QString& hyrmy1, const QString& hyrmy2,
                    const QString& hyr1, const QString& hyr2) {
    if (hyr == QLatin1String("1")) {
        const QString d = today.toString(QStringLiteral("dd"));
        if (d >= hyrmy1 && d <= hyrmy2) return QStringLiteral("1");
    } else if (hyr == QLatin1String("2")) {
        const QString t = today.toString(QStringLiteral("yyyy-MM-dd"));
        if (t >= hyr1 && t <= hyr2) return QStringLiteral("1");
    }
    return {};
}

// Has no guard of its own, so a missing table or column throws to the caller; within
// LoadSystemParams the surrounding guarded block absorbs it.
void LoadSmsParams() {
    db::Query& q = F_DataModule->QuerySelect;
    OpenSelect(QStringLiteral("select * from jxc_smscs"));
    SmsSign = q.FieldByName(QStringLiteral("sms_sign")).AsString();
    SmsUser = q.FieldByName(QStringLiteral("sms_user")).AsString();
    SmsPwd = q.FieldByName(QStringLiteral("sms_pwd")).AsString();
    SmsRechargeNote = q.FieldByName(QStringLiteral("sms_cznote")).AsString();
    SmsSaleNote = q.FieldByName(QStringLiteral("sms_xfnote")).AsString();
    q.Close();
}

// jxc_company and jxc_backup are read outside guarded, so a failure there leaves the function and
// the later steps do not run.
void LoadSystemParams() {
    db::Query& q = F_DataModule->QuerySelect;
    ProductWord = QStringLiteral("食品进销存");

    OpenSelect(QStringLiteral("select * from jxc_company"));
    CompanyName = q.FieldByName(QStringLiteral("c_name")).AsString();
    CompanyTele = q.FieldByName(QStringLiteral("c_tele")).AsString();
    CompanyAddress = q.FieldByName(QStringLiteral("c_address")).AsString();
    CompanyShortName = q.FieldByName(QStringLiteral("c_jc")).AsString();
    q.Close();

    guarded([&] {
        OpenSelect(QStringLiteral("select * from jxc_xtcs"));
        copyColumns(xtcsColumns());
        q.Close();
    });

    // The defaults follow the guarded load so that they cover both an empty column and a load that
    // stopped before reaching it. A value kept from an earlier load is not empty and stays.
    if (ParamZdzk.isEmpty()) ParamZdzk = QStringLiteral("0");
    if (ParamJews.isEmpty()) ParamJews = QStringLiteral("2");
    if (ParamDjrq.isEmpty()) ParamDjrq = QStringLiteral("0");
    if (CustomerDisplayBaud.isEmpty()) CustomerDisplayBaud = QStringLiteral("9600");

    // The rights must be settled before chooseTemplates, which reads two of them.
    RightShowCost = HasRight(QStringLiteral("qtcz"), 7);
    RightChangeDocDate = HasRight(QStringLiteral("qtcz"), 8);
    RightShowSalePrice = HasRight(QStringLiteral("qtcz"), 9);
    RightEditSaleCost = HasRight(QStringLiteral("xsgl"), 14);

    chooseTemplates();

    OpenSelect(QStringLiteral("select * from jxc_backup"));
    BackupHours = q.FieldByName(QStringLiteral("back_sj")).AsInteger();
    BackupAuto = onAsOne(q.FieldByName(QStringLiteral("back_auto")).AsString());
    BackupOnExit = onAsOne(q.FieldByName(QStringLiteral("back_exit")).AsString());
    q.Close();

    // Cleared outside the block, because a failure inside it would otherwise leave the answer of
    // an earlier load standing.
    MemberDayToday.clear();
    guarded([&] {
        OpenSelect(QStringLiteral("select * from jxc_jfsz"));
        copyColumns(jfszColumns());
        q.Close();
        // The monthly bounds are passed before the period bounds, the reverse of their order in
        // the column table. All are texts, so the compiler would not notice a swap.
        MemberDayToday = MemberDayOf(Today(), PointsHyr, PointsHyrmy1, PointsHyrmy2, PointsHyr1, PointsHyr2);
        // Comes last so that a missing SMS table costs none of the points values, and after the
        // Close because it opens its own result on the same query.
        LoadSmsParams();
    });
}
