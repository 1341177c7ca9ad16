// The asset detail and the journal list, declared in QuvanFun.h.

#include <QVariant>

#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"

// Opens query on the one asset with its codes turned into text. The caller picks the dictionaries
// for the unit and the pay type, while the other four are fixed in the SQL. All the joins are
// inner joins: an asset whose code has no dict_def row, or whose borrow_assets_id matches no
// asset, gives no row. That still returns true, so the caller has to test for an empty result.
bool QueryAssetsDetail(db::Query& query, const QString& assetsId, int unitDictId, int payTypeDictId,
                       QString& err) {
    // Every field is aliased to the name the windows reach it by: qualified
    // where the list takes a name from two tables, bare otherwise.
    const QString sql = QStringLiteral(
        " select i.name AS \"i.name\", a.assets_name AS \"a.assets_name\","
        " d1.class_note AS \"d1.class_note\", a.assets_nbr AS assets_nbr,"
        " a.count_now AS count_now, a.price_now AS price_now, a.balance AS balance,"
        " d2.class_note AS \"d2.class_note\", "
        " a.buy_count_all AS buy_count_all, a.buy_cost_price AS buy_cost_price,"
        " a.buy_add_charge AS buy_add_charge, a.buy_cost_price AS buy_cost_price,"
        " a.buy_charge_all AS buy_charge_all,  "
        " a.sell_count_all AS sell_count_all, a.sell_price_all AS sell_price_all,"
        " a.sell_value_all AS sell_value_all, d3.class_note AS \"d3.class_note\","
        " a.diff_value AS diff_value, d4.class_note AS \"d4.class_note\", "
        " a.pay_first AS pay_first, a.pay_borrow AS pay_borrow,"
        " a1.assets_name AS \"a1.assets_name\", a.return_borrow AS return_borrow,"
        " p.name AS \"p.name\", a.create_date AS create_date, "
        " a.acctbk_item AS acctbk_item, a.assets_id AS assets_id, a.unit AS unit,"
        " a.status AS status, a.diff_type AS diff_type, a.pay_type AS pay_type,"
        " a.pay_assets_id AS pay_assets_id, a.borrow_assets_id AS borrow_assets_id, "
        " a.user_id AS user_id, d5.class_note AS \"d5.class_note\","
        " a.return_state AS return_state, a.other_income AS other_income, "
        " i.assets_type AS assets_type, d6.class_note AS \"d6.class_note\" "
        " from assets a, acctbk_item_def i, dict_def d1,dict_def d2, dict_def d3, dict_def d4,"
        "dict_def d5,dict_def d6, operator p ,assets a1  "
        " where  d1.class = a.unit and d1.dict_id=:unit_dict"
        " and d2.class = a.status and d2.dict_id=4"
        " and d3.class = a.diff_type and d3.dict_id=6"
        " and d4.class = a.pay_type and d4.dict_id =:pay_type_dict"
        " and d5.class = a.return_state and d5.dict_id =7"
        " and d6.class = i.assets_type and d6.dict_id =1"
        " and a1.assets_id = a.borrow_assets_id "
        " and p.user_id=a.user_id "
        " and i.accbk_item=a.acctbk_item "
        " and  a.assets_id=:assets_id");
    QString error;
    if (!OpenSql(query, sql, error,
                 {{QStringLiteral(":unit_dict"), unitDictId},
                  {QStringLiteral(":pay_type_dict"), payTypeDictId},
                  {QStringLiteral(":assets_id"), CodeParam(assetsId)}})) {
        // The text is added to whatever err already holds, whereas QueryPaymentSeq replaces it.
        err += QStringLiteral("查询资产错误,") + error;
        return false;
    }
    return true;
}

// Opens query on the journal rows that pass every filter given. An empty string means no
// restriction, so with all filters empty the whole journal is listed. The SQL text and the
// parameter list grow together: a placeholder is added only along with its value.
bool QueryPaymentSeq(db::Query& query, const QString& assetsId, const QString& dateFrom,
                     const QString& dateTo, const QString& seqType, const QString& payType,
                     const QString& statType, const QString& status, const QString& userId,
                     QString& err) {
    // The dictionary for the pay type is chosen row by row: d_pay.dict_id is the row's own
    // seq_type, so a row of seq_type 3 reads its pay type text from dictionary 3. A row without a
    // match in any of the joined tables drops out of the list. The column desc is quoted because
    // it is an SQL keyword.
    QString sql = QStringLiteral(
        " select s.seq_id AS seq_id, d_seq.class_note AS \"d_seq.class_note\","
        " d_pay.class_note AS \"d_pay.class_note\", s.amount AS amount "
        " ,a1.assets_name AS \"a1.assets_name\", a2.assets_name AS \"a2.assets_name\","
        "o.name AS name "
        " ,s.curr_count AS curr_count, s.curr_price AS curr_price, s.seq_date AS seq_date,"
        " s.create_date AS create_date,s.\"desc\" AS \"desc\""
        " ,s.seq_type AS seq_type, s.pay_type AS pay_type, s.from_assets AS from_assets,"
        " s.to_assets AS to_assets, s.user_id AS user_id "
        " from payment_seq s, dict_def d_seq, dict_def d_pay, assets a1, assets a2, operator o "
        " where s.seq_type = d_seq.class and d_seq.dict_id=10"
        " and s.pay_type = d_pay.class and d_pay.dict_id=s.seq_type "
        " and a1.assets_id = s.from_assets and a2.assets_id = s.to_assets "
        " and s.user_id = o.user_id ");
    db::Params params;
    if (!assetsId.isEmpty()) {
        // An asset's journal covers both directions, money leaving it and money reaching it. The
        // brackets keep the "or" from bypassing the joins and the other filters. One parameter
        // serves both places of the name.
        sql += QStringLiteral(" and ( s.from_assets= :assets_id or s.to_assets= :assets_id) ");
        params.push_back({QStringLiteral(":assets_id"), CodeParam(assetsId)});
    }
    // The stored dates are "yyyy-mm-dd" text, so text order is date order.
    if (!dateFrom.isEmpty()) {
        // Both bounds are inclusive: from "2024-03-01" to "2024-03-31" lists the bookings of both
        // of those days.
        sql += QStringLiteral(" and s.seq_date>=:date_from");
        params.push_back({QStringLiteral(":date_from"), dateFrom});
    }
    if (!dateTo.isEmpty()) {
        sql += QStringLiteral(" and s.seq_date<=:date_to");
        params.push_back({QStringLiteral(":date_to"), dateTo});
    }
    // The table holds pointers to the arguments and the column each one filters. The column name
    // is joined into the SQL and also names the placeholder, so it must stay a constant of this
    // table, while the caller's value is passed as a parameter.
    const std::pair<const QString*, const char*> filters[] = {{&seqType, "seq_type"},
                                                              {&payType, "pay_type"},
                                                              {&statType, "stat_type"},
                                                              {&status, "status"},
                                                              {&userId, "user_id"}};
    for (const auto& [value, column] : filters) {
        if (value->isEmpty()) continue;
        const QString name = QLatin1Char(':') + QLatin1String(column);
        sql += QStringLiteral(" and s.") + QLatin1String(column) + QStringLiteral("= ") + name;
        params.push_back({name, CodeParam(*value)});
    }
    // Rows come in order of seq_id, not of date, so an entry with a higher id but an earlier
    // seq_date still stands further down.
    sql += QStringLiteral(" order by s.seq_id ");
    QString error;
    if (!OpenSql(query, sql, error, params)) {
        err = QStringLiteral("查询记帐流水错误,") + error;
        return false;
    }
    return true;
}
