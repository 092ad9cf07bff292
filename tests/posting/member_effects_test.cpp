/*
 * Checks what a till sale or return does to a member's points, level, stored money, spending and
 * visits, and that cancelling takes it back. Each test sets the points parameters, writes a member
 * with addMember and a till document with till, then calls ApplyPosMember with mode XS or XT, or
 * with "un" in front to cancel. The results are read from the member's row and from the document
 * header, where the points are written back. The document must be in the tables before the call,
 * because only its number is passed.
 */
#include "posting/member_effects.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "support/posting_fixtures.h"

#include <QStringList>

using namespace fx;

namespace {

// The quantity is always 1, so the amount serves as both price and line total; it is negative on a
// return.
struct TillLine {
    QString goods;
    double amount;
};

// The parameters are global variables, so SetUp assigns the common ones again before each test and
// a value changed by one test does not reach the next.
class MemberTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1");
        addGoods("T1");  // special-price goods
        // Sets the flag on every goods row, so that only T1 counts as special-price goods whatever
        // the rows held before.
        Db().exec("update jxc_goods set g_tjsp=case when g_sn='T1' then 1 else 0 end");
        // Levels by accumulated points: 1-99, then 100 and more.
        Db().exec("update jxc_hyfl set hl_jfsx=99 where hl_sn='100002'");
        // The new level starts at 100, right after the 99 set above, so no whole number of points
        // falls between two levels or into both.
        Db().exec(
            "insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values "
            "('100003','高级会员',1,100,999999)");
        // The common starting point: the part paid from the card earns too, 10 spent give one
        // point, no remainder is carried over and special-price goods count.
        PointsJfgz = "1";
        PointsMfje = "10";
        PointsYelj = "False";
        ParamTjcyjf = "True";
    }

    // A member as the member form writes him: level and remainder in step with his totals.
    static void addMember(const QString& code, double points, double spent, double stored,
                          bool upgrades = true, const QString& birthday = {},
                          const QString& scheme = QStringLiteral("100001")) {
        // Repeats the level limits set in SetUp; the two must be changed together.
        const QString level = points >= 100 ? "100003" : points >= 1 ? "100002" : "100001";
        // The remainder is the whole part of the spending modulo 10, so 188 gives 8. That 10 is
        // fixed here, and a test with another amount per point must set hy_ye itself. Members
        // start with three visits, which is why the tests expect 4 after a sale.
        Db().exec(
            "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hh_sn,hy_jf,hy_zjf,hy_zhje,hy_ye,hy_zje,"
            "hy_sj,hy_cs,hy_sr,hy_mobile) values "
            "(?1,?1,'会员'||?1,?2,?3,?4,?4,?5,?6,?7,?8,3,?9,'13800000000')",
            {code, level, scheme, points, stored, std::fmod(std::trunc(spent), 10.0), spent, upgrades ? 1 : 0,
             birthday});
    }

    // A till document as the till writes it: lines, then the header with the points fields at 0.
    static QString till(const QString& number, const QString& member, double due, double card,
                        const QVector<TillLine>& lines = {}, const QString& time = "2024-03-15 10:00:00") {
        // Without lines the whole amount due becomes one line of G1, which is ordinary goods.
        const QVector<TillLine> all = lines.isEmpty() ? QVector<TillLine>{{"G1", due}} : lines;
        for (const TillLine& l : all)
            Db().exec(
                "insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,t_zp) "
                "values (?1,?2,?3,1,?3,1,'')",
                {number, l.goods, l.amount});
        Db().exec(
            "insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,pos_yfje,pos_sfje,pos_czk,pos_bcjf,pos_zjf,"
            "pos_jfye) values (?1,?2,?3,'100001',?4,?4,?5,0,0,0)",
            {number, member, time, due, card});
        return number;
    }

    // Takes all columns with their names, so comparing two of these strings catches a change in
    // any column, not just in those a test thinks of.
    static QString memberRow(const QString& member) {
        db::Query q(&Db());
        q.Open("select * from jxc_hyxx where hy_sn=" + SqlQuote(member));
        QStringList values;
        for (int c = 0; c < q.FieldCount(); ++c) values << q.FieldName(c) + "=" + q.Fields(c).AsString();
        return values.join(',');
    }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the callers
    // pass literals.
    static double member(const QString& code, const char* column) {
        return num(QString("select %1 from jxc_hyxx where hy_sn=?1").arg(column), {code});
    }
    static QString memberText(const QString& code, const char* column) {
        return text(QString("select %1 from jxc_hyxx where hy_sn=?1").arg(column), {code});
    }
    // Returned as text because an empty field and a 0 mean different things in pos_jfye.
    static QString header(const QString& number, const char* column) {
        return text(QString("select %1 from jxc_posxsd where gl_djh=?1").arg(column), {number});
    }
};

TEST_F(MemberTest, SaleWithCarriedRemainderEarnsOnTheWholeAmount) {
    PointsYelj = "True";
    addMember("M1", 50, 7, 0);  // remainder 7
    ApplyPosMember(till("XS2403150001", "M1", 95, 0), "M1", "XS");
    EXPECT_EQ(member("M1", "hy_jf"), 60);  // 95 + 7 = 102: 10 points
    EXPECT_EQ(member("M1", "hy_zjf"), 60);
    EXPECT_EQ(member("M1", "hy_zje"), 102);
    EXPECT_EQ(member("M1", "hy_ye"), 2);  // Trunc(102) mod 10
    EXPECT_EQ(member("M1", "hy_cs"), 4);
    EXPECT_EQ(header("XS2403150001", "pos_bcjf"), "10");
    EXPECT_EQ(header("XS2403150001", "pos_zjf"), "60");
    EXPECT_EQ(header("XS2403150001", "pos_jfye"), "0");
}

// The same 25 earns 2 points on the sale (2.5 cut off) and costs 3 on the return (2.5 rounded), so
// the member ends one below the 50 he began with.
TEST_F(MemberTest, ReturnRoundsWhileSaleTruncates) {
    addMember("M1", 50, 0, 0);
    ApplyPosMember(till("XS2403150001", "M1", 25, 0), "M1", "XS");
    EXPECT_EQ(member("M1", "hy_jf"), 52);
    ApplyPosMember(till("XT2403150001", "M1", -25, 0, {{"G1", -25}}), "M1", "XT");
    EXPECT_EQ(member("M1", "hy_jf"), 49);  // 2.5 rounds to 3
    EXPECT_EQ(member("M1", "hy_zjf"), 49);
    EXPECT_EQ(member("M1", "hy_zje"), 0);
    // The sale made it 4 visits and the return takes one off again.
    EXPECT_EQ(member("M1", "hy_cs"), 3);
    EXPECT_EQ(header("XT2403150001", "pos_bcjf"), "-3");
    EXPECT_EQ(header("XT2403150001", "pos_zjf"), "49");
}

TEST_F(MemberTest, PointsOnTopUpLeaveCardPaymentsOut) {
    PointsJfgz = "0";
    addMember("M1", 0, 0, 200);
    ApplyPosMember(till("XS2403150001", "M1", 100, 60), "M1", "XS");
    EXPECT_EQ(member("M1", "hy_jf"), 4);  // on the 40 paid otherwise
    // The card part is left out of the points only: the stored money drops from 200 by 60, and the
    // spending grows by the full 100.
    EXPECT_EQ(member("M1", "hy_zhje"), 140);
    EXPECT_EQ(member("M1", "hy_zje"), 100);
}

TEST_F(MemberTest, SpecialPriceGoodsEarnNothingWhenExcluded) {
    ParamTjcyjf = "False";
    addMember("M1", 0, 0, 100);
    ApplyPosMember(till("XS2403150001", "M1", 80, 0, {{"T1", 50}, {"G1", 30}}), "M1", "XS");
    // Only the 30 of G1 earns, while the spending below still takes in both lines.
    EXPECT_EQ(member("M1", "hy_jf"), 3);
    EXPECT_EQ(member("M1", "hy_zje"), 80);

    // Special-price goods only, all in cash: the member does not change at all.
    addMember("M2", 5, 0, 100);
    const QString before = memberRow("M2");
    ApplyPosMember(till("XS2403150002", "M2", 50, 0, {{"T1", 50}}), "M2", "XS");
    EXPECT_EQ(memberRow("M2"), before);
    EXPECT_EQ(header("XS2403150002", "pos_bcjf"), "0");
    // The till wrote 0 here, so the empty value was put there by ApplyPosMember.
    EXPECT_EQ(header("XS2403150002", "pos_jfye"), "") << "marked as having earned nothing";

    // Paid from the card: the visit, the card part as spending, the card.
    ApplyPosMember(till("XS2403150003", "M2", 50, 20, {{"T1", 50}}), "M2", "XS");
    // The visits go from 3 to 4 because the cash sale before did not count as one. Only the 20
    // from the card is added to the spending and taken from the 100 stored, and the points stay at
    // 5.
    EXPECT_EQ(member("M2", "hy_cs"), 4);
    EXPECT_EQ(member("M2", "hy_zje"), 20);
    EXPECT_EQ(member("M2", "hy_zhje"), 80);
    EXPECT_EQ(member("M2", "hy_jf"), 5);
}

// Each sale is 100 on 15 March, worth 10 points before multiplying. The birthday doubles them and
// the period triples them; where both fit, the birthday wins and the result is 20, not 60. The
// window of three days reaches to both sides and includes the third day.
TEST_F(MemberTest, BirthdayAndPeriodMultiplesNeverApplyTogether) {
    PointsSrjfbs = "2";
    PointsSrjflx = "1";
    PointsSrjfts = "3";
    PointsDbjf = "3";
    PointsDbrq1 = "2024-03-01";
    PointsDbrq2 = "2024-03-31";
    struct Case {
        const char* birthday;
        double points;
    };
    const Case cases[] = {
        {"1990-03-17", 20},  // two days after the sale: birthday only
        {"1990-03-19", 30},  // four days after: the period
        {"1990-03-12", 20},  // three days before: still the birthday
        {"", 30},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString code = QString("M%1").arg(++i);
        // Each case has its own member starting at zero, so his points are those of this one sale.
        addMember(code, 0, 0, 0, false, QString::fromLatin1(c.birthday));
        ApplyPosMember(till(QString("XS24031500%1").arg(i), code, 100, 0), code, "XS");
        EXPECT_EQ(member(code, "hy_jf"), c.points) << c.birthday;
    }
    // The member's birthday is the day of the sale, and it still wins over the period, which
    // remains set.
    PointsSrjflx = "0";  // on the day only
    addMember("M9", 0, 0, 0, false, "1990-03-15");
    ApplyPosMember(till("XS2403150099", "M9", 100, 0), "M9", "XS");
    EXPECT_EQ(member("M9", "hy_jf"), 20);
}

TEST_F(MemberTest, SpendingConvertedToCashAndTakenBack) {
    // With 0 spent per point no points are given, which leaves the cash-back as the only effect.
    PointsMfje = "0";
    // Each full 100 spent gives back 5, so 250 holds two of them and gives 10.
    Db().exec(
        "insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname) "
        "values ('200001','返现',1,0,100,5,'消费金额转现金')");
    addMember("M1", 0, 0, 0, true, {}, "200001");
    ApplyPosMember(till("XS2403150001", "M1", 250, 0), "M1", "XS");
    EXPECT_EQ(member("M1", "hy_zhje"), 10);
    EXPECT_EQ(member("M1", "hy_jf"), 0);
    // The header keeps the cash given back, and the cancel brings the stored money down to 0
    // again.
    EXPECT_EQ(header("XS2403150001", "pos_jfye"), "10");
    ApplyPosMember("XS2403150001", "M1", "unXS");
    EXPECT_EQ(member("M1", "hy_zhje"), 0);
    EXPECT_EQ(member("M1", "hy_zje"), 0);
}

// Each case compares the whole member row before the document and after its cancel. Members start
// at 95 points: in the first case 105 plus the remainder 8 makes 113, so 11 points lift him to 106
// and over the level limit, and the cancel must bring the level back too.
TEST_F(MemberTest, ApplyThenUndoRestoresTheMemberExactly) {
    PointsYelj = "True";
    Db().exec(
        "insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname) "
        "values ('200001','返现',1,0,100,5,'消费金额转现金')");
    ParamTjcyjf = "False";
    struct Case {
        const char* name;
        QString mode;
        double due, card;
        QVector<TillLine> lines;
        double spent;  // 188 leaves a remainder of 8, which a sale adds to its amount
        bool changes;
    };
    // The third and fifth cases differ only in the spending before. With 188 the carried 8 is
    // enough to change the member although the goods earn nothing; with 180 there is no remainder
    // and he stays as he was.
    const Case cases[] = {
        {"sale moving up a level, card and cash-back", "XS", 105, 30, {{"G1", 105}}, 188, true},
        {"return with a card refund", "XT", -45, -20, {{"G1", -45}}, 188, true},
        {"special goods and a remainder", "XS", 50, 0, {{"T1", 50}}, 188, true},
        {"special goods paid from the card", "XS", 50, 20, {{"T1", 50}}, 180, true},
        {"special goods paid in cash", "XS", 50, 0, {{"T1", 50}}, 180, false},
        {"special goods returned to the card", "XT", -50, -20, {{"T1", -50}}, 188, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString code = QString("M%1").arg(++i);
        addMember(code, 95, c.spent, 500, true, {}, "200001");
        const QString before = memberRow(code);
        const QString number = c.mode + QString("24031500%1").arg(i);
        till(number, code, c.due, c.card, c.lines);
        ApplyPosMember(number, code, c.mode);
        // The till refunds a return's card part itself.
        if (c.mode == "XT")
            Db().exec("update jxc_hyxx set hy_zhje=hy_zhje+?1 where hy_sn=?2", {-c.card, code});
        // Without this check, a document that had no effect at all would pass the comparison after
        // the cancel.
        EXPECT_EQ(memberRow(code) != before, c.changes) << c.name;
        // For a return, the cancel must also take back the card refund that the test added by
        // hand.
        ApplyPosMember(number, code, "un" + c.mode);
        EXPECT_EQ(memberRow(code), before) << c.name;
    }
}

// The sale of 20 brings 2 points and the cancel takes them away. The level is then worked out from
// the remaining 95, so the one set by hand is lost.
TEST_F(MemberTest, CancelResetsTheLevelFromThePointsWhateverTheUpgradeFlag) {
    addMember("M1", 95, 0, 0, false);
    Db().exec("update jxc_hyxx set hl_sn='100003' where hy_sn='M1'");  // set by hand
    ApplyPosMember(till("XS2403150001", "M1", 20, 0), "M1", "XS");
    EXPECT_EQ(memberText("M1", "hl_sn"), "100003") << "a member who does not upgrade keeps his level";
    ApplyPosMember("XS2403150001", "M1", "unXS");
    EXPECT_EQ(memberText("M1", "hl_sn"), "100002");
    EXPECT_EQ(member("M1", "hy_zjf"), 95);
}

TEST_F(MemberTest, FractionalAmountPerPoint) {
    PointsYelj = "True";
    PointsMfje = "2.5";
    addMember("M1", 0, 0, 0);
    // Set by hand because addMember works out the remainder with 10, not with 2.5.
    Db().exec("update jxc_hyxx set hy_ye=0.5,hy_zje=0.5 where hy_sn='M1'");
    ApplyPosMember(till("XS2403150001", "M1", 101.5, 0), "M1", "XS");
    EXPECT_EQ(member("M1", "hy_jf"), 40);  // Trunc(101.5 + 0.5) = 102 over 2.5
    EXPECT_EQ(member("M1", "hy_ye"), 2);   // Trunc(102) mod 2.5
    // The cents are cut off first: 103 holds 41 times 2.5, which is 102.5, and leaves 0.5.
    Db().exec("update jxc_hyxx set hy_zje=103.9 where hy_sn='M1'");
    RefreshMemberBalance("M1");
    EXPECT_EQ(member("M1", "hy_ye"), 0.5);
    PointsYelj = "False";
    // A refresh with carrying on would give 7 mod 2.5 = 2, so the unchanged 0.5 shows that nothing
    // was written.
    Db().exec("update jxc_hyxx set hy_zje=7 where hy_sn='M1'");
    RefreshMemberBalance("M1");
    EXPECT_EQ(member("M1", "hy_ye"), 0.5) << "no carrying: the remainder is left alone";
}

TEST_F(MemberTest, LevelsAndCardNumbers) {
    EXPECT_EQ(GetMemberLevel("0"), "100001");
    EXPECT_EQ(GetMemberLevel("50"), "100002");
    EXPECT_EQ(GetMemberLevel("100"), "100003");
    // With the top level gone, 5000 lies above every range. GetMemberLevel then answers with
    // 100001, whereas UpdateMemberLevel below gives an empty string when no level fits.
    Db().exec("delete from jxc_hyfl where hl_sn='100003'");
    EXPECT_EQ(GetMemberLevel("5000"), "100001");

    addMember("M1", 90, 0, 0, true);
    addMember("M2", 90, 0, 0, false);
    // The second argument is added to the member's points before the level is looked up: 90 + 5 =
    // 95.
    EXPECT_EQ(UpdateMemberLevel("M1", 5), "100002");
    EXPECT_EQ(UpdateMemberLevel("M1", 50), "") << "no level holds 140";
    EXPECT_EQ(UpdateMemberLevel("M2", 5), "");
    Db().exec("update jxc_hyxx set hy_sj=NULL where hy_sn='M1'");
    EXPECT_EQ(UpdateMemberLevel("M1", 5), "") << "an empty flag does not upgrade";
    EXPECT_EQ(UpdateMemberLevel("NOPE", 5), "");

    // The card numbers are M1 and M2 so far, neither of them a number, so counting starts at
    // 100001.
    EXPECT_EQ(GetNewMemberNo("jxc_hyxx", "hy_bh"), "100001");
    Db().exec("update jxc_hyxx set hy_bh='100001' where hy_sn='M1'");
    Db().exec("update jxc_hyxx set hy_bh='12345' where hy_sn='M2'");
    addMember("100002", 0, 0, 0);  // card number = code
    // One more than the highest, 100002; the shorter 12345 does not matter.
    EXPECT_EQ(GetNewMemberNo("jxc_hyxx", "hy_bh"), "100003");
    EXPECT_THROW(GetNewMemberNo("jxc_hyxx;drop", "hy_bh"), std::exception);
}

// The mode is case-sensitive, and an unknown one throws. A document number that does not exist is
// passed over quietly, both when applying and when cancelling.
TEST_F(MemberTest, UnknownModeAndMissingDocumentChangeNothing) {
    addMember("M1", 10, 0, 100);
    till("XS2403150001", "M1", 50, 0);
    const QString before = memberRow("M1");
    EXPECT_THROW(ApplyPosMember("XS2403150001", "M1", "xs"), std::exception);
    ApplyPosMember("XS2499999999", "M1", "XS");
    ApplyPosMember("XS2499999999", "M1", "unXS");
    EXPECT_EQ(memberRow("M1"), before);
}

// Without a member row the points start from 0, so the 5 points of this sale are also the total in
// the header.
TEST_F(MemberTest, UnknownMemberStillGetsTheHeaderWrittenBack) {
    ApplyPosMember(till("XS2403150001", "NOPE", 50, 0), "NOPE", "XS");
    EXPECT_EQ(header("XS2403150001", "pos_bcjf"), "5");
    EXPECT_EQ(header("XS2403150001", "pos_zjf"), "5");
}

}  // namespace
