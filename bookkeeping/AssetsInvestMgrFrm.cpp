/*
 * Describes the investment register to the shared window: a layout with its own titles and select,
 * and the dialog used for editing. Query, sorting and write-back run in the base class, which
 * relies on the columns named in `Col` holding the same values here as in the physical register.
 */
#include "bookkeeping/AssetsInvestMgrFrm.h"

#include "bookkeeping/AssetsInvestAddFrm.h"
#include "core/Codes.h"

namespace {

// Columns 1 to 6 and 26 to 33 match the physical register, which the shared `Col` constants depend
// on. Column 7 holds the asset number here and column 23 the status text, the reverse of that
// register.
TAssetsRegisterFormBase::Layout investLayout() {
    TAssetsRegisterFormBase::Layout l;
    l.assetsType = codes::kAssetInvest;
    l.caption = QStringLiteral("投资类资产管理");
    l.titles = QStringList{
        QStringLiteral("序号"),
        QStringLiteral("资产科目 "),
        QStringLiteral("资产名称 "),
        QStringLiteral("资产单位 "),
        QStringLiteral("剩余数量 "),
        QStringLiteral("当前单价 "),
        QStringLiteral("当前总价值 "),
        QStringLiteral("资产编码 "),
        QStringLiteral("买入总数量 "),
        QStringLiteral("成本单价 "),
        QStringLiteral("其他附加费 "),
        QStringLiteral("成本单价"),
        QStringLiteral("买入总支付 "),
        QStringLiteral("累计卖出数量 "),
        QStringLiteral("累计卖出平均单价 "),
        QStringLiteral("累计卖出金额 "),
        QStringLiteral("盈亏类型 "),
        QStringLiteral("盈亏金额 "),
        QStringLiteral("买入方式 "),
        QStringLiteral("首付金额 "),
        QStringLiteral("贷款金额 "),
        QStringLiteral("贷款来源 "),
        QStringLiteral("累计已还款额(含利息) "),
        QStringLiteral("资产状态 "),
        QStringLiteral("资产创建者"),
        QStringLiteral("创建日期 "),
        QStringLiteral("资产科目标识 "),
        QStringLiteral("资产标识 "),
        QStringLiteral("单位标识 "),
        QStringLiteral("资产状态标识 "),
        QStringLiteral("盈亏类型标识 "),
        QStringLiteral("付款方式标识 "),
        QStringLiteral("贷款来源标识 "),
        QStringLiteral("资产创建者标识"),
    };
    // Besides the repeated cost price and the keys, the payment and loan columns 18 to 22 are
    // hidden, which leaves 20 of 34 visible.
    l.hidden = {11, 18, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33};
    l.numbers = {4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33};
    l.linkColumn = 7;
    // The 33 fields fill columns 1 to 33 in this order. Payment type and loan asset are not joined
    // to a text, so columns 18 and 21 hold the same raw codes as 31 and 32, and an investment
    // needs no matching loan asset to be listed.
    l.select = QStringLiteral(
        "select i.name, a.assets_name, d1.class_note, a.count_now, a.price_now, a.balance, "
        "a.assets_nbr, a.buy_count_all, a.buy_cost_price, a.buy_add_charge, a.buy_cost_price, "
        "a.buy_charge_all, a.sell_count_all, a.sell_price_all, a.sell_value_all, d3.class_note, "
        "a.diff_value, a.pay_type, a.pay_first, a.pay_borrow, a.borrow_assets_id, "
        "a.return_borrow, d2.class_note, p.name, a.create_date, a.acctbk_item, a.assets_id, "
        "a.unit, a.status, a.diff_type, a.pay_type, a.borrow_assets_id, a.user_id "
        "from assets a "
        "join acctbk_item_def i on i.accbk_item = a.acctbk_item and i.assets_type = 3 "
        "join dict_def d1 on d1.class = a.unit and d1.dict_id = 103 "
        "join dict_def d2 on d2.class = a.status and d2.dict_id = 4 "
        "join dict_def d3 on d3.class = a.diff_type and d3.dict_id = 6 "
        "join operator p on p.user_id = a.user_id "
        "where 1 = 1");
    return l;
}

}  // namespace

TAssetsInvestMgrForm::TAssetsInvestMgrForm(QWidget* parent)
    : TAssetsRegisterFormBase(investLayout(), parent) {}

std::unique_ptr<TAssetsEditFormBase> TAssetsInvestMgrForm::newEditDialog() {
    return std::make_unique<TAssetsInvestAddForm>(this);
}
